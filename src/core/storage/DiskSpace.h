#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// The free room on the disk of a folder, asked before a save so that a full
// disk is named as such; tests set the answer instead of filling a disk.
namespace DiskSpace {

// Bytes free for this user in the folder's file system; -1 when unknown.
qint64 freeBytes(const QString &folder);
// Replaces the answer; an empty function brings back the file system's.
void setSource(std::function<qint64(const QString &folder)> source);

// Whole megabytes: the needed room rounded up, the free room down.
qint64 megabytesNeeded(qint64 bytes);
qint64 megabytesFree(qint64 bytes);

} // namespace DiskSpace
