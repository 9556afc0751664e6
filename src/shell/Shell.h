#pragma once

#include <functional>
#include <memory>

struct AppState;
class BaseOpener;
class BaseSaver;
class DialogService;
class ProgressReporter;
class SessionSettings;
class SettingsStore;
class ToolWindows;
class WindowOperations;

// What every window of the program works with: the open base and its flags,
// the dialogs, the settings, the progress window, the tool-window frame, the
// base commands and the operations that reach the other windows. One per
// program run (one per test), handed to each window.
class Shell {
public:
    Shell(AppState &state, DialogService &dialogs, SettingsStore &settings);
    ~Shell();
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    AppState &state() { return m_state; }
    DialogService &dialogs() { return m_dialogs; }
    SettingsStore &settings() { return m_settings; }
    ProgressReporter &progress() { return *m_progress; }
    ToolWindows &windows() { return *m_windows; }
    BaseOpener &opener() { return *m_opener; }
    BaseSaver &saver() { return *m_saver; }
    SessionSettings &session() { return *m_session; }
    // Set by the program's windows (ProgramWindows) for as long as they live.
    WindowOperations &operations();
    void setOperations(WindowOperations *operations) { m_operations = operations; }

    // Ends the program after a failure it cannot go on from: the main window
    // runs its closing steps and closes. Without a main window (a test of
    // the windows alone) it is only recorded.
    void endProgram();
    bool programEnded() const { return m_ended; }
    void setEndProgramHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

private:
    AppState &m_state;
    DialogService &m_dialogs;
    SettingsStore &m_settings;
    std::unique_ptr<ProgressReporter> m_progress;
    std::unique_ptr<ToolWindows> m_windows;
    std::unique_ptr<BaseOpener> m_opener;
    std::unique_ptr<BaseSaver> m_saver;
    std::unique_ptr<SessionSettings> m_session;
    WindowOperations *m_operations = nullptr;
    std::function<void()> m_endHandler;
    bool m_ended = false;
};
