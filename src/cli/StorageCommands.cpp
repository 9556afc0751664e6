/*
 * Implements generate, info, check and resave. generate validates its numbers, refuses a backup
 * folder, and makes and locks the folder. Unless --force is given it refuses a folder that already
 * holds a base, and then writes a generated base. info opens the base as the overview commands do
 * and prints the header, the visible items and the counts of records that are not deleted. check
 * reports each structural problem and, only when there is none, the ISBN warnings. resave opens
 * through WritableBase and saves with the requested backup keeping.
 */
#include "cli/StorageCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/WritableBase.h"
#include "core/items/ItemNames.h"
#include "core/lookup/IsbnWarnings.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseChecker.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseGenerator.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseLock.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"

#include <QDir>

int GenerateCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString forceOption = QStringLiteral("force");
    const CommandLine line(args, {QStringLiteral("books"), QStringLiteral("writers"), QStringLiteral("seed")},
                           {forceOption});
    if (!line.isValid())
        return usageError(*this, line.error(), err);
    if (line.positional().size() != 1 || !line.isSet(QStringLiteral("books")))
        return usageError(*this, {}, err);
    bool booksOk = false, writersOk = false, seedOk = false;
    BaseGenerator::Options options;
    // --writers defaults to 0 and --seed to 1. --books has no default, since it was required
    // above.
    options.books = int(line.number(QStringLiteral("books"), 0, &booksOk));
    options.writers = int(line.number(QStringLiteral("writers"), 0, &writersOk));
    options.seed = quint64(line.number(QStringLiteral("seed"), 1, &seedOk));
    // Each count is capped at 10,000,000: --books 20000000 is refused with the same message as a
    // negative number.
    if (!booksOk || !writersOk || !seedOk || options.books > 10'000'000 || options.writers > 10'000'000)
        return usageError(*this, QStringLiteral("Počty a semínko musí být nezáporná celá čísla."), err);
    const QString folder = line.positional().first();
    // The backup folder is refused before anything is created on disk.
    if (const int refused = refuseBackupFolder(folder, err); refused != Success)
        return refused;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        err << "Složku " << folder << " nelze vytvořit." << Qt::endl;
        return Failure;
    }
    BaseLock lock(folder);
    // The lock is taken before the existing-base check, so the check and the write both happen
    // under it.
    if (const int refused = lockForWriting(lock, err); refused != Success)
        return refused;
    if (!line.isSet(forceOption)) {
        const int refused = refuseExistingBase(
            folder, err, QStringLiteral("Volbou --force ji vygenerovaná báze přesto nahradí."));
        if (refused != Success)
            return refused;
    }
    BaseGenerator generator(options);
    QString error;
    if (!generator.writeBase(folder, &error)) {
        err << error << Qt::endl;
        return Failure;
    }
    // The counts printed are the ones requested in the options.
    out << "Vytvořeno: " << CzechPlural::counted(options.books, CzechPlural::Book) << ", "
        << CzechPlural::counted(options.writers, CzechPlural::Author) << '.' << Qt::endl;
    return Success;
}

int InfoCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {ForceOption});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    BaseState base;
    base.folder = line.positional().first();
    if (const int refused = refuseUnopenable(base, err); refused != Success)
        return refused;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
    if (opened.outcome != BaseLoader::OpenOutcome::Opened)
        return reportOpenFailure(opened, err);
    if (const int refused = refuseDamaged(opened, line.isSet(ForceOption), err); refused != Success)
        return refused;
    out << "version: " << CleanFixed(base.header.version) << Qt::endl;
    out << "name: " << CleanFixed(base.header.name) << Qt::endl;
    out << "owner: " << CleanFixed(base.header.owner) << Qt::endl;
    QStringList numbers, names;
    // Numbers and names are collected in the same order: visible items 0 and 3 print "items: 0,3"
    // and their two names.
    for (int i = 0; i < base.VisibleItems.upperBound(); ++i) {
        numbers << NumberText(base.VisibleItems[i]);
        names << ItemNames().at(base.VisibleItems[i]);
    }
    out << "items: " << numbers.join(u',') << Qt::endl;
    out << "item names: " << names.join(QStringLiteral(", ")) << Qt::endl;
    // Deleted records stay in the files and are subtracted: 10 book records with 2 deleted print
    // "books: 8".
    int deleted = 0;
    for (const BookRecord &book : base.books)
        deleted += isDeleted(book) ? 1 : 0;
    out << "books: " << base.books.count() - deleted << Qt::endl;
    int deletedWriters = 0;
    for (const WriterRecord &writer : base.writers)
        deletedWriters += isDeleted(writer) ? 1 : 0;
    out << "writers: " << base.writers.count() - deletedWriters << Qt::endl;
    return Success;
}

int CheckCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    const QString folder = line.positional().first();
    // Each problem comes as one line. Any problem makes the exit code Failure, and ISBNs are then
    // not checked.
    const QStringList problems = checkBaseFolder(folder);
    for (const QString &problem : problems)
        out << problem << Qt::endl;
    // Wrong ISBN check digits are the user's to mend: warnings, which
    // change nothing about the outcome.
    if (problems.isEmpty()) {
        BaseState base;
        base.folder = folder;
        // If the base does not open, the warnings are skipped and the result is still Success.
        if (BaseLoader::openBase(base).outcome == BaseLoader::OpenOutcome::Opened) {
            for (const QString &warning : invalidIsbnWarnings(base))
                out << warning << Qt::endl;
        }
        out << "V pořádku." << Qt::endl;
        return Success;
    }
    return Failure;
}

int ResaveCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {KeepOption}, {});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    const std::optional<BackupKeeping> keeping = backupKeeping(*this, line, err);
    if (!keeping)
        return UsageError;
    WritableBase target(line.positional().first());
    if (const int refused = target.open(err); refused != Success)
        return refused;
    // The base is saved even when nothing in it changed; the result of save is the exit code.
    return target.save(*keeping, out, err);
}
