#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// A table as it goes onto paper: plain texts, no widgets. The windows copy
// what they show into it (columns in their order, hidden rows left out) and
// the command line builds it from the records the same way.
struct PrintedTable {
    QString baseName;   // the page header's left side
    QString subject;    // what is listed, under the base name
    QDate date;         // the page header's right side
    QStringList lead;   // lines between the page header and the table (first page)
    QStringList columns;
    QVector<QStringList> rows; // each as many texts as there are columns
    QStringList closing; // lines after the table (last page)

    // "14. 12. 2026", as the pages show the date.
    static QString dateText(const QDate &date);
    // "strana 3 z 12".
    static QString pageText(int page, int pageCount);
};
