#pragma once

#include <QString>

// The cover pictures of a base: files in its "BookImages" folder, named in the
// records by their bare file name. A name read from a record is only ever used
// inside that folder: one holding a directory separator or ".." counts as a
// missing file and is never opened, deleted or copied over.
class CoverFiles {
public:
    explicit CoverFiles(const QString &baseFolder);

    // The cover folder, ending with '/'; empty without a base folder.
    QString folder() const { return m_folder; }

    static bool isBareName(const QString &name);
    // The path of a named cover; empty for a name that is not bare.
    QString pathOf(const QString &name) const;
    bool exists(const QString &name) const;
    // Deletes a named cover; false when the name is not bare or the file
    // cannot be deleted.
    bool remove(const QString &name) const;

    // The name under which a picked file is kept: its file name as the record
    // can hold it (cp1250, at most 256 characters).
    static QString storedName(const QString &sourcePath);
    // True when the source already is the cover file of that name.
    bool isInFolder(const QString &sourcePath, const QString &name) const;
    // Copies a picked file into the folder under the name, replacing a file of
    // that name as a whole; the folder is created when it is missing.
    bool copyIn(const QString &sourcePath, const QString &name) const;

private:
    QString m_folder;
};
