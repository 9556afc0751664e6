#pragma once

#include "ui/shell/ShellServices.h"

#include <memory>

class BaseOpener;
class BaseSaver;
class SessionSettings;

// What every window of the program works with: the services (the open base
// and its flags, the dialogs, the settings, the progress window, the
// tool-window frame, the operations that reach the other windows) and the
// base commands. One per program run (one per test), handed to each window.
class Shell : public ShellServices {
public:
    Shell(AppState &state, DialogService &dialogs, SettingsStore &settings);
    ~Shell();

    BaseOpener &opener() { return *m_opener; }
    BaseSaver &saver() { return *m_saver; }
    SessionSettings &session() { return *m_session; }

private:
    std::unique_ptr<BaseOpener> m_opener;
    std::unique_ptr<BaseSaver> m_saver;
    std::unique_ptr<SessionSettings> m_session;
};
