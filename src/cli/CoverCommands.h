#pragma once

#include "cli/Command.h"

// Fetches front covers from the net for the books of a base that have an
// ISBN and no cover, and saves the base when any came.
class CoversCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("covers"); }
    QString usage() const override { return QStringLiteral("SLOŽKA [--keep N]"); }
    QString summary() const override
    {
        return QStringLiteral("doplní obálky knihám s ISBN a bez obálky ze služby Open Library a bázi uloží; "
                              "potřebuje připojení k síti");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
