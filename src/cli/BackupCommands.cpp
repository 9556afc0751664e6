/*
 * Runs two command-line commands on a base's backups. The first lists each backup generation,
 * tab-separated, with its save time, book, author and loan counts and its size. The second
 * restores a named generation into a base. Both report wrong arguments through usageError, and
 * both return any refusal code other than Success before reading a backup.
 */
#include "cli/BackupCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/WritableBase.h"
#include "core/base/BackupContents.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BackupRestore.h"
#include "core/storage/CzechPlural.h"

int BackupsCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {});
    // Exactly one positional argument, the base folder, is accepted, and no options.
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    BaseState base;
    base.folder = line.positional().first();
    if (const int refused = refuseUnopenable(base, err); refused != Success)
        return refused;
    const QVector<BackupGeneration> generations = BackupGenerations(base.folder).list();
    if (generations.isEmpty()) {
        out << "Báze nemá žádné zálohy." << Qt::endl;
        return Success;
    }
    // The time is when that state was saved, not when a later save replaced it.
    for (const BackupGeneration &generation : generations) {
        const BackupContents contents = BackupContents::of(generation);
        out << generation.name << '\t' << BackupGenerations::displayTime(generation) << '\t'
            << CzechPlural::counted(contents.books, CzechPlural::Book) << '\t'
            << CzechPlural::counted(contents.writers, CzechPlural::Author) << '\t' << contents.loansText() << '\t'
            << generation.size << Qt::endl;
    }
    return Success;
}

int RestoreCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {KeepOption}, {});
    // The base folder comes first and the generation to restore second. Only the keep option is
    // accepted.
    if (!line.isValid() || line.positional().size() != 2)
        return usageError(*this, line.error(), err);
    const std::optional<BackupKeeping> keeping = backupKeeping(*this, line, err);
    if (!keeping)
        return UsageError;
    // A program with the base open would save over the restored files.
    WritableBase target(line.positional().first());
    if (const int refused = target.lock(err); refused != Success)
        return refused;
    // The keeping choice read from the keep option is passed on to the restore. On success the
    // result names the generation that now holds the base's state from before the restore.
    const BackupRestore::Result result =
        BackupRestore::restore(target.base().folder, line.positional().at(1), *keeping);
    // On failure only the error text is written, to err, and out gets nothing.
    if (!result.ok) {
        err << result.error << Qt::endl;
        return Failure;
    }
    out << "Obnoveno ze zálohy " << line.positional().at(1) << ". Stav před obnovením je v záloze "
        << result.savedGeneration << '.' << Qt::endl;
    return Success;
}
