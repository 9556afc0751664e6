/*
 * Declares the four export commands, one for each output format (HTML, XLS, CSV and XLSX). They
 * differ only in name, usage text and help line, and all of them run the same export path, which
 * picks the options a format accepts. The usage strings are what the help prints, and per-command
 * help looks for "--items" in them to add the item-number table.
 */
#pragma once

#include "cli/Command.h"

// Exports of a base's books without windows, as the filter centre would
// export them after "Nový seznam": an HTML page or an Excel workbook.

class ExportHtmlCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export-html"); }
    QString usage() const override
    {
        // Only this usage lists --border and the three flags; the list must agree with the options
        // the HTML export accepts, or the help will offer options that are refused.
        return QStringLiteral("DIR OUT [--items N,N,…] [--title T] [--missing TEXT] [--author JMÉNO] "
                              "[--search TEXT --in N,N,…] [--sort N[:desc]] [--border B] "
                              "[--note-pages] [--new-window] [--back-link]");
    }
    QString summary() const override { return QStringLiteral("uloží knihy báze jako Html stránku"); }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class ExportXlsCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export-xls"); }
    QString usage() const override
    {
        // No --border or flags here, which agrees with what the XLS export accepts.
        return QStringLiteral("DIR OUT [--items N,N,…] [--title T] [--missing TEXT] [--author JMÉNO] "
                              "[--search TEXT --in N,N,…] [--sort N[:desc]]");
    }
    QString summary() const override { return QStringLiteral("uloží knihy báze jako sešit aplikace Microsoft Excel"); }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class ExportCsvCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export-csv"); }
    QString usage() const override
    {
        // Neither --title nor --missing appears here, because the CSV export refuses both.
        return QStringLiteral("DIR OUT [--items N,N,…] [--author JMÉNO] [--search TEXT --in N,N,…] [--sort N[:desc]]");
    }
    QString summary() const override { return QStringLiteral("uloží knihy báze jako soubor CSV (UTF-8)"); }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};

class ExportXlsxCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export-xlsx"); }
    QString usage() const override
    {
        // --title but no --missing, since the XLSX export does not accept --missing.
        return QStringLiteral("DIR OUT [--items N,N,…] [--title T] [--author JMÉNO] "
                              "[--search TEXT --in N,N,…] [--sort N[:desc]]");
    }
    QString summary() const override
    {
        return QStringLiteral("uloží knihy báze jako sešit aplikace Microsoft Excel 2007+ (.xlsx)");
    }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
