#pragma once

#include <QString>

#include <functional>
#include <memory>

struct AppState;
class BookListOperations;
class BookWindowOperations;
class DialogService;
class EditHistory;
class FrameOperations;
class LoanBook;
class ProgressReporter;
class SettingsStore;
class ToolWindows;
class WriterWindowOperations;

// What the base commands and every window work with: the open base and its
// flags, the dialogs, the settings, the progress window, the tool-window
// frame, the loans and the operations that reach the other windows. The base commands
// (opening, saving, the session's settings) see only this; Shell adds them.
class ShellServices {
public:
    ShellServices(AppState &state, DialogService &dialogs, SettingsStore &settings);
    ~ShellServices();
    ShellServices(const ShellServices &) = delete;
    ShellServices &operator=(const ShellServices &) = delete;

    AppState &state() { return m_state; }
    DialogService &dialogs() { return m_dialogs; }
    SettingsStore &settings() { return m_settings; }
    ProgressReporter &progress() { return *m_progress; }
    ToolWindows &windows() { return *m_windows; }
    // The operations by which one window reaches another, one interface a
    // role, so that a window depends only on the ones it uses. Set by the
    // program's windows (ProgramWindows) for as long as they live.
    BookListOperations &bookList();
    BookWindowOperations &bookWindow();
    WriterWindowOperations &writerWindow();
    FrameOperations &frame();
    void setOperations(BookListOperations *bookList, BookWindowOperations *bookWindow,
                       WriterWindowOperations *writerWindow, FrameOperations *frame);
    // The loans of the open base, read when it opens and written with its saves.
    LoanBook &loans() { return *m_loans; }
    // The undo history of the open base, which also keeps BaseModified.
    EditHistory &history() { return *m_history; }

    // Ends the program after a failure it cannot go on from: the main window
    // runs its closing steps and closes. Without a main window (a test of
    // the windows alone) it is only recorded.
    void endProgram();
    bool programEnded() const { return m_ended; }
    void setEndProgramHandler(std::function<void()> handler) { m_endHandler = std::move(handler); }

    // Opens a base folder as the main bar's "Otevřít" does (the changes of
    // the open base offered for saving first), for a window that has just
    // made the base. False when nothing was opened, and always without a
    // main window (a test of the windows alone).
    bool openBaseFolder(const QString &folder) { return m_openHandler && m_openHandler(folder); }
    bool canOpenBaseFolders() const { return bool(m_openHandler); }
    void setOpenBaseHandler(std::function<bool(const QString &)> handler) { m_openHandler = std::move(handler); }

protected:
    // The windows go before anything they may still refer to.
    void discardWindows();

private:
    AppState &m_state;
    DialogService &m_dialogs;
    SettingsStore &m_settings;
    std::unique_ptr<ProgressReporter> m_progress;
    std::unique_ptr<ToolWindows> m_windows;
    std::unique_ptr<LoanBook> m_loans;
    std::unique_ptr<EditHistory> m_history;
    BookListOperations *m_bookList = nullptr;
    BookWindowOperations *m_bookWindow = nullptr;
    WriterWindowOperations *m_writerWindow = nullptr;
    FrameOperations *m_frame = nullptr;
    std::function<void()> m_endHandler;
    std::function<bool(const QString &)> m_openHandler;
    bool m_ended = false;
};
