/*
 * Window that fills, from their ISBN, the books waiting for it. start requires an open base, at
 * least one waiting book and an enabled source; only then does it open the run window and start
 * IsbnFillRun on the base. The run's progress drives the bar and the state line, and its finish
 * hands the collected change to endRun as one step.
 */
#include "ui/books/frmDoplnitIsbn.h"

#include "core/lookup/BookFill.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

frmDoplnitIsbn::frmDoplnitIsbn(Shell &shell, QWidget *parent)
    : BookRunWindow(shell, QStringLiteral("frmDoplnitIsbn"), QStringLiteral("Doplnit knihy z ISBN"), parent),
      m_run(new IsbnFillRun(shell.state().base, this))
{
    connect(m_run, &IsbnFillRun::progress, this, [this](int done, int total, const QString &isbn) {
        // An empty ISBN leaves the state line as it was. Otherwise done counts from zero, so done
        // 0 of 5 reads "1 z 5".
        showStep(done, total,
                 isbn.isEmpty() ? QString()
                                : QStringLiteral("Hledám ISBN %1 (%2 z %3)…").arg(isbn).arg(done + 1).arg(total));
    });
    connect(m_run, &IsbnFillRun::finished, this, &frmDoplnitIsbn::finished);
}

frmDoplnitIsbn::~frmDoplnitIsbn() = default;

void frmDoplnitIsbn::start()
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen || m_run->isRunning())
        return;
    // The waiting books are chosen before the run starts and passed to it as record indexes.
    const QList<int> waiting = BookFill::booksAwaitingFilling(state.base.books);
    if (waiting.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Žádná kniha nečeká na doplnění podle ISBN (kniha jen s ISBN, bez "
                                                 "názvu)."),
                                  windowTitle(), DialogService::Icon::Information);
        return;
    }
    // The sources are read from the settings at each start; with none enabled, no run begins.
    const QList<LookupSource> sources = LookupSources::chosen(LookupSources::load(m_shell.settings()));
    if (sources.isEmpty()) {
        m_shell.dialogs().message(LookupService::noSourceText(), windowTitle(), DialogService::Icon::Information);
        return;
    }
    beginRun(int(waiting.size()), QStringLiteral("Doplňuji %1 knih…").arg(waiting.size()));
    m_run->start(waiting, sources);
}

void frmDoplnitIsbn::finished(const IsbnFillRun::Summary &summary)
{
    // takeChange hands over the run's change, which endRun records even when the run was
    // cancelled.
    endRun(m_run->takeChange(), summary.cancelled, IsbnFillRun::summaryText(summary));
}
