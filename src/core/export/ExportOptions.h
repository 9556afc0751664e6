#pragma once

#include "core/storage/BaseState.h"

#include <QString>
#include <QVector>

// The export wizard's settings as the HTML and workbook writers read them.
struct ExportOptions {
    // The chosen items in column order; an item may stand more than once.
    QVector<int> items;
    QString resultFile;
    QString title;
    QString missingText = QStringLiteral("N/A");
    // HTML only: the border width as typed (its leading number counts) and
    // the three note options.
    QString borderText = QStringLiteral("1");
    bool notePages = false;
    bool newWindow = false;
    bool backLink = false;
};

// How an export ended: the message box text and title, and for the
// command-line companion a detail naming the file and the system's reason.
struct ExportResult {
    bool ok = false;
    QString message;
    QString title;
    QString detail;
};

namespace ExportTexts {

// The missing-item choices of the wizard, and its own text's start value.
inline const QString MissingNotAvailable = QStringLiteral("N/A");
inline const QString MissingAbsent = QStringLiteral(">> chybí <<");
inline const QString MissingNone = QStringLiteral(">> není <<");
inline const QString MissingOwnDefault = QStringLiteral("Položka chybí");

inline const QString SuccessTitle = QStringLiteral("Svazkovna"); // information icon
inline const QString FailureTitle = QStringLiteral("Chyba");     // stop icon
inline const QString HtmlSaved = QStringLiteral("Výpis byl uložen do HTML souboru...");
inline const QString XlsSaved = QStringLiteral("Výpis byl uložen do sešitu aplikace Excel...");
inline const QString CsvSaved = QStringLiteral("Výpis byl uložen do souboru CSV...");
inline const QString XlsxSaved = QStringLiteral("Výpis byl uložen do sešitu aplikace Excel 2007+...");
inline const QString NoItems = QStringLiteral("Vyberte prosím alespoň jednu položku, která se má uložit.");
inline const QString CannotCreate = QStringLiteral("Soubor nelze vytvořit...");
// Progress captions of the workbook export.
inline const QString PreparingCaption = QStringLiteral("Připravuji soubor..");
inline const QString WritingCaption = QStringLiteral("Zapisuji data...");

QString tooManyRows(int rows, int limit);
QString tooManyColumns(int columns, int limit);

} // namespace ExportTexts

// The record a row of the table names, or null when the index names no live
// book of the base (a row kept from another base, a deleted book): its values
// are then all empty.
const BookRecord *exportedBook(const BaseState &base, int record);
