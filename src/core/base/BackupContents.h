#pragma once

#include "core/storage/BackupGenerations.h"

#include <QString>

// What a backup generation holds, as the restore window and the command
// line name it: its books, its writers and its loans.
struct BackupContents {
    int books = 0;
    int writers = 0;
    int loans = 0;             // books lent at that state
    bool loansReadable = true; // false: its loans file could not be read

    static BackupContents of(const BackupGeneration &generation);

    // "3 výpůjčky", "bez výpůjček".
    QString loansText() const;
    // "4 knihy, 1 autor a 3 výpůjčky", "4 knihy, 1 autor, bez výpůjček".
    QString description() const;
};
