#pragma once

#include <QString>

class Shell;

// The new-base wizard's import step: asks for the older program's base
// file, converts it into the new base's book file under the progress window
// and says why when it cannot.
class OlderBaseImport final {
public:
    enum class Result {
        Imported, // the wizard goes on with its items file
        Stopped,  // no file chosen, or the file was refused; the wizard stays open
        Ended,    // the file is too old: the program ends
    };

    explicit OlderBaseImport(Shell &shell) : m_shell(shell) {}

    // `baseFolder` is the new base's folder, whose header is already written.
    Result run(const QString &baseFolder);

    // Records converted by the last run.
    int records() const { return m_records; }

private:
    Shell &m_shell;
    int m_records = 0;
};
