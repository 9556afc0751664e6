/*
 * Confines picture file work to one subfolder of a base folder. Every name passes isBareName
 * through pathOf, and an empty path makes exists, remove, isInFolder and copyIn fail. bringIn
 * first compares canonical paths to see whether the source already is the target. Only otherwise
 * does it copy through an AtomicFile, so a failed copy leaves the old picture in place.
 */
#include "core/storage/PictureFolder.h"

#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PictureFolder::PictureFolder(const QString &baseFolder, const QString &subfolder)
{
    // With an empty base folder m_folder stays empty, and pathOf then returns nothing for any
    // name.
    if (!baseFolder.isEmpty())
        m_folder = withTrailingSeparator(baseFolder) + subfolder + QLatin1Char('/');
}

PictureFolder PictureFolder::covers(const QString &baseFolder)
{
    return PictureFolder(baseFolder, BaseFiles::BookImagesFolder);
}

PictureFolder PictureFolder::photos(const QString &baseFolder)
{
    return PictureFolder(baseFolder, BaseFiles::WriterImagesFolder);
}

bool PictureFolder::isBareName(const QString &name)
{
    // Any ".." anywhere in the name is refused, so "a..b.jpg" also counts as not bare.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

QString PictureFolder::pathOf(const QString &name) const
{
    return !m_folder.isEmpty() && isBareName(name) ? m_folder + name : QString();
}

bool PictureFolder::exists(const QString &name) const
{
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool PictureFolder::remove(const QString &name) const
{
    return exists(name) && QFile::remove(pathOf(name));
}

QString PictureFolder::storedName(const QString &sourcePath)
{
    // The round trip through cp1250 keeps only what the code page can carry, so the name matches
    // the text the record will read back.
    return Cp1250::decode(Cp1250::encode(QFileInfo(sourcePath).fileName().left(256)));
}

bool PictureFolder::isInFolder(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty())
        return false;
    const QString source = QFileInfo(sourcePath).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing source or target
    // gives false. Links are resolved before comparing.
    return !source.isEmpty() && source == QFileInfo(target).canonicalFilePath();
}

bool PictureFolder::copyIn(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty())
        return false;
    // A missing folder is made; where that fails, the copy fails too.
    QDir().mkpath(m_folder);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    AtomicFile copy(target);
    if (!copy.open())
        return false;
    while (!source.atEnd()) {
        // Copies in 1 MiB blocks. An empty read that comes with an error, or a failed write,
        // cancels the partial copy.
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

bool PictureFolder::bringIn(const QString &sourcePath, const QString &name) const
{
    return isInFolder(sourcePath, name) || copyIn(sourcePath, name);
}
