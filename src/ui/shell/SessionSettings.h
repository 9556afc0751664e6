#pragma once

class ShellServices;

// The options, the default base and the places of the book list, the book
// window, the writer window and the loans window in the settings store: applied at start-up,
// written at the end and on every OK of the options dialog.
class SessionSettings {
public:
    explicit SessionSettings(ShellServices &shell);

    // Reads the options; places the three windows when the options ask for
    // it, and shows them as they were when a base is open.
    void LoadSettings();
    // Writes everything with the current values, whatever the options say.
    void SaveSettings();

private:
    // The loans window's place, kept only once it had one.
    void loadLoansPlace();
    void saveLoansPlace();

    ShellServices &m_shell;
};
