/*
 * Runs the "import" command, which reads books from a CSV, Tellico or MARC file into an existing
 * base or into a new one it creates. All options are checked and the source file is read before
 * any folder is touched. A dry run reports what would happen and writes nothing; a real run opens
 * the base for writing, prepares the import, applies it and saves with the chosen backup keeping.
 */
#include "cli/ImportCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/WritableBase.h"
#include "core/import/BookImport.h"
#include "core/import/CsvColumns.h"
#include "core/import/ImportSource.h"
#include "core/items/ItemNames.h"
#include "core/schema/BaseCreator.h"
#include "core/schema/SchemaMessages.h"
#include "core/storage/BaseFolder.h"

#include <QDir>

namespace {

// The items of a base the import makes: all of them, in the order the
// "Úplná" template lists them.
QVector<qint32> everyItem()
{
    // Every item number from 0 to Item::Count - 1, so a new base shows every item.
    QVector<qint32> items;
    for (int item = 0; item < Item::Count; ++item)
        items.append(item);
    return items;
}

bool makeBase(const QString &folder, QTextStream &err)
{
    // QDir::mkpath also returns true for a folder that already exists.
    if (!QDir().mkpath(folder)) {
        err << "Složku „" << QDir::toNativeSeparators(folder) << "“ nelze vytvořit." << Qt::endl;
        return false;
    }
    WriteFailure failure =
        BaseCreator::writeHeaderFile(folder, SchemaMessages::NewBaseName, SchemaMessages::NewBaseOwner);
    // The items file is written only after the header file succeeded, so the first failure is the
    // one reported.
    if (!failure.failed())
        failure = BaseCreator::writeItemsFile(folder, everyItem());
    if (failure.failed()) {
        err << "Soubory nové báze nelze zapsat: " << failure.description << Qt::endl;
        return false;
    }
    return true;
}

} // namespace

int ImportCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString formatOption = QStringLiteral("format");
    const QString mapOption = QStringLiteral("map");
    const QString duplicatesOption = QStringLiteral("duplicates");
    const QString dryRunFlag = QStringLiteral("dry-run");
    const CommandLine line(args, {formatOption, mapOption, duplicatesOption, KeepOption}, {dryRunFlag});
    if (!line.isValid() || line.positional().size() != 2)
        return usageError(*this, line.error(), err);

    ImportSource::Request request;
    request.path = line.positional().at(0);
    if (line.isSet(formatOption)) {
        ImportFormat format = ImportFormat::Csv;
        // Without --format, request.format is left as the request has it.
        if (!ImportFormats::fromName(line.value(formatOption), &format))
            return usageError(*this, QStringLiteral("Formát je csv, tellico nebo marc."), err);
        request.format = format;
    }
    // The mapping is parsed even without --map, with an empty string as its text.
    if (QString why; !CsvColumns::parseMapping(line.value(mapOption), &request.columns, &why))
        return usageError(*this, why, err);
    // The default is skip. Any value other than "skip" or "add" is a usage error.
    const QString duplicates = line.value(duplicatesOption, QStringLiteral("skip"));
    if (duplicates != u"skip" && duplicates != u"add")
        return usageError(*this, QStringLiteral("Duplicity jsou skip (přeskočit) nebo add (přidat)."), err);
    const bool dryRun = line.isSet(dryRunFlag);
    const std::optional<BackupKeeping> keeping = backupKeeping(*this, line, err);
    if (!keeping)
        return UsageError;

    // The file is read before the folder is touched: a file that cannot be
    // read leaves no new base behind.
    ImportSource::Result source;
    if (QString why; !ImportSource::read(request, &source, &why)) {
        err << why << Qt::endl;
        return Failure;
    }
    out << "Formát: " << ImportFormats::name(source.format);
    // Only CSV reports the encoding it was read in.
    if (source.format == ImportFormat::Csv)
        out << " (" << source.table.encoding << ")";
    out << Qt::endl;

    // newBase depends only on whether the folder already holds base files, so an empty folder or
    // one that does not exist gets a new base.
    const QString folder = withTrailingSeparator(line.positional().at(1));
    const bool newBase = baseFilesIn(folder).isEmpty();
    const BookImport::Duplicates rule =
        duplicates == u"add" ? BookImport::Duplicates::Add : BookImport::Duplicates::Skip;

    // A dry run into a new folder creates nothing: the import is prepared against an empty base
    // held in memory.
    if (dryRun && newBase) {
        BaseState empty;
        empty.folder = folder;
        BookImport import(empty, rule);
        import.prepare(source.file);
        out << "Nová báze by vznikla ve složce " << QDir::toNativeSeparators(folder) << '.' << Qt::endl;
        out << import.summary().text() << Qt::endl << "Zkouška nanečisto: nic nebylo zapsáno." << Qt::endl;
        return Success;
    }
    if (newBase) {
        // Nothing, not even a new base, goes into a backup generation.
        if (const int refused = refuseBackupFolder(folder, err); refused != Success)
            return refused;
        if (!makeBase(folder, err))
            return Failure;
    }
    WritableBase target(folder);
    // A new base, just created, is opened the same way as an existing one, including the lock and
    // the damage refusal.
    if (const int refused = target.open(err); refused != Success)
        return refused;
    BookImport import(target.base(), rule);
    import.prepare(source.file);
    if (newBase)
        out << "Založena nová báze ve složce " << QDir::toNativeSeparators(folder) << '.' << Qt::endl;
    out << import.summary().text() << Qt::endl;
    // A dry run into an existing base opens and locks it, but still saves nothing.
    if (dryRun) {
        out << "Zkouška nanečisto: nic nebylo zapsáno." << Qt::endl;
        return Success;
    }
    // An existing base with nothing to import is left unsaved. A new base is saved even with no
    // books.
    if (import.bookCount() == 0 && !newBase)
        return Success;
    import.apply(target.base());
    // A cover that cannot be stored is reported with its source line, and the base is still saved.
    for (const ImportSummary::Entry &cover : import.summary().covers)
        err << "Obálku knihy z řádku " << cover.line << " nelze uložit: " << cover.detail << Qt::endl;
    return target.save(*keeping, out, err);
}
