#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/RecordFiles.h"
#include "core/storage/Records.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Turns the single base file of the older program (extension "tmd") into
// the book file of a new base, record by record, reading and writing in
// blocks so that a large file is never held in memory.
namespace TmdImporter {

constexpr int HeaderSize = 105;   // "TM", three version digits, 100 unused bytes
constexpr int RecordSize = 1217;
constexpr int MinimumVersion = 112; // 1.1.2

enum class Outcome {
    Imported,
    CannotOpen,   // the older file or the new book file cannot be opened
    NotOlderBase, // no "TM" signature
    TooOld,       // made before version 1.1.2
    ReadFailed,   // the older file failed part-way
    WriteFailed,  // the new book file could not be written whole
};

struct Result {
    Outcome outcome = Outcome::CannotOpen;
    int records = 0;
    // The file ended inside its last record, which was converted with the
    // missing bytes as spaces.
    bool shortLastRecord = false;
    int version = 0; // the leading number of the version digits
    QString errorString;
    // What the conversion could not keep as it was (a rating that is no
    // number of the list, a title that reads as the deletion mark), one
    // Czech sentence each, the first MaxNotes of them; noteCount counts all.
    QStringList notes;
    int noteCount = 0;
};

constexpr int MaxNotes = 50;

// The import's notes as the user reads them: each sentence, then how many
// more there were; empty when there are none.
QString notesText(const Result &result);

// One older record (RecordSize bytes; a shorter one is read as if padded
// with spaces) as a new book record: text copied byte for byte, language and
// ISBN widened with spaces, the rating's leading number rounded, part "0101",
// every other field as in a new record.
// A title that reads as the deletion mark is marked instead, so that the
// book is not left out of the next save; `notes` (when given) says what
// changed.
BookRecord convertRecord(QByteArrayView record, QStringList *notes = nullptr);

// Reads the older file from `in` (at its start) and writes the book file to
// `out`. Nothing is written when the file is refused. Progress is the share
// of the older file read so far.
Result convert(QIODevice &in, QIODevice &out, const ProgressFn &progress = {});

// Converts the file `tmdPath` into `baseFolder`'s book file. The new book file
// replaces an old one only when the conversion is complete, so a refused or
// failed import leaves the folder's book file as it was.
Result importFile(const QString &tmdPath, const QString &baseFolder, const ProgressFn &progress = {},
                  const AtomicFileFactory &factory = {});

} // namespace TmdImporter
