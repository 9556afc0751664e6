#pragma once

#include "core/loans/LoanBook.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseLock.h"
#include "core/storage/BaseState.h"

#include <QTextStream>

// A base folder as a command that writes into it takes it: the folder holds
// a base, is not a backup generation, and its lock is held from reading to
// writing, so no save of the program falls in between. Every step tells the
// user why it refuses and returns the command's exit code.
class WritableBase final {
public:
    explicit WritableBase(const QString &folder);
    WritableBase(const WritableBase &) = delete;
    WritableBase &operator=(const WritableBase &) = delete;

    // Takes the lock of a folder that holds a base; Command::Success when
    // the command may write there.
    int lock(QTextStream &err);
    // lock(), then reads the records; a damaged base is refused, since its
    // save would drop every record behind the damage.
    int open(QTextStream &err);
    // Saves the whole base (records, loans, texts and the backup generation
    // kept as `keeping`) and says "Uloženo." or why it failed.
    int save(const BackupKeeping &keeping, QTextStream &out, QTextStream &err);

    BaseState &base() { return m_base; }

private:
    BaseState m_base;
    BaseLock m_lock;
    LoanBook m_loans;
};
