#pragma once

#include "core/storage/AtomicFile.h"

#include <QString>
#include <QVector>

// The files of a new base: the header and the items file, which are all a
// base needs until it is first opened.
namespace BaseCreator {

enum class FolderCheck { Ready, Empty, NotWritable };

// Whether a base can be made in the folder the user gave: one is given and a
// file can be written there.
FolderCheck checkFolder(const QString &folder);

// main.svd: version "139", the name and the owner, each cut to 30 characters.
WriteFailure writeHeaderFile(const QString &folder, const QString &name, const QString &owner,
                             const AtomicFileFactory &factory = {});
// items.svd: one line " n " per item, CR LF, replacing the file.
WriteFailure writeItemsFile(const QString &folder, const QVector<qint32> &items,
                            const AtomicFileFactory &factory = {});

// The items of the "Základní" template shipped with the program, used where
// no template is chosen (the command-line import).
const QVector<qint32> &basicItems();

} // namespace BaseCreator
