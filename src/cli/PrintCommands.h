#pragma once

#include "cli/Command.h"

// The printed list of a base's books as a PDF, without windows: the pages
// the filter centre prints after "Nový seznam", sorted by one item.
class ExportPdfCommand final : public Command {
public:
    QString name() const override { return QStringLiteral("export-pdf"); }
    QString usage() const override
    {
        return QStringLiteral("DIR OUT [--items N,N,…] [--title T] [--author JMÉNO] "
                              "[--search TEXT --in N,N,…] [--sort N[:desc]]");
    }
    QString summary() const override { return QStringLiteral("uloží seznam knih báze jako PDF k tisku"); }
    bool needsFonts() const override { return true; }
    int execute(const QStringList &args, QTextStream &out, QTextStream &err) override;
};
