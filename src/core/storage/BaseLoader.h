#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QString>
#include <QVector>

#include <optional>

// The file work of opening and saving a base, without any window: the
// shell's opening sequence calls these and then refreshes its windows.
namespace BaseLoader {

enum class OpenOutcome { Opened, VersionRefused, Damaged };

// A record file found damaged while loading: which file, and where.
struct FileDamage {
    QString file; // "base.svd" or "writers.svd"
    RecordDamage damage;
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Damaged;
    QString detail; // what was wrong, for the command-line companion
    bool truncatedRecord = false;
    // Opened, but read only up to a damaged record: the base is read-only.
    std::optional<FileDamage> damage;
};

// Reads the header (kept in `base.header` whatever happens), checks the
// version and reads the visible items; does not touch the record arrays.
OpenResult openHeaderAndItems(BaseState &base);

// Loads "base.svd" and "writers.svd" of `base.folder` into the arrays; a
// missing file is created empty (not in a read-only base). False when a file
// cannot be read. A file holding a damaged record is read up to it and the
// base becomes read-only (BaseAccess::Damaged), so no save can replace the
// file with the part that was read.
struct LoadResult {
    bool ok = true;
    QString detail;
    bool truncatedRecord = false; // either file ended inside its last record
    bool truncatedBookRecord = false;
    bool truncatedWriterRecord = false;
    std::optional<FileDamage> damage; // the first damaged record, books before writers
    // Books whose title read as the deletion mark, kept under a marked
    // title (a file another program wrote); they would vanish at a save.
    int markedTitles = 0;
};
LoadResult loadRecordFiles(BaseState &base, const ProgressFn &bookProgress = {},
                           const ProgressFn &writerProgress = {});

// Both steps, as the command-line companion and the benchmarks open a base.
OpenResult openBase(BaseState &base);

// Why a save of a read-only base is refused, in Czech.
QString readOnlyRefusal();

// Czech: "Soubor knih base.svd je poškozený od záznamu 4 178 (bajt 7 791 970): …".
QString describeDamage(const FileDamage &damage);

// Writes both record files without deleted records. A read-only base is
// refused before anything is written. Both new files are
// complete on disk before either old one is replaced, so a failure leaves
// both previous files as they were and no temporary file behind.
// With backups kept the files being replaced are first kept as a backup
// generation, and only after the save went through are the generations
// `keeping` does not keep removed (never those in `spared`); a save that
// fails before replacing a file leaves no generation of its own.
WriteFailure saveRecordFiles(const BaseState &base, const ProgressFn &bookProgress = {},
                             const ProgressFn &writerProgress = {}, const AtomicFileFactory &factory = {},
                             const BackupKeeping &keeping = BackupKeeping::off(), const QStringList &spared = {});

} // namespace BaseLoader
