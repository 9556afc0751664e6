#pragma once

#include <functional>

#include "core/storage/Records.h"

#include <QIODevice>
#include <QString>
#include <QVector>

// The files that make a folder a base, and the small ones read when it opens.
namespace BaseFiles {
inline const QString HeaderFile = QStringLiteral("main.svd");
inline const QString ItemsFile = QStringLiteral("items.svd");
inline const QString BookFile = QStringLiteral("base.svd");
inline const QString WriterFile = QStringLiteral("writers.svd");
inline const QString MemoFile = QStringLiteral("memoar.svd");
// Loans kept beside the record files; the older program never reads it.
inline const QString LoansFile = QStringLiteral("loans.txt");
// Texts of the records kept exactly where their fields could not hold them.
inline const QString TextsFile = QStringLiteral("texts.txt");
inline const QString BookImagesFolder = QStringLiteral("BookImages");
inline const QString WriterImagesFolder = QStringLiteral("WritersImages");
} // namespace BaseFiles

constexpr int HeaderSize = 63;
constexpr int AcceptedVersion = 139;
inline const QString AcceptedVersionText = QStringLiteral("1.3.9");

// A folder path with one trailing '/' (as the base folder is kept).
QString withTrailingSeparator(const QString &folder);

// True when the folder holds "main.svd".
bool holdsBase(const QString &folder);

// The base files (main.svd, items.svd, base.svd, writers.svd, memoar.svd)
// present in the folder, in that order; empty when it holds none. A new base
// or an import must not go into a folder where this is not empty, or the
// old base would end up mixed with the new one.
QStringList baseFilesIn(const QString &folder);

// Reads the 63 header bytes; a shorter file reads as if padded with NULs.
BaseHeader readHeader(QIODevice &device);
bool readHeaderFile(const QString &path, BaseHeader *header);
QByteArray headerBytes(const BaseHeader &header);
BaseHeader newHeader(const QString &name, const QString &owner);

// Whether the header names a version at all: a damaged main.svd (NULs or
// other bytes where the number stands) is damaged, not of an older version.
bool hasVersionNumber(const BaseHeader &header);

// 139 or any higher version opens; anything else (a text that is not a
// number included) is refused.
bool isVersionAccepted(const BaseHeader &header);

// One item number per line; blanks around it are allowed, an empty line is
// item 0, and numbers outside 0–25 are skipped.
QVector<qint32> readVisibleItems(QIODevice &device);
// The item number of one line of the items file, -1 when it names no item.
int itemNumberOfLine(QStringView line);
// The lines " n " with CR LF, as the items file is written.
QByteArray visibleItemsBytes(const QVector<qint32> &items);

// Splits cp1250 text into lines ended by CR LF, CR or LF; a last line without
// an ending counts, an ending at the very end adds no empty line.
QStringList readTextLines(QIODevice &device);

// Proves that a file can be created, written, closed and deleted in the folder.
bool TestFolderWritable(const QString &folder);
// Tests replace the proof (an administrator may write into any folder);
// an empty function brings back the real one.
void setFolderWritableTest(std::function<bool(const QString &folder)> test);
