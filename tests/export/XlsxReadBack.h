#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// Reads an .xlsx workbook back through openpyxl (read_xlsx.py), independent
// of libxlsxwriter: its sheets, panes, filter, header fonts, widths and cells.
namespace XlsxReadBack {

// A python3 that can import openpyxl; empty when there is none.
inline QString python()
{
    QStringList candidates{QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")};
    if (qEnvironmentVariableIsSet("SVAZKOVNA_PYTHON"))
        candidates.prepend(qEnvironmentVariable("SVAZKOVNA_PYTHON"));
    for (const QString &candidate : candidates) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// The workbook as read_xlsx.py describes it; empty (with a warning) when
// openpyxl cannot read it.
inline QJsonObject read(const QString &python, const QString &path)
{
    QProcess reader;
    reader.start(python, {QStringLiteral(READ_XLSX_SCRIPT), path});
    if (!reader.waitForFinished(300000) || reader.exitCode() != 0) {
        qWarning("openpyxl failed: %s", reader.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

} // namespace XlsxReadBack
