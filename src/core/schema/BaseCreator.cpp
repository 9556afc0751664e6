/*
 * Checks a chosen folder, then writes the header and items files a new base starts with. Each file
 * goes through writeFileAtomically at the folder, with a separator, plus its file name. The
 * factory is handed through unchanged.
 */
#include "core/schema/BaseCreator.h"

#include "core/storage/BaseFolder.h"

namespace BaseCreator {

FolderCheck checkFolder(const QString &folder)
{
    if (folder.isEmpty())
        return FolderCheck::Empty;
    return TestFolderWritable(folder) ? FolderCheck::Ready : FolderCheck::NotWritable;
}

WriteFailure writeHeaderFile(const QString &folder, const QString &name, const QString &owner,
                             const AtomicFileFactory &factory)
{
    return writeFileAtomically(withTrailingSeparator(folder) + BaseFiles::HeaderFile,
                               headerBytes(newHeader(name, owner)), factory);
}

WriteFailure writeItemsFile(const QString &folder, const QVector<qint32> &items, const AtomicFileFactory &factory)
{
    return writeFileAtomically(withTrailingSeparator(folder) + BaseFiles::ItemsFile, visibleItemsBytes(items),
                               factory);
}

const QVector<qint32> &basicItems()
{
    // Built once on first call; every caller gets a reference to the same list.
    static const QVector<qint32> items{0, 1, 2, 3, 4, 5, 6, 7, 12};
    return items;
}

} // namespace BaseCreator
