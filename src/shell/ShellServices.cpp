/*
 * Owns the shell's shared services: the progress reporter, tool windows, loan book and edit
 * history are made once here, while the state, dialogs and settings are only referenced.
 */
#include "shell/ShellServices.h"

#include "loans/LoanBook.h"
#include "shell/EditHistory.h"
#include "shell/ProgressReporter.h"
#include "shell/ToolWindows.h"
#include "shell/WindowOperations.h"

#include <QtGlobal>

ShellServices::ShellServices(AppState &state, DialogService &dialogs, SettingsStore &settings)
    : m_state(state), m_dialogs(dialogs), m_settings(settings), m_progress(std::make_unique<ProgressReporter>()),
      m_windows(std::make_unique<ToolWindows>()), m_loans(std::make_unique<LoanBook>()),
      m_history(std::make_unique<EditHistory>(state, [this] { return m_operations; }))
{
}

ShellServices::~ShellServices()
{
    discardWindows();
}

void ShellServices::discardWindows()
{
    m_windows.reset();
}

void ShellServices::endProgram()
{
    // A second call returns at once, so the end handler runs at most once.
    if (m_ended)
        return;
    m_ended = true;
    if (m_endHandler)
        m_endHandler();
}

WindowOperations &ShellServices::operations()
{
    // Every window is made by the program's windows, which set this first.
    Q_ASSERT(m_operations);
    return *m_operations;
}
