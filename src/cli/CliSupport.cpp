/*
 * Shared checks and messages for the command-line commands that open, lock or save a base. Each
 * check writes its Czech message to `err` and returns an exit code, or returns Command::Success so
 * the caller goes on. Callers chain them as `if (refused != Success) return refused`, so the first
 * refusal ends the command. backupKeeping merges the user's stored backup settings with a --keep
 * option on the command line.
 */
#include "cli/CliSupport.h"

#include "cli/Command.h"
#include "cli/CommandLine.h"
#include "core/settings/BackupSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLock.h"
#include "core/storage/GenerationFolder.h"
#include "core/storage/StorageMessages.h"

int refuseUnopenable(const BaseState &base, QTextStream &err)
{
    // holdsBase alone decides, and the message names no folder, so the caller's own output must
    // make clear which folder was meant.
    if (holdsBase(base.folder))
        return Command::Success;
    err << StorageMessages::notABase() << Qt::endl;
    return Command::Failure;
}

int reportOpenFailure(const BaseLoader::OpenResult &result, QTextStream &err)
{
    // Only a refused version gets its own message; every other outcome that is not an open is
    // reported as damage, followed by the loader's detail line only when there is one.
    if (result.outcome == BaseLoader::OpenOutcome::VersionRefused) {
        err << StorageMessages::versionRefused() << Qt::endl;
    } else {
        err << StorageMessages::damagedBase() << Qt::endl;
        if (!result.detail.isEmpty())
            err << result.detail << Qt::endl;
    }
    return Command::Failure;
}

int refuseDamaged(const BaseLoader::OpenResult &opened, bool force, QTextStream &err)
{
    // Both with and without --force the damage is described first, so a forced run still shows
    // what was skipped.
    if (!opened.damage)
        return Command::Success;
    err << BaseLoader::describeDamage(*opened.damage) << Qt::endl;
    if (force) {
        err << "Pokračuji jen s přečtenou částí (--force)." << Qt::endl;
        return Command::Success;
    }
    err << "Databáze je poškozená; opravte ji v programu příkazem Databáze → Opravit…, "
           "nebo použijte --force pro práci s přečtenou částí."
        << Qt::endl;
    return Command::Failure;
}

int refuseBackupFolder(const QString &folder, QTextStream &err)
{
    const std::optional<GenerationFolder> generation = GenerationFolder::of(folder);
    // GenerationFolder::of gives a value only for a folder that is a backup generation; any other
    // folder passes, and the refusal names both the generation and the base it belongs to.
    if (!generation)
        return Command::Success;
    err << QStringLiteral("Složka je záloha %1 databáze ve složce %2; do zálohy se nic neukládá. "
                          "Zálohu vrátíte do databáze příkazem restore.")
               .arg(generation->generationName, generation->baseFolder)
        << Qt::endl;
    return Command::Failure;
}

int refuseDamagedForWriting(const BaseLoader::OpenResult &opened, QTextStream &err)
{
    // Unlike refuseDamaged there is no --force here: saving would rewrite the base from the part
    // read before the damage.
    if (!opened.damage)
        return Command::Success;
    err << BaseLoader::describeDamage(*opened.damage) << Qt::endl;
    err << "Poškozená databáze se neukládá, uložení by ztratilo vše za poškozeným místem; "
           "opravte ji v programu příkazem Databáze → Opravit…."
        << Qt::endl;
    return Command::Failure;
}

QString saveFailureMessage(const WriteFailure &failure)
{
    // The command line asks nothing: the reason only, never a window's question.
    return StorageMessages::saveFailureReason(failure);
}

int lockForWriting(BaseLock &lock, QTextStream &err)
{
    // Only the result Held stops the command. Every other tryLock result returns Success,
    // including one where no lock file could be made, and the later write reports that case
    // itself.
    if (lock.tryLock() != BaseLock::Result::Held)
        return Command::Success;
    err << lock.heldMessage() << Qt::endl;
    return Command::Failure;
}

int refuseExistingBase(const QString &folder, QTextStream &err, const QString &hint)
{
    // An empty list from baseFilesIn means the folder holds no base files; otherwise those files
    // are listed, then the optional hint.
    const QStringList existing = baseFilesIn(folder);
    if (existing.isEmpty())
        return Command::Success;
    err << StorageMessages::folderHoldsBase(folder, existing) << Qt::endl;
    if (!hint.isEmpty())
        err << hint << Qt::endl;
    return Command::Failure;
}

int usageError(const Command &command, const QString &why, QTextStream &err)
{
    // An empty reason prints nothing, so a bare wrong argument count shows just the usage line.
    if (!why.isEmpty())
        err << why << Qt::endl;
    err << "Použití: svazkovna-cli " << command.name() << ' ' << command.usage() << Qt::endl;
    return Command::UsageError;
}

std::optional<BackupKeeping> backupKeeping(const Command &command, const CommandLine &line, QTextStream &err)
{
    const SettingsStore settings(SettingsStore::openUserStore());
    // The stored settings give the default, and the option only replaces `last`; every other
    // setting read here is kept as stored.
    BackupKeeping keeping = BackupSettings::read(settings);
    bool ok = false;
    // For example, with 5 in the settings and no --keep, number returns 5 with ok true, so 5
    // generations are kept. "--keep 0" keeps none. "--keep x" or "--keep -1" sets ok false, and a
    // value above MaxCount fails the range check.
    const qint64 last = line.number(KeepOption, keeping.last, &ok);
    if (ok && last >= 0 && last <= BackupKeeping::MaxCount) {
        keeping.last = int(last);
        return keeping;
    }
    // The exit code from usageError is dropped here; the caller turns the empty result into
    // Command::UsageError.
    usageError(command, QStringLiteral("Počet záloh musí být celé číslo od 0 do %1.").arg(BackupKeeping::MaxCount), err);
    return std::nullopt;
}
