#pragma once

#include <QString>

// The writers' photos of a base: files in its "WritersImages" folder, named
// in the records by their bare file name. A name read from a record is only
// ever used inside that folder: one holding a directory separator or ".."
// counts as a missing file and is never opened, deleted or copied over.
class WriterPhotos {
public:
    explicit WriterPhotos(const QString &baseFolder);

    // The photo folder, ending with '/'.
    QString folder() const { return m_folder; }

    static bool isBareName(const QString &name);
    // The path of a named photo; empty for an empty name or one that is not bare.
    QString pathOf(const QString &name) const;
    bool exists(const QString &name) const;
    // Deletes a named photo; false when there is nothing of that name to delete.
    bool remove(const QString &name) const;

    // Creates the folder unless it can already be written into; a failure
    // shows later, when the copy fails.
    void prepareFolder() const;
    // True when the picked file already is the photo of that name, so there
    // is nothing to copy.
    bool isInFolder(const QString &sourcePath, const QString &name) const;
    // Copies a picked file into the folder under the name, replacing a file
    // of that name as a whole; on failure the old file stays as it was.
    bool copyIn(const QString &sourcePath, const QString &name) const;

private:
    QString m_folder;
};
