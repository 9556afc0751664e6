#pragma once

#include "storage/AtomicFile.h"
#include "storage/BackupGenerations.h"
#include "storage/BaseState.h"
#include "storage/RecordFiles.h"

class LoanBook;

// Saving a base together with its loans, so that every loan stays with its
// book when the save leaves deleted books out and the positions move.
namespace LoanSaving {

// Writes the record files as BaseLoader::saveRecordFiles does, and the
// loans file beside them with the books' new positions. The loans file is
// written before the record files are replaced and put in place after them,
// so a failure while writing keeps the old loans with the old records. The
// replaced loans file joins the save's backup generation like the record files.
WriteFailure saveBaseWithLoans(const BaseState &base, LoanBook &loans, const ProgressFn &bookProgress = {},
                               const ProgressFn &writerProgress = {}, const AtomicFileFactory &factory = {},
                               const BackupKeeping &keeping = BackupKeeping::off(), const QStringList &spared = {});

} // namespace LoanSaving
