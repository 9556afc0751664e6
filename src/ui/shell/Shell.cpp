#include "ui/shell/Shell.h"

#include "ui/shell/BaseOpener.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/SessionSettings.h"

Shell::Shell(AppState &state, DialogService &dialogs, SettingsStore &settings)
    : ShellServices(state, dialogs, settings), m_opener(std::make_unique<BaseOpener>(*this)),
      m_saver(std::make_unique<BaseSaver>(*this)), m_session(std::make_unique<SessionSettings>(*this))
{
}

Shell::~Shell()
{
    // The windows go first: they may still refer to the progress window.
    discardWindows();
}
