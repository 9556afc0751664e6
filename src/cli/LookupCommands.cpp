/*
 * Implements the two network commands: lookup prints what the sources return for one ISBN, and
 * fill completes the waiting books of a base and then saves it. Both read the source list from the
 * desktop program's settings store and narrow it to one source when --source names one. Each runs
 * its asynchronous lookup object inside a local QEventLoop that the finished signal quits, so
 * execute returns only once the answer is in. fill opens the base through WritableBase before the
 * run and saves through it only when at least one book was filled.
 */
#include "cli/LookupCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/WritableBase.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/lookup/BookFill.h"
#include "core/lookup/IsbnFillRun.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Records.h"

#include <QEventLoop>

namespace {

// The settings store of the desktop program, where its sources window
// keeps the sources.
QList<LookupSource> storedSources()
{
    const SettingsStore settings(SettingsStore::openUserStore());
    return LookupSources::load(settings);
}

// Each item as a filled book would keep it: cut to its field, characters
// the code page cannot hold replaced.
void printBook(const FoundBook &found, QTextStream &out)
{
    // One record serves every item: each text goes through ItemConversion so that the printed
    // value is the one a stored book would show, not the raw text from the source.
    BookRecord record;
    out << "zdroj: " << found.source << Qt::endl;
    for (int item = 0; item < Item::Count; ++item) {
        const QString text = found.item(item);
        // Only the items the source returned are printed; an empty one would just repeat the item
        // name with nothing after it.
        if (text.isEmpty())
            continue;
        ItemConversion::store(record, item, text);
        out << ItemNames().at(item) << ": " << ItemConversion::shown(record, item) << Qt::endl;
    }
}

} // namespace

int LookupCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString sourceOption = QStringLiteral("source");
    const CommandLine line(args, {sourceOption}, {});
    if (!line.isValid() || line.positional().size() != 1) {
        if (!line.error().isEmpty())
            err << line.error() << Qt::endl;
        err << "Použití: svazkovna-cli " << name() << ' ' << usage() << Qt::endl;
        return UsageError;
    }
    const QString isbn = line.positional().first();
    const QString sourceName = line.value(sourceOption);
    const QList<LookupSource> sources = LookupSources::chosen(storedSources(), sourceName);
    // chosen gives an empty list when the named source is not stored. Without --source this check
    // is skipped, so an empty stored list still reaches the service.
    if (!sourceName.isEmpty() && sources.isEmpty()) {
        err << "Zdroj „" << sourceName << "“ není v seznamu zdrojů." << Qt::endl;
        return Failure;
    }

    LookupService service;
    LookupResult result;
    QEventLoop loop;
    // The handler is connected before start, so the answer is caught however soon the service
    // sends it. It copies the answer out before quitting, because result is read after exec
    // returns.
    QObject::connect(&service, &LookupService::finished, &loop, [&](const LookupResult &answer) {
        result = answer;
        loop.quit();
    });
    service.start(isbn, sources);
    loop.exec();

    // Source errors are printed even when books were found; a lookup that found any book still
    // ends with Success.
    for (const QString &error : std::as_const(result.errors))
        err << error << Qt::endl;
    if (result.books.isEmpty()) {
        // The not-found message is printed only when no source reported an error, because the
        // errors already tell why nothing came back. Either way the exit code is Failure.
        if (result.errors.isEmpty())
            err << "Kniha s ISBN " << isbn << " nebyla v žádném zdroji nalezena." << Qt::endl;
        return Failure;
    }
    for (qsizetype i = 0; i < result.books.size(); ++i) {
        // Books from several sources are separated by one blank line.
        if (i > 0)
            out << Qt::endl;
        printBook(result.books.at(i), out);
    }
    return Success;
}

int FillCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString sourceOption = QStringLiteral("source");
    const CommandLine line(args, {sourceOption, KeepOption}, {});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    const std::optional<BackupKeeping> keeping = backupKeeping(*this, line, err);
    if (!keeping)
        return UsageError;
    const QString sourceName = line.value(sourceOption);
    const QList<LookupSource> sources = LookupSources::chosen(storedSources(), sourceName);
    if (!sourceName.isEmpty() && sources.isEmpty()) {
        err << "Zdroj „" << sourceName << "“ není v seznamu zdrojů." << Qt::endl;
        return Failure;
    }
    // Unlike lookup, fill refuses an empty source list before the base is opened, because the run
    // would have nothing to ask.
    if (sources.isEmpty()) {
        err << LookupService::noSourceText() << Qt::endl;
        return Failure;
    }
    WritableBase target(line.positional().first());
    if (const int refused = target.open(err); refused != Success)
        return refused;
    BaseState &base = target.base();
    // The result is a list of indices into base.books. When it is empty, nothing is looked up and
    // nothing is saved.
    const QList<int> waiting = BookFill::booksAwaitingFilling(base.books);
    if (waiting.isEmpty()) {
        out << "Žádná kniha nečeká na doplnění podle ISBN." << Qt::endl;
        return Success;
    }

    IsbnFillRun run(base);
    IsbnFillRun::Summary summary;
    QEventLoop loop;
    QObject::connect(&run, &IsbnFillRun::progress, &loop, [&err](int done, int total, const QString &isbn) {
        if (!isbn.isEmpty())
            err << "[" << done + 1 << "/" << total << "] " << isbn << Qt::endl;
    });
    QObject::connect(&run, &IsbnFillRun::finished, &loop, [&](const IsbnFillRun::Summary &result) {
        summary = result;
        loop.quit();
    });
    run.start(waiting, sources);
    loop.exec();
    out << IsbnFillRun::summaryText(summary) << Qt::endl;
    // When nothing was filled, the base is not saved. The exit code is Failure only if some
    // lookups failed.
    if (summary.filled == 0)
        return summary.failed.isEmpty() ? Success : Failure;

    // The save keeps backups as --keep asks, and its result is the exit code.
    return target.save(*keeping, out, err);
}
