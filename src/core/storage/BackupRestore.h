#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"

#include <QString>

// Puts a base back into the state one of its backup generations holds. The
// state being replaced is kept as a new generation first, so a restore can
// itself be undone; every file is written beside its original and all are
// renamed over only when all were written, and a failure while renaming
// puts back the files already replaced, so a base is never left half restored.
// The caller holds the base's lock and reopens the base afterwards.
class BackupRestore {
public:
    struct Result {
        bool ok = false;
        QString error;            // in Czech, for the user
        QString savedGeneration;  // the generation holding the state before the restore
    };

    static Result restore(const QString &baseFolder, const QString &generationName, const BackupKeeping &keeping,
                          const AtomicFileFactory &factory = {});
};
