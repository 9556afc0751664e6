#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

class LoanBook;

// Saving a base together with its loans, so that every loan stays with its
// book when the save leaves deleted books out and the positions move.
namespace LoanSaving {

// Writes the record files as BaseLoader::saveRecordFiles does, and the
// loans and texts files beside them with the books' new positions
// (storage/SideFileSaving). The replaced loans and texts files join the
// save's backup generation like the record files.
WriteFailure saveBaseWithLoans(const BaseState &base, LoanBook &loans, const ProgressFn &bookProgress = {},
                               const ProgressFn &writerProgress = {}, const AtomicFileFactory &factory = {},
                               const BackupKeeping &keeping = BackupKeeping::off(), const QStringList &spared = {});

} // namespace LoanSaving
