#pragma once

#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QIODevice>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

// Called with the share done so far, 0 to 100.
using ProgressFn = std::function<void(double percent)>;

// The first record of a file that cannot be right (RecordPlausibility):
// reading stopped in front of it, so nothing read is made of its bytes.
struct RecordDamage {
    int record = 0;     // its index, 0 for the first record of the file
    qint64 offset = 0;  // where it starts in the file
    QString reason;     // Czech, "položka „…“ obsahuje bajty, které žádný text nemá"
};

// Bytes a repairing read left out between two records it could trust.
struct SkippedBytes {
    qint64 offset = 0;
    qint64 length = 0;
    int recordsBefore = 0; // records read before the gap
};

// What a read of a record file found besides the records.
struct RecordReadResult {
    bool ok = true;
    QString errorString;
    // The file ended inside its last record; the record was kept with its
    // missing bytes as NULs so nothing the user had is dropped.
    bool truncatedLastRecord = false;
    qint64 bytesRead = 0;
    // A damaged file, told apart from a short one: the records before the
    // damage were read, the rest was not.
    std::optional<RecordDamage> damage;
    // After a repairing read: every stretch left out, in file order.
    QVector<SkippedBytes> skipped;
};

// Reads every record of a book file into `books` (re-created first), in file
// order, nothing skipped and nothing changed, up to the first record that
// cannot be right (then `damage` says which). Reads in blocks so that a large
// file is never held twice in memory.
RecordReadResult readBookFile(QIODevice &device, RecordArray<BookRecord> &books,
                              const ProgressFn &progress = {});
RecordReadResult readWriterFile(QIODevice &device, RecordArray<WriterRecord> &writers,
                                const ProgressFn &progress = {});

// Repairing reads of a damaged file's bytes: a record that cannot be right is
// left out and reading goes on at the next place where a plausible record
// starts (for books one followed by another plausible record or by the end
// of the file; writers lie at fixed places). `skipped` lists what was left out.
RecordReadResult readBookBytesSkippingDamage(const QByteArray &bytes, RecordArray<BookRecord> &books);
RecordReadResult readWriterBytesSkippingDamage(const QByteArray &bytes, RecordArray<WriterRecord> &writers);

// Writes every record in array order except deleted ones, in blocks. Fails
// (false, with the device's error) as soon as one write is short, so a full
// disk is never taken for success.
bool writeBookFile(QIODevice &device, const RecordArray<BookRecord> &books,
                   const ProgressFn &progress = {});
bool writeWriterFile(QIODevice &device, const RecordArray<WriterRecord> &writers,
                     const ProgressFn &progress = {});

// Where each book lands in the book file a save writes: entry i is the
// position of record i in the new file, -1 for a deleted record the save
// leaves out. Data kept beside the base by record index (loans) follows its
// books through a save with this map.
QVector<int> savedBookIndexes(const RecordArray<BookRecord> &books);
