#pragma once

#include "core/storage/AtomicFile.h"

#include <QString>

class ShellServices;

// Saving the open base's book and writer files with progress, asking Retry
// or Cancel when a write fails.
class BaseSaver {
public:
    explicit BaseSaver(ShellServices &shell);

    // True when both files were written (BaseModified is then clear); false
    // when no base is open or the user gave up after a failure. The backup
    // generation `spared` outlives the save's thinning (the one a restore is
    // about to put back).
    bool SaveBase(const QString &spared = {});

    // Tests make the files fail on purpose.
    void setFileFactory(AtomicFileFactory factory) { m_factory = std::move(factory); }

private:
    ShellServices &m_shell;
    AtomicFileFactory m_factory;
};
