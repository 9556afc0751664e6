#pragma once

#include "core/lookup/IsbnFillRun.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Shell;

// "Doplnit knihy z ISBN": fills every book that holds only its ISBN from the
// lookup sources, showing how far it got, with "Storno", and at the end what
// was filled and what was not. The whole fill is one step of the history.
// While it runs the other windows take no input, so no edit falls between
// two filled books.
class frmDoplnitIsbn final : public QWidget {
    Q_OBJECT

public:
    explicit frmDoplnitIsbn(Shell &shell, QWidget *parent = nullptr);
    ~frmDoplnitIsbn() override;

    // Starts filling the books that wait for it; tells the user when none does.
    void start();
    IsbnFillRun &run() { return *m_run; }
    QPlainTextEdit *summary() const { return m_summary; }

protected:
    // Closing while the fill runs stops it, as "Storno" does.
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress(int done, int total, const QString &isbn);
    void finished(const IsbnFillRun::Summary &summary);

    Shell &m_shell;
    IsbnFillRun *m_run = nullptr;
    QLabel *m_state = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
