/*
 * Keeps one progress window that nested operations share, counted by a depth, and lets the event
 * loop run without user input at most every PumpIntervalMs milliseconds. begin() makes or reuses
 * the window, setValue() and pump() move the bar and pump when due, and end() or closeAll()
 * discard the window once the depth reaches zero. Time comes from the clock a test sets, or else
 * from a monotonic timer started on construction.
 */
#include "ui/shell/ProgressReporter.h"

#include "ui/shell/frmAkce.h"

#include <QCoreApplication>
#include <QEventLoop>

ProgressReporter::ProgressReporter()
{
    m_monotonic.start();
}

qint64 ProgressReporter::now() const
{
    return m_clock ? m_clock() : m_monotonic.elapsed();
}

ProgressReporter::~ProgressReporter()
{
    closeAll();
}

void ProgressReporter::setParentWindow(QWidget *parent)
{
    m_parent = parent;
}

bool ProgressReporter::isActive() const
{
    return !m_window.isNull();
}

frmAkce *ProgressReporter::window() const
{
    return m_window.data();
}

void ProgressReporter::begin(const QString &action)
{
    ++m_depth;
    if (!m_window) {
        m_window = new frmAkce(m_parent);
        m_window->show();
    }
    m_window->setAction(action);
    m_window->setProgress(0);
    processNonInputEvents();
    m_lastPump = now();
}

void ProgressReporter::setValue(double percent)
{
    if (m_window)
        m_window->setProgress(percent);
    pump();
}

void ProgressReporter::pump()
{
    const qint64 time = now();
    // A -1 (no pump since the window was discarded) always pumps. For example, with the last pump
    // at 100, a call at 120 returns (20 < 30) and a call at 131 pumps.
    if (m_lastPump >= 0 && time - m_lastPump < PumpIntervalMs)
        return;
    processNonInputEvents();
    m_lastPump = time;
}

void ProgressReporter::end()
{
    if (m_depth > 0)
        --m_depth;
    if (m_depth > 0)
        return;
    discardWindow();
}

void ProgressReporter::closeAll()
{
    m_depth = 0;
    discardWindow();
}

void ProgressReporter::discardWindow()
{
    delete m_window.data();
    m_window = nullptr;
    m_lastPump = -1;
}

ProgressFn ProgressReporter::progressFn()
{
    return [this](double percent) { setValue(percent); };
}

void ProgressReporter::processNonInputEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
