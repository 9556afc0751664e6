#include "ui/books/frmDoplnitIsbn.h"

#include "core/lookup/BookFill.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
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

frmDoplnitIsbn::frmDoplnitIsbn(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_shell(shell), m_run(new IsbnFillRun(shell.state().base, this))
{
    setObjectName(QStringLiteral("frmDoplnitIsbn"));
    setWindowTitle(QStringLiteral("Doplnit knihy z ISBN"));
    setWindowModality(Qt::ApplicationModal);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblStav"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("prgPrubeh"));
    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("txtSouhrn"));
    m_summary->setReadOnly(true);
    m_cancel = new QPushButton(QStringLiteral("&Storno"), this);
    m_cancel->setObjectName(QStringLiteral("cmdStorno"));
    m_close = new QPushButton(QStringLiteral("&Zavřít"), this);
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
    connect(m_cancel, &QPushButton::clicked, m_run, &IsbnFillRun::cancel);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_run, &IsbnFillRun::progress, this, &frmDoplnitIsbn::showProgress);
    connect(m_run, &IsbnFillRun::finished, this, &frmDoplnitIsbn::finished);
}

frmDoplnitIsbn::~frmDoplnitIsbn() = default;

void frmDoplnitIsbn::start()
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen || m_run->isRunning())
        return;
    const QList<int> waiting = BookFill::booksAwaitingFilling(state.base.books);
    if (waiting.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Žádná kniha nečeká na doplnění podle ISBN (kniha jen s ISBN, bez "
                                                 "názvu)."),
                                  windowTitle(), DialogService::Icon::Information);
        return;
    }
    const QList<LookupSource> sources = LookupSources::chosen(LookupSources::load(m_shell.settings()));
    if (sources.isEmpty()) {
        m_shell.dialogs().message(LookupService::noSourceText(), windowTitle(), DialogService::Icon::Information);
        return;
    }
    // The edit in progress ends here, so the fill is a step of its own.
    m_shell.history().seal();
    m_summary->clear();
    m_bar->setRange(0, int(waiting.size()));
    m_bar->setValue(0);
    m_state->setText(QStringLiteral("Doplňuji %1 knih…").arg(waiting.size()));
    m_cancel->setEnabled(true);
    m_close->setEnabled(false);
    show();
    raise();
    activateWindow();
    m_run->start(waiting, sources);
}

void frmDoplnitIsbn::closeEvent(QCloseEvent *event)
{
    if (m_run->isRunning())
        m_run->cancel();
    QWidget::closeEvent(event);
}

void frmDoplnitIsbn::showProgress(int done, int total, const QString &isbn)
{
    m_bar->setMaximum(total);
    m_bar->setValue(done);
    if (!isbn.isEmpty())
        m_state->setText(QStringLiteral("Hledám ISBN %1 (%2 z %3)…").arg(isbn).arg(done + 1).arg(total));
}

void frmDoplnitIsbn::finished(const IsbnFillRun::Summary &summary)
{
    // The filled books are one step; the windows show them from its announcement.
    m_shell.history().record(m_run->takeChange(), -1, {}, EditHistory::Cause::Fill);
    m_state->setText(summary.cancelled ? QStringLiteral("Doplňování přerušeno.") : QStringLiteral("Hotovo."));
    m_summary->setPlainText(IsbnFillRun::summaryText(summary));
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setFocus();
}
