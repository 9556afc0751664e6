/*
 * Answers free-space questions from the file system, or from a function installed by setSource and
 * kept in a function-local static. The megabyte helpers round so a needed amount never looks
 * smaller than it is, and a free amount never looks larger.
 */
#include "core/storage/DiskSpace.h"

#include <QStorageInfo>

#include <algorithm>

namespace {

constexpr qint64 Megabyte = 1024 * 1024;

std::function<qint64(const QString &)> &source()
{
    static std::function<qint64(const QString &)> current;
    return current;
}

} // namespace

qint64 DiskSpace::freeBytes(const QString &folder)
{
    if (source())
        return source()(folder);
    const QStorageInfo storage(folder);
    if (!storage.isValid() || !storage.isReady())
        return -1;
    return storage.bytesAvailable();
}

void DiskSpace::setSource(std::function<qint64(const QString &)> source)
{
    ::source() = std::move(source);
}

qint64 DiskSpace::megabytesNeeded(qint64 bytes)
{
    // Rounds up, with negatives counting as 0: 1 byte gives 1, exactly 1048576 bytes gives 1, and
    // 1048577 bytes gives 2.
    return (std::max<qint64>(bytes, 0) + Megabyte - 1) / Megabyte;
}

qint64 DiskSpace::megabytesFree(qint64 bytes)
{
    return std::max<qint64>(bytes, 0) / Megabyte;
}
