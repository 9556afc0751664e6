#pragma once

#include "core/stats/BaseStatistics.h"

#include <QString>
#include <QVector>

// What the statistics window shows of a base's statistics, free of widgets:
// the numbers as Czech texts, the charts it offers over the tables, the bars
// a chart keeps readable and the caption the book list shows for a bar.
namespace StatisticsView {

// One number of the base at a glance: "Počet knih" → "12 345".
struct Figure {
    QString key; // names the label in the window, for tests and the manual
    QString label;
    QString value;
};
QVector<Figure> figures(const BaseStatistics &stats);

// A whole number with Czech grouping ("12 345", a no-break space between).
QString czechNumber(qint64 value);

// One chart over one table of the statistics.
struct Chart {
    QString tab;     // short, on the tab that picks it: "Žánry"
    QString title;   // the chart's heading: "Knihy podle žánru"
    QString subject; // begins the book list's caption: "Žánr"
    bool horizontal; // long names read better on horizontal bars
    BaseStatistics::Table BaseStatistics::*table;
};
const QVector<Chart> &charts();

// The most bars a chart draws; a table with more rows shows the ones with
// the most books, so the names stay readable.
constexpr int MaxBars = 40;
// The rows of a table a chart draws as bars, as indexes in the table's own
// order: all of them, or the MaxBars with the most books (equal counts in
// table order).
QVector<int> shownRows(const BaseStatistics::Table &table, int maxBars = MaxBars);

// The book list's caption for the books behind a bar: "Žánr: román".
QString caption(const Chart &chart, const BaseStatistics::Row &row);

} // namespace StatisticsView
