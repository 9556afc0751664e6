#pragma once

#include "storage/RecordArray.h"
#include "storage/Records.h"

#include <QIODevice>
#include <QString>
#include <QVector>

#include <functional>

// Called with the share done so far, 0 to 100.
using ProgressFn = std::function<void(double percent)>;

// What a read of a record file found besides the records.
struct RecordReadResult {
    bool ok = true;
    QString errorString;
    // The file ended inside its last record; the record was kept with its
    // missing bytes as NULs so nothing the user had is dropped.
    bool truncatedLastRecord = false;
    qint64 bytesRead = 0;
};

// Reads every record of a book file into `books` (re-created first), in file
// order, nothing skipped and nothing changed. Reads in blocks so that a large
// file is never held twice in memory.
RecordReadResult readBookFile(QIODevice &device, RecordArray<BookRecord> &books,
                              const ProgressFn &progress = {});
RecordReadResult readWriterFile(QIODevice &device, RecordArray<WriterRecord> &writers,
                                const ProgressFn &progress = {});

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
