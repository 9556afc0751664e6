#include "ui/books/frmDoplnitObalky.h"

#include "core/storage/AppState.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/Shell.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmDoplnitObalky::frmDoplnitObalky(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_shell(shell), m_run(new CoverFillRun(shell.state().base, this))
{
    setObjectName(QStringLiteral("frmDoplnitObalky"));
    setWindowTitle(QStringLiteral("Doplnit obálky"));
    setWindowModality(Qt::ApplicationModal);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblStav"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prgPrubeh"));
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("txtSouhrn"));
    m_summary->setReadOnly(true);
    m_cancel = new QPushButton(QStringLiteral("Storno"), this);
    m_cancel->setObjectName(QStringLiteral("cmdStorno"));
    m_close = new QPushButton(QStringLiteral("Zavřít"), this);
    m_close->setObjectName(QStringLiteral("cmdZavrit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(m_bar);
    layout->addWidget(m_summary, 1);
    layout->addLayout(buttons);
    resize(480, 300);
    connect(m_cancel, &QPushButton::clicked, m_run, &CoverFillRun::cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_run, &CoverFillRun::progress, this, &frmDoplnitObalky::showProgress);
    connect(m_run, &CoverFillRun::finished, this, &frmDoplnitObalky::finished);
}

frmDoplnitObalky::~frmDoplnitObalky() = default;

void frmDoplnitObalky::start()
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen || state.base.isReadOnly() || m_run->isRunning())
        return;
    const QList<int> waiting = CoverFillRun::booksWithoutCover(state.base.books);
    if (waiting.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Žádná kniha s ISBN není bez obálky."), windowTitle(),
                                  DialogService::Icon::Information);
        return;
    }
    // The edit in progress ends here, so the covers are a step of their own.
    m_shell.history().seal();
    m_summary->clear();
    m_bar->setRange(0, int(waiting.size()));
    m_bar->setValue(0);
    m_state->setText(QStringLiteral("Hledám obálky pro %1 knih…").arg(waiting.size()));
    m_cancel->setEnabled(true);
    m_close->setEnabled(false);
    show();
    raise();
    activateWindow();
    m_run->start(waiting);
}

void frmDoplnitObalky::closeEvent(QCloseEvent *event)
{
    if (m_run->isRunning())
        m_run->cancel();
    QWidget::closeEvent(event);
}

void frmDoplnitObalky::showProgress(int done, int total, const QString &isbn)
{
    m_bar->setMaximum(total);
    m_bar->setValue(done);
    m_state->setText(QStringLiteral("Hledám obálku ISBN %1 (%2 z %3)…").arg(isbn).arg(done + 1).arg(total));
}

void frmDoplnitObalky::finished(const CoverFillRun::Summary &summary)
{
    // The covers are one step; the windows show them from its announcement.
    m_shell.history().record(m_run->takeChange(), -1, {}, EditHistory::Cause::Fill);
    m_bar->setValue(summary.asked);
    m_state->setText(summary.cancelled ? QStringLiteral("Doplňování přerušeno.") : QStringLiteral("Hotovo."));
    m_summary->setPlainText(CoverFillRun::summaryText(summary));
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setFocus();
}
