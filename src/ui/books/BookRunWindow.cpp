/*
 * Base window for runs over many books. Subclasses call beginRun, then showStep as the run reports
 * progress, then endRun with the change the run collected. They also supply isRunning and
 * cancelRun, which both "Storno" and closing the window use. The window is application-modal while
 * open.
 */
#include "ui/books/BookRunWindow.h"

#include "ui/shell/EditHistory.h"
#include "ui/shell/Shell.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

BookRunWindow::BookRunWindow(Shell &shell, const QString &objectName, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_shell(shell)
{
    setObjectName(objectName);
    setWindowTitle(title);
    // Application modality blocks input to every other window, so nothing edits the base between
    // two books of a run.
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
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelRun(); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

BookRunWindow::~BookRunWindow() = default;

void BookRunWindow::beginRun(int books, const QString &state)
{
    // Sealing first ends any edit in progress, so the run's change becomes a step of its own and
    // is never merged into typing that came before it.
    m_shell.history().seal();
    m_summary->clear();
    // The bar counts books; twelve books give a range of 0 to 12.
    m_bar->setRange(0, books);
    m_bar->setValue(0);
    m_state->setText(state);
    m_cancel->setEnabled(true);
    // "Zavřít" stays disabled during the run; closing by other means still goes through
    // closeEvent, which cancels.
    m_close->setEnabled(false);
    show();
    raise();
    activateWindow();
}

void BookRunWindow::showStep(int done, int total, const QString &state)
{
    // The total reported by the run replaces the one given to beginRun.
    m_bar->setMaximum(total);
    m_bar->setValue(done);
    // An empty state leaves the previous text on the state line.
    if (!state.isEmpty())
        m_state->setText(state);
}

void BookRunWindow::endRun(RecordChange &&change, bool cancelled, const QString &summary)
{
    // The change is recorded even after a cancel, with Fill as its cause.
    m_shell.history().record(std::move(change), -1, {}, EditHistory::Cause::Fill);
    m_state->setText(cancelled ? QStringLiteral("Doplňování přerušeno.") : QStringLiteral("Hotovo."));
    m_summary->setPlainText(summary);
    m_cancel->setEnabled(false);
    m_close->setEnabled(true);
    m_close->setFocus();
}

void BookRunWindow::closeEvent(QCloseEvent *event)
{
    if (isRunning())
        cancelRun();
    QWidget::closeEvent(event);
}
