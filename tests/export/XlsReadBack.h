#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

// Reads a workbook back through xlrd (read_xls.py), independent of our
// writer: the text cells of its one sheet by zero-based row and column.
namespace XlsReadBack {

using Cells = QMap<QPair<int, int>, QString>;

// A python3 that can import xlrd; the first one on the path may be a
// private one without it. Empty when there is none.
inline QString python()
{
    QStringList candidates{QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")};
    if (qEnvironmentVariableIsSet("SVAZKOVNA_PYTHON"))
        candidates.prepend(qEnvironmentVariable("SVAZKOVNA_PYTHON"));
    for (const QString &candidate : candidates) {
        QProcess probe;
        probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return candidate;
    }
    return {};
}

// False (with a warning) when the file is no clean one-sheet workbook whose
// every cell is text.
inline bool read(const QString &python, const QString &path, Cells *cells)
{
    QProcess reader;
    reader.start(python, {QStringLiteral(READ_XLS_SCRIPT), path});
    if (!reader.waitForFinished(300000) || reader.exitCode() != 0) {
        qWarning("xlrd failed: %s", reader.readAllStandardError().constData());
        return false;
    }
    const QJsonObject book =
        QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(QStringLiteral("books")).toArray().at(0).toObject();
    const QJsonArray sheets = book.value(QStringLiteral("sheets")).toArray();
    if (sheets.size() != 1 || !book.value(QStringLiteral("warnings")).toString().isEmpty()) {
        qWarning("not a clean one-sheet workbook");
        return false;
    }
    cells->clear();
    for (const QJsonValue &entry : sheets.at(0).toObject().value(QStringLiteral("cells")).toArray()) {
        const QJsonArray cell = entry.toArray();
        if (cell.at(2).toInt() != 1) {
            qWarning("cell R%dC%d is not text", cell.at(0).toInt(), cell.at(1).toInt());
            return false;
        }
        cells->insert({cell.at(0).toInt(), cell.at(1).toInt()}, cell.at(3).toString());
    }
    return true;
}

} // namespace XlsReadBack
