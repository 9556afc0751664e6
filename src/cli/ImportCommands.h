#pragma once

#include "cli/Command.h"

// Brings books in from a CSV/TSV table, a Tellico collection or a MARC file:
// into the base in the folder, or into a new base with every item visible
// when the folder holds none.
class ImportCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("import"); }
    QString usage() const override
    {
        return QStringLiteral("SOUBOR SLOŽKA [--format csv|tellico|marc] [--map HLAVIČKA=POLOŽKA,…] "
                              "[--duplicates skip|add] [--dry-run] [--keep N]");
    }
    QString summary() const override
    {
        return QStringLiteral("přidá do báze knihy ze souboru CSV, sbírky Tellico nebo záznamů MARC; bez báze ve "
                              "složce založí novou se všemi položkami");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
