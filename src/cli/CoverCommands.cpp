/*
 * Runs the "covers" command. It parses the folder and --keep, opens the base for writing and lists
 * the books waiting for a cover. It then drives the asynchronous CoverFillRun inside a local event
 * loop that blocks until its finished signal, and saves the base only when at least one cover was
 * added.
 */
#include "cli/CoverCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/WritableBase.h"
#include "core/lookup/CoverFillRun.h"

#include <QEventLoop>

int CoversCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {KeepOption}, {});
    if (!line.isValid() || line.positional().size() != 1)
        return usageError(*this, line.error(), err);
    const std::optional<BackupKeeping> keeping = backupKeeping(*this, line, err);
    // A bad --keep is rejected before the base is opened or locked.
    if (!keeping)
        return UsageError;
    WritableBase target(line.positional().first());
    if (const int refused = target.open(err); refused != Success)
        return refused;
    BaseState &base = target.base();
    const QList<int> waiting = CoverFillRun::booksWithoutCover(base.books);
    if (waiting.isEmpty()) {
        out << "Žádná kniha s ISBN není bez obálky." << Qt::endl;
        return Success;
    }

    CoverFillRun run(base);
    CoverFillRun::Summary summary;
    QEventLoop loop;
    // Progress goes to err, so out carries only the summary. done is shown as done + 1, so the
    // first book reads [1/N].
    QObject::connect(&run, &CoverFillRun::progress, &loop, [&err](int done, int total, const QString &isbn) {
        err << "[" << done + 1 << "/" << total << "] " << isbn << Qt::endl;
    });
    QObject::connect(&run, &CoverFillRun::finished, &loop, [&](const CoverFillRun::Summary &result) {
        summary = result;
        loop.quit();
    });
    run.start(waiting);
    loop.exec();
    out << CoverFillRun::summaryText(summary) << Qt::endl;
    // With no cover added nothing is saved; the exit code is Failure only when some fetch failed,
    // so a run where no cover was found still succeeds.
    if (summary.added == 0)
        return summary.failed.isEmpty() ? Success : Failure;
    return target.save(*keeping, out, err);
}
