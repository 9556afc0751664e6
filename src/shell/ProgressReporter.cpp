/*
 * Shows one progress window shared by nested begin and end pairs. The first begin makes it, each
 * begin resets its text and bar, and only the outermost end or closeAll deletes it. Progress
 * updates pump non-input events at most once per PumpIntervalMs, so the window repaints while user
 * input waits.
 */
#include "shell/ProgressReporter.h"

#include "shell/frmAkce.h"

#include <QCoreApplication>
#include <QEventLoop>

ProgressReporter::ProgressReporter() = default;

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
    m_sincePump.start();
}

void ProgressReporter::setValue(double percent)
{
    if (m_window)
        m_window->setProgress(percent);
    pump();
}

void ProgressReporter::pump()
{
    // An invalid timer, as after the window is discarded, lets the next call pump at once.
    if (m_sincePump.isValid() && m_sincePump.elapsed() < PumpIntervalMs)
        return;
    processNonInputEvents();
    m_sincePump.start();
}

void ProgressReporter::end()
{
    // An end without a matching begin leaves the depth at zero rather than going negative.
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
    m_sincePump.invalidate();
}

ProgressFn ProgressReporter::progressFn()
{
    // The function holds this reporter and must not be called after the reporter is destroyed.
    return [this](double percent) { setValue(percent); };
}

void ProgressReporter::processNonInputEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
