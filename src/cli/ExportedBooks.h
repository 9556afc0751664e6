#pragma once

#include "core/storage/BaseState.h"

#include <QStringList>
#include <QTextStream>
#include <QVector>

class Command;
class CommandLine;

// What every export command writes, chosen the way the filter centre would
// after "Nový seznam": the books of all authors or of one (--author),
// narrowed by a search (--search with --in), sorted by one item (--sort),
// in the columns of --items or else the base's visible items.
namespace ExportedBooks {

// The value options the selection reads; a command adds its own.
QStringList options();

struct Selection {
    QVector<int> records; // in the sorted order
    QVector<int> items;   // the columns, an item may stand twice
};

// Checks the selection options of `line`, opens the base in its first
// positional argument into `base` and chooses the books. Command::Success
// with `selection` filled, or the exit code after a Czech message on `err`.
int select(const Command &command, const CommandLine &line, BaseState &base, Selection *selection,
           QTextStream &err);

} // namespace ExportedBooks
