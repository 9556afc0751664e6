#pragma once

#include "core/storage/RecordFiles.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Mends a base whose book or writer file holds damaged records: reading goes
// on behind each damaged stretch at the next record that can be trusted, the
// original file stays beside the base as a dated copy, and the report says
// what could not be read. The caller holds the base's lock and opens the
// base again afterwards.
class BaseRepair {
public:
    struct FileReport {
        QString file;        // "base.svd" or "writers.svd"
        QString damagedCopy; // the original's dated copy (its name in the base folder)
        int recordsKept = 0;
        QVector<SkippedBytes> skipped;
        QStringList neighbours; // per skipped stretch: the titles (names) around it
    };
    struct Result {
        bool ok = false;
        QString error; // Czech, when !ok
        QVector<FileReport> files; // only the files that were damaged
        // The whole report for the user, in Czech.
        QString summary() const;
    };

    // `now` names the dated copies.
    static Result repair(const QString &baseFolder, const QDateTime &now = QDateTime::currentDateTime());
    // "base.svd.poškozený-2026-12-13_235959" (with "-2"… when taken).
    static QString damagedCopyName(const QString &baseFolder, const QString &file, const QDateTime &now);
};
