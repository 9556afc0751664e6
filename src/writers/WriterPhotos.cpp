/*
 * Keeps a base's writer photos inside one folder. Every operation turns a record's name into a
 * path through pathOf, which is empty for a name that is not bare, so exists, remove, isInFolder
 * and copyIn refuse such names before touching the disk. copyIn streams the picked file into an
 * AtomicFile, and the target changes only when it commits.
 */
#include "writers/WriterPhotos.h"

#include "storage/AtomicFile.h"
#include "storage/BaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

WriterPhotos::WriterPhotos(const QString &baseFolder)
    : m_folder(withTrailingSeparator(baseFolder) + BaseFiles::WriterImagesFolder + u'/')
{
}

bool WriterPhotos::isBareName(const QString &name)
{
    // Any "..", even inside a name such as "a..b.jpg", makes the name not bare.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

QString WriterPhotos::pathOf(const QString &name) const
{
    return isBareName(name) ? m_folder + name : QString();
}

bool WriterPhotos::exists(const QString &name) const
{
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool WriterPhotos::remove(const QString &name) const
{
    return exists(name) && QFile::remove(pathOf(name));
}

void WriterPhotos::prepareFolder() const
{
    if (!TestFolderWritable(m_folder))
        QDir().mkpath(m_folder);
}

bool WriterPhotos::isInFolder(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty())
        return false;
    // A missing file has an empty canonical path, so it never matches. Comparing canonical paths
    // makes two spellings of one file compare equal.
    const QString source = QFileInfo(sourcePath).canonicalFilePath();
    return !source.isEmpty() && source == QFileInfo(target).canonicalFilePath();
}

bool WriterPhotos::copyIn(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty())
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    AtomicFile copy(target);
    if (!copy.open())
        return false;
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            copy.cancel();
            return false;
        }
        if (!copy.write(block.constData(), block.size())) {
            copy.cancel();
            return false;
        }
    }
    return copy.commit();
}
