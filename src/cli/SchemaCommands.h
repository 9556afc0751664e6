#pragma once

#include "cli/Command.h"

// Commands that make new bases: from a file of the older program, and the
// sample base from its source text.

class ImportTmdCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("import-tmd"); }
    QString usage() const override { return QStringLiteral("FILE DIR [--name N] [--owner O] [--items N,N,…]"); }
    QString summary() const override
    {
        return QStringLiteral("vytvoří bázi importem souboru starší verze programu (Tomarium)");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class MakeSampleCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("make-sample"); }
    QString usage() const override { return QStringLiteral("SRC DIR"); }
    QString summary() const override { return QStringLiteral("vytvoří ukázkovou bázi z jejího zdrojového textu"); }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
