/*
 * Fetches covers, in the same flow as the ISBN fill. start requires an open, writable base and at
 * least one book from CoverFillRun::booksWithoutCover. The run window then follows CoverFillRun's
 * progress and records its change at the end.
 */
#include "ui/books/frmDoplnitObalky.h"

#include "core/storage/AppState.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

frmDoplnitObalky::frmDoplnitObalky(Shell &shell, QWidget *parent)
    : BookRunWindow(shell, QStringLiteral("frmDoplnitObalky"), QStringLiteral("Doplnit obálky"), parent),
      m_run(new CoverFillRun(shell.state().base, this))
{
    connect(m_run, &CoverFillRun::progress, this, [this](int done, int total, const QString &isbn) {
        // done counts from zero, so done 2 of 10 reads "3 z 10".
        showStep(done, total, QStringLiteral("Hledám obálku ISBN %1 (%2 z %3)…").arg(isbn).arg(done + 1).arg(total));
    });
    connect(m_run, &CoverFillRun::finished, this, &frmDoplnitObalky::finished);
}

frmDoplnitObalky::~frmDoplnitObalky() = default;

void frmDoplnitObalky::start()
{
    AppState &state = m_shell.state();
    // An unopened or read-only base, or a run already going, returns without any message.
    if (!state.base.isOpen || state.base.isReadOnly() || m_run->isRunning())
        return;
    const QList<int> waiting = CoverFillRun::booksWithoutCover(state.base.books);
    if (waiting.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Žádná kniha s ISBN není bez obálky."), windowTitle(),
                                  DialogService::Icon::Information);
        return;
    }
    beginRun(int(waiting.size()), QStringLiteral("Hledám obálky pro %1 knih…").arg(waiting.size()));
    m_run->start(waiting);
}

void frmDoplnitObalky::finished(const CoverFillRun::Summary &summary)
{
    // The bar is set full, asked of asked, before the summary is shown.
    showStep(summary.asked, summary.asked, {});
    endRun(m_run->takeChange(), summary.cancelled, CoverFillRun::summaryText(summary));
}
