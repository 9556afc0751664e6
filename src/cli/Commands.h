#pragma once

#include "cli/Command.h"

#include <memory>
#include <vector>

// Every command of svazkovna-cli, in the order the help lists them.
std::vector<std::unique_ptr<Command>> allCommands();

// Runs one command line (without the program name); the exit code.
int runCommandLine(const QStringList &args, QTextStream &out, QTextStream &err);

// Whether the command line's command lays out text and so needs a GUI
// application (its fonts) rather than a bare core application.
bool commandNeedsFonts(const QStringList &args);
