#pragma once

#include "core/storage/AtomicFile.h"

#include <QString>

class ShellServices;

// The window half of saving the open base: the progress window, and Retry
// or Cancel when a write fails. The files are written by the core's
// WholeBaseSave, as the command line writes them.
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
