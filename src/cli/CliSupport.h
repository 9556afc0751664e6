#pragma once

#include "core/storage/AtomicFile.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseState.h"

#include <QTextStream>

#include <optional>

class BaseLock;
class Command;
class CommandLine;

// What every command says when its command line is wrong: the reason, when
// there is one, then how the command is used. Returns Command::UsageError.
int usageError(const Command &command, const QString &why, QTextStream &err);

// The option "--keep N" of the commands that save: how many of the newest
// backup generations the save keeps. Without it the save keeps what the
// program's options say, read from the same settings the program reads.
inline const QString KeepOption = QStringLiteral("keep");
// The generations to keep, or nothing after telling the user the number is not one.
std::optional<BackupKeeping> backupKeeping(const Command &command, const CommandLine &line, QTextStream &err);

// What every command that opens a base says when it cannot.

// Refuses a folder without "main.svd"; Command::Success when it holds a base.
int refuseUnopenable(const BaseState &base, QTextStream &err);
int reportOpenFailure(const BaseLoader::OpenResult &result, QTextStream &err);
QString saveFailureMessage(const WriteFailure &failure);

// The option "--force" of the commands that only read a base: they go on
// with the records read before a damaged one.
inline const QString ForceOption = QStringLiteral("force");
// After a successful open: a base read only up to a damaged record is
// refused (Command::Failure) unless `force`; with it the damage is reported
// and Command::Success returned.
int refuseDamaged(const BaseLoader::OpenResult &opened, bool force, QTextStream &err);
// Refuses a folder a command must not write into: a backup generation inside
// "Zálohy/" (nothing, not even a lock file, is written there).
int refuseBackupFolder(const QString &folder, QTextStream &err);
// After a successful open by a command that saves (WritableBase): refuses a damaged base,
// whose save would drop every record behind the damage.
int refuseDamagedForWriting(const BaseLoader::OpenResult &opened, QTextStream &err);

// Takes the lock of a base folder a command is about to write. Success when
// the command may go on: it holds the lock, or the folder cannot hold a lock
// file (then nothing can be written there either, and the write says so).
// A lock held by a running program is refused with its message.
int lockForWriting(BaseLock &lock, QTextStream &err);

// Refuses a folder that already holds files of a base (a new base would mix
// with it); Command::Success when it holds none.
int refuseExistingBase(const QString &folder, QTextStream &err, const QString &hint = {});
