/*
 * Declares the two commands over a base's backup generations: "backups" lists them, newest first,
 * and "restore" puts one back into the base. Each class supplies only its name, its argument
 * pattern and its help line, and does its work in execute.
 */
#pragma once

#include "cli/Command.h"

// Commands over a base's backup generations: list them, put one back.

class BackupsCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("backups"); }
    QString usage() const override { return QStringLiteral("DIR"); }
    QString summary() const override
    {
        return QStringLiteral("vypíše zálohy báze, nejnovější první: název, kdy byl stav uložen, knihy, autoři, "
                              "výpůjčky, velikost v bajtech");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class RestoreCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("restore"); }
    // The generation is named by the second positional argument; --keep N overrides how many of
    // the newest generations are kept when the current state is saved before restoring.
    QString usage() const override { return QStringLiteral("DIR GENERATION [--keep N]"); }
    QString summary() const override
    {
        return QStringLiteral("obnoví bázi ze zálohy; současný stav nejprve uloží jako novou zálohu a zálohy "
                              "probere jako program podle jeho Možností; --keep N ponechá N nejnovějších");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
