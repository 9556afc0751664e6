#pragma once

#include "core/storage/RecordFiles.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class frmAkce;
class QWidget;

// The one progress mechanism of every long operation (loading, saving, the
// author index, the filter fill, exports, import, the debug fill): it owns
// the progress window while the operation runs and lets the event loop
// repaint at most every ~30 ms. User input stays queued meanwhile, so no
// command can start in the middle of a write; it is handled once the
// operation has returned.
class ProgressReporter {
public:
    static constexpr int PumpIntervalMs = 30;

    ProgressReporter();
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter &) = delete;
    ProgressReporter &operator=(const ProgressReporter &) = delete;

    // Milliseconds on a steadily rising clock; tests set the time themselves.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Parent of the progress window (the main window), so it stays above it.
    void setParentWindow(QWidget *parent);

    // Shows the window with the action text and an empty bar. An operation
    // started inside another (the author index inside an update) takes the
    // same window over; it is discarded when the outermost one ends.
    void begin(const QString &action);
    // 100 × done ÷ total; also lets the event loop run when it is due.
    void setValue(double percent);
    // Lets the event loop run when it is due, without moving the bar.
    void pump();
    // Ends the innermost operation; after the outermost the window is
    // discarded and the next begin() starts with a fresh one.
    void end();

    // Discards the window whatever runs (the program is ending).
    void closeAll();

    bool isActive() const;
    frmAkce *window() const;

    // setValue() as the core's progress callback.
    ProgressFn progressFn();

    // Processes pending events except user input, unconditionally.
    static void processNonInputEvents();

    // begin() on construction, end() on destruction.
    class Scope {
    public:
        Scope(ProgressReporter &reporter, const QString &action) : m_reporter(reporter) { reporter.begin(action); }
        ~Scope() { m_reporter.end(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        ProgressReporter &m_reporter;
    };

private:
    void discardWindow();
    qint64 now() const;

    QPointer<QWidget> m_parent;
    // A child of the main window, which may be discarded first.
    QPointer<frmAkce> m_window;
    QElapsedTimer m_monotonic;
    Clock m_clock;
    qint64 m_lastPump = -1; // none since begin()
    int m_depth = 0;
};
