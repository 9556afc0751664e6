/*
 * Declares loans and stats. loans prints the lent books, or with --overdue only those past their
 * due day, and --today changes which day that is. stats prints the counts and tables of a base.
 */
#pragma once

#include "cli/Command.h"

// Commands that read a base's loans and its numbers; neither writes anything.

class LoansCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("loans"); }
    // There is no --force: loans always opens a damaged base, because its list comes from the loan
    // file.
    QString usage() const override { return QStringLiteral("DIR [--overdue] [--today RRRR-MM-DD]"); }
    QString summary() const override
    {
        return QStringLiteral("vypíše půjčené knihy (s --overdue jen ty po termínu vrácení)");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class StatsCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("stats"); }
    QString usage() const override { return QStringLiteral("DIR [--force]"); }
    QString summary() const override
    {
        return QStringLiteral("vypíše statistiku báze a její tabulky jako řádky „klíč: hodnota“");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
