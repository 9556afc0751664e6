#pragma once

#include "core/lookup/CoverFillRun.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Shell;

// "Doplnit obálky": fetches front covers from the net for every book with an
// ISBN and no cover, showing how far it got, with "Storno", and at the end
// what came and what did not. The covers are one step of the history; a
// cancelled run adds none. While it runs the other windows take no input.
class frmDoplnitObalky final : public QWidget {
    Q_OBJECT

public:
    explicit frmDoplnitObalky(Shell &shell, QWidget *parent = nullptr);
    ~frmDoplnitObalky() override;

    // Starts fetching; tells the user when no book waits for a cover.
    void start();
    CoverFillRun &run() { return *m_run; }
    QPlainTextEdit *summary() const { return m_summary; }

protected:
    // Closing while the run goes stops it, as "Storno" does.
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress(int done, int total, const QString &isbn);
    void finished(const CoverFillRun::Summary &summary);

    Shell &m_shell;
    CoverFillRun *m_run = nullptr;
    QLabel *m_state = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
