#pragma once

#include "core/storage/RecordChange.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Shell;

// The window of a run over many books (filling them from their ISBN,
// fetching their covers): what it is doing, a bar, "Storno", and at the end
// what came of it and "Zavřít". The run's records are one step of the
// history. While it runs the other windows take no input, so no edit falls
// between two books of the run.
class BookRunWindow : public QWidget {
    Q_OBJECT

public:
    ~BookRunWindow() override;

    QPlainTextEdit *summary() const { return m_summary; }

protected:
    BookRunWindow(Shell &shell, const QString &objectName, const QString &title, QWidget *parent);

    virtual bool isRunning() const = 0;
    virtual void cancelRun() = 0;

    // Ends the edit in progress, so the run is a step of its own, and shows
    // the window for a run over `books` books.
    void beginRun(int books, const QString &state);
    void showStep(int done, int total, const QString &state);
    // Records the run's change as one step (the windows show it from its
    // announcement) and shows the summary.
    void endRun(RecordChange &&change, bool cancelled, const QString &summary);

    // Closing while the run goes stops it, as "Storno" does.
    void closeEvent(QCloseEvent *event) override;

    Shell &m_shell;

private:
    QLabel *m_state = nullptr;
    QProgressBar *m_bar = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
};
