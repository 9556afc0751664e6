#pragma once

#include "core/storage/BaseFolder.h"
#include "core/storage/BaseState.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

#include <optional>

// The texts file of a base folder: the exact texts of book items whose
// fields could not hold them, in the program's side-file line format
// (storage/SideFileLines), one book per line, keyed to its record as the
// loans are (storage/RecordKey):
//
//   svazkovna-texts 1
//   book<TAB>12<TAB>??????<TAB>Bulgakov Michail<TAB>part<TAB>shelf mark<TAB>accession number<TAB>ISBN<TAB>year<TAB>15<TAB>Мастер и Маргарита
//
// After the tag come the book's position in the book file and its key items
// as saved, then pairs of an item number and that item's exact text. Only
// books with such a text are written, so an ordinary base has no file.
namespace ExactTextsFile {

inline const QString FileName = BaseFiles::TextsFile;
constexpr int Version = 1;
constexpr qint64 MaxSize = 64 * 1024 * 1024;

// Gives the books just loaded the exact texts the file keeps for them. A
// line whose book is not found, or whose text its field no longer gives
// (another program changed the record), is left out: the record wins.
// Returns an empty text, or the Czech problem of an unreadable file.
QString attach(QIODevice &device, RecordArray<BookRecord> &books);
// The same for the file of `base.folder`; a missing file keeps nothing.
QString attachFile(BaseState &base);

// The file after a save that gives record i the position savedIndexes[i]
// in the book file (-1: left out); no value when nothing needs writing (no
// exact text and no file to empty, or a file of a newer program, which is
// left as it is).
std::optional<QByteArray> savedBytes(const BaseState &base, const QVector<int> &savedIndexes);

} // namespace ExactTextsFile
