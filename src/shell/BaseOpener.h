#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class Shell;

// Opening a base: the core reads the files, then the windows are refreshed
// through their named operations in a fixed order (the book and writer
// lists, ApplyVisibleItems, LoadDropLists, MakeAuthorIndex). Start-up with
// the default base, the open command, revert and the new-base wizard all
// come here.
class BaseOpener final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Opened, Refused, Damaged };

    explicit BaseOpener(Shell &shell);
    ~BaseOpener() override;

    // Opens the base in BaseState.folder, which the caller has set. A
    // refused version leaves no base open and the records as they were; a
    // damaged base shows its message and ends the program.
    Outcome OpenBase();
    // Loads both record files and fills the book and writer lists; false
    // when a file cannot be read.
    bool ReadBaseFiles();

    // The remembered drop-down lists of the open base's memo file.
    void LoadDropLists();
    void SaveDropLists();

    // Quarter seconds the last open took, and the text the debug window shows.
    int loadTicks() const { return m_loadTicks; }
    QString loadTimeText() const;

Q_SIGNALS:
    void loadTimed(const QString &text);

private:
    void refuse();
    void damaged();

    Shell &m_shell;
    QElapsedTimer m_stopwatch;
    int m_loadTicks = -1;
};
