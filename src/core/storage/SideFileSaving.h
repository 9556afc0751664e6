#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Saving the record files together with the program's files beside them
// that name records by their positions (loans, exact texts), so that a save
// which leaves deleted books out moves both at once.
namespace SideFileSaving {

struct SideFile {
    QString name; // inside the base folder
    QByteArray bytes;
};

// Writes the record files as BaseLoader::saveRecordFiles does, and the side
// files beside them. Each side file is written completely before the record
// files are replaced and put in place after them, so a failure while
// writing keeps the old side files with the old records.
WriteFailure save(const BaseState &base, const QVector<SideFile> &sideFiles, const ProgressFn &bookProgress = {},
                  const ProgressFn &writerProgress = {}, const AtomicFileFactory &factory = {},
                  const BackupKeeping &keeping = BackupKeeping::off(), const QStringList &spared = {});

} // namespace SideFileSaving
