#include "shell/Shell.h"

#include "shell/BaseOpener.h"
#include "shell/BaseSaver.h"
#include "shell/ProgressReporter.h"
#include "shell/SessionSettings.h"
#include "shell/ToolWindows.h"
#include "shell/WindowOperations.h"

#include <QtGlobal>

Shell::Shell(AppState &state, DialogService &dialogs, SettingsStore &settings)
    : m_state(state), m_dialogs(dialogs), m_settings(settings), m_progress(std::make_unique<ProgressReporter>()),
      m_windows(std::make_unique<ToolWindows>()), m_opener(std::make_unique<BaseOpener>(*this)),
      m_saver(std::make_unique<BaseSaver>(*this)), m_session(std::make_unique<SessionSettings>(*this))
{
}

Shell::~Shell()
{
    // The windows go first: they may still refer to the progress window.
    m_windows.reset();
}

void Shell::endProgram()
{
    if (m_ended)
        return;
    m_ended = true;
    if (m_endHandler)
        m_endHandler();
}

WindowOperations &Shell::operations()
{
    // Every window is made by the program's windows, which set this first.
    Q_ASSERT(m_operations);
    return *m_operations;
}
