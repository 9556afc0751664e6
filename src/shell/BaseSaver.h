#pragma once

#include "storage/AtomicFile.h"

class SettingsStore;
class ShellServices;

// Saving the open base's book and writer files with progress, asking Retry
// or Cancel when a write fails.
class BaseSaver {
public:
    explicit BaseSaver(ShellServices &shell);

    // True when both files were written (BaseModified is then clear); false
    // when no base is open or the user gave up after a failure.
    bool SaveBase();

    // How many backup generations a save keeps, as the options set it.
    static int keptGenerations(const SettingsStore &settings);

    // Tests make the files fail on purpose.
    void setFileFactory(AtomicFileFactory factory) { m_factory = std::move(factory); }

private:
    ShellServices &m_shell;
    AtomicFileFactory m_factory;
};
