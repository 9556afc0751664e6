#pragma once

#include "cli/Command.h"

// Looks a book up by its ISBN in the sources of the settings store.
class LookupCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("lookup"); }
    QString usage() const override { return QStringLiteral("ISBN [--source JMÉNO]"); }
    QString summary() const override
    {
        return QStringLiteral("vyhledá knihu podle ISBN v zapnutých zdrojích (nebo v jednom zdroji) a vypíše "
                              "její položky; potřebuje připojení k síti");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

// Fills the books of a base that wait for it (an ISBN and no title) from the
// sources of the settings store, and saves the base when any was filled.
class FillCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("fill"); }
    QString usage() const override { return QStringLiteral("SLOŽKA [--source JMÉNO] [--keep N]"); }
    QString summary() const override
    {
        return QStringLiteral("doplní knihy, které mají jen ISBN (načtené bez připojení), ze zapnutých zdrojů a "
                              "bázi uloží; potřebuje připojení k síti");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
