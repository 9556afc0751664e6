#pragma once

#include <QString>

// A folder of pictures beside a base: the covers in "BookImages" and the
// writers' photos in "WritersImages", each named in the records by its bare
// file name. A name read from a record is only ever used inside the folder:
// one holding a directory separator or ".." counts as a missing file and is
// never opened, deleted or copied over. Without a base folder there is no
// picture folder either (not one beside wherever the program happens to run).
class PictureFolder {
public:
    static PictureFolder covers(const QString &baseFolder);
    static PictureFolder photos(const QString &baseFolder);

    // The picture folder, ending with '/'; empty without a base folder.
    QString folder() const { return m_folder; }

    static bool isBareName(const QString &name);
    // The path of a named picture; empty for a name that is not bare.
    QString pathOf(const QString &name) const;
    bool exists(const QString &name) const;
    // Deletes a named picture; false when the name is not bare or there is
    // no such file to delete.
    bool remove(const QString &name) const;

    // The name under which a picked file is kept and recorded: its file name
    // as the record can hold it (cp1250, at most 256 characters), so the copy
    // and the record always agree.
    static QString storedName(const QString &sourcePath);
    // True when the source already is the picture of that name.
    bool isInFolder(const QString &sourcePath, const QString &name) const;
    // Copies a picked file into the folder under the name, replacing a file
    // of that name as a whole; on failure the old file stays as it was. The
    // folder is created when it is missing.
    bool copyIn(const QString &sourcePath, const QString &name) const;
    // Brings a picked file in under the name unless it already is that
    // picture. A replaced picture's old file is deleted only after this
    // succeeded and the record names the new one, so a failed copy leaves the
    // record with the picture it had.
    bool bringIn(const QString &sourcePath, const QString &name) const;

private:
    PictureFolder(const QString &baseFolder, const QString &subfolder);

    QString m_folder;
};
