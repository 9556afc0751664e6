#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// One command of the command-line companion. Output goes to injectable
// streams so the commands are tested in-process.
class Command {
public:
    enum Exit { Success = 0, Failure = 1, UsageError = 2 };

    virtual ~Command() = default;
    virtual QString name() const = 0;
    virtual QString usage() const = 0;   // the arguments, after the name
    virtual QString summary() const = 0; // one line for the help
    // Commands that lay out text (the PDF) need the fonts of a GUI
    // application; the others run without one.
    virtual bool needsFonts() const { return false; }
    virtual int execute(const QStringList &args, QTextStream &out, QTextStream &err) = 0;
};
