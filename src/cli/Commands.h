#pragma once

#include "cli/Command.h"

#include <memory>
#include <vector>

// Every command of svazkovna-cli, in the order the help lists them.
std::vector<std::unique_ptr<Command>> allCommands();

// Runs one command line (without the program name); the exit code.
int runCommandLine(const QStringList &args, QTextStream &out, QTextStream &err);
