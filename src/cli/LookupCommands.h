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
