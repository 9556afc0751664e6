/*
 * Manages cover picture files in the base's book images folder: it tests, removes and copies them.
 * Every path goes through pathOf, which returns empty without a base folder or for a name that is
 * not a bare file name, so no operation reaches outside that folder. copyIn writes through
 * AtomicFile and commits only after every block has been written.
 */
#include "books/CoverFiles.h"

#include "storage/AtomicFile.h"
#include "storage/BaseFolder.h"
#include "storage/Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CoverFiles::CoverFiles(const QString &baseFolder)
{
    // Without a base folder there is no cover folder either (not one beside
    // wherever the program happens to run).
    if (!baseFolder.isEmpty())
        m_folder = withTrailingSeparator(baseFolder) + BaseFiles::BookImagesFolder + QLatin1Char('/');
}

// Rejects empty names, any slash or backslash, any ".." anywhere, and a lone dot. For example,
// "a/b.jpg" and "x..jpg" are both refused.
bool CoverFiles::isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QLatin1String("..")) && name != QLatin1String(".");
}

QString CoverFiles::pathOf(const QString &name) const
{
    return !m_folder.isEmpty() && isBareName(name) ? m_folder + name : QString();
}

bool CoverFiles::exists(const QString &name) const
{
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool CoverFiles::remove(const QString &name) const
{
    const QString path = pathOf(name);
    return !path.isEmpty() && QFileInfo(path).isFile() && QFile::remove(path);
}

QString CoverFiles::storedName(const QString &sourcePath)
{
    // The record keeps cp1250 text of 256 characters; the copy gets the name
    // the record will hold, so the two always agree.
    return Cp1250::decode(Cp1250::encode(QFileInfo(sourcePath).fileName().left(256)));
}

// Canonical paths are empty for files that do not exist, so a missing source gives false. A
// missing target also gives false, since an empty path never equals a non-empty one.
bool CoverFiles::isInFolder(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty())
        return false;
    const QString source = QFileInfo(sourcePath).canonicalFilePath();
    return !source.isEmpty() && source == QFileInfo(target).canonicalFilePath();
}

// Copies in blocks of 1 MiB. An empty read with an error, or a failed write, cancels the atomic
// file instead of committing it.
bool CoverFiles::copyIn(const QString &sourcePath, const QString &name) const
{
    const QString target = pathOf(name);
    if (target.isEmpty() || !QDir().mkpath(m_folder))
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    AtomicFile copy(target);
    if (!copy.open())
        return false;
    QByteArray block;
    while (!source.atEnd()) {
        block = source.read(1 << 20);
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
