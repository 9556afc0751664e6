#include "cli/BackupCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "storage/BackupGenerations.h"
#include "storage/BackupRestore.h"
#include "storage/BaseLock.h"
#include "storage/CzechPlural.h"

int BackupsCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {});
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
    for (const BackupGeneration &generation : generations) {
        out << generation.name << '\t' << BackupGenerations::displayTime(generation) << '\t'
            << CzechPlural::counted(BackupGenerations::bookCount(generation), CzechPlural::Book) << '\t'
            << CzechPlural::counted(BackupGenerations::writerCount(generation), CzechPlural::Author) << '\t'
            << generation.size << Qt::endl;
    }
    return Success;
}

int RestoreCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {KeepOption}, {});
    if (!line.isValid() || line.positional().size() != 2)
        return usageError(*this, line.error(), err);
    const int keep = keptGenerations(*this, line, err);
    if (keep < 0)
        return UsageError;
    BaseState base;
    base.folder = line.positional().first();
    if (const int refused = refuseUnopenable(base, err); refused != Success)
        return refused;
    if (const int refused = refuseBackupFolder(base.folder, err); refused != Success)
        return refused;
    // A program with the base open would save over the restored files.
    BaseLock lock(base.folder);
    if (const int refused = lockForWriting(lock, err); refused != Success)
        return refused;
    const BackupRestore::Result result = BackupRestore::restore(base.folder, line.positional().at(1), int(keep));
    if (!result.ok) {
        err << result.error << Qt::endl;
        return Failure;
    }
    out << "Obnoveno ze zálohy " << line.positional().at(1) << ". Stav před obnovením je v záloze "
        << result.savedGeneration << '.' << Qt::endl;
    return Success;
}
