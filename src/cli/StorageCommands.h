/*
 * Declares the whole-folder commands. Each class gives the name, usage and summary the command
 * line shows, and an execute that returns the exit code. generate requires --books and overwrites
 * a base only with --force. info admits a damaged base only with --force. check takes no options,
 * and resave takes only --keep.
 */
#pragma once

#include "cli/Command.h"

// Commands over a whole base folder: make one, describe it, check it, resave it.

class GenerateCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("generate"); }
    // --books is required: execute answers a call without it with the usage text.
    QString usage() const override { return QStringLiteral("DIR --books N [--writers M] [--seed S] [--force]"); }
    QString summary() const override
    {
        return QStringLiteral("vytvoří bázi s vygenerovanými knihami a autory; složku s bází přepíše jen s --force");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class InfoCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("info"); }
    QString usage() const override { return QStringLiteral("DIR [--force]"); }
    QString summary() const override
    {
        return QStringLiteral("vypíše hlavičku, položky a počty knih a autorů; poškozenou bázi jen s --force");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class CheckCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("check"); }
    // check prints its problems to out, not err, so they can be captured like a report.
    QString usage() const override { return QStringLiteral("DIR"); }
    QString summary() const override { return QStringLiteral("ohlásí každou chybu ve stavbě souborů báze, u poškozeného záznamu i jeho bajt"); }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class ResaveCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("resave"); }
    // --keep N keeps the N newest backups, and 0 turns backups off.
    QString usage() const override { return QStringLiteral("DIR [--keep N]"); }
    QString summary() const override
    {
        return QStringLiteral("otevře bázi a uloží ji jako příkaz Uložit; nahrazené soubory uloží jako zálohu a "
                              "zálohy probere jako program podle jeho Možností; --keep N ponechá N nejnovějších "
                              "(0 zálohy vypne)");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
