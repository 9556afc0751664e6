#pragma once

#include "cli/Commands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs the command-line program in this process, as `svazkovna-cli <args>`,
// and keeps what it printed. Tests using it link svazkovna_cli_commands.
namespace CliRunner {

struct Run {
    int code;
    QString out;
    QString err;
};

inline Run run(const QStringList &args)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = runCommandLine(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

} // namespace CliRunner
