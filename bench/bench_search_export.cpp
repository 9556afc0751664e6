// Search, filter table and exports over a large generated base, each against
// loading the same base in the same run.
#include "BenchSupport.h"

#include "core/export/HtmlExporter.h"
#include "core/export/XlsExporter.h"
#include "core/items/ItemNames.h"
#include "core/search/BookSearch.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/AtomicFile.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Collects the indices of records that are not deleted, in ascending order, up to the books' upper
// bound.
QVector<int> allLive(const BaseState &base)
{
    QVector<int> records;
    for (int i = 0; i < base.books.upperBound(); ++i) {
        if (!isDeleted(base.books[i]))
            records.append(i);
    }
    return records;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100000);
    // Fixed at five; unlike the book count, it is not read from the command line.
    const int runs = 5;

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, 1000);
    out << QStringLiteral("== %1 books").arg(books) << Qt::endl;

    BaseState base;
    base.folder = folder;
    // Three loads into the same state object; their median is the baseline for every ratio below
    // except the first workbook export, which has its own alternating baseline.
    const double load = Bench::medianMs(3, [&] {
        if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
            qFatal("cannot open the generated base");
    });
    out << QStringLiteral("core load (baseline): %1 ms").arg(load, 0, 'f', 1) << Qt::endl;
    const QVector<int> all = allLive(base);

    int found = 0;
    const double search = Bench::medianMs(runs, [&] {
        // The size of `list` after narrow is read as the found count, so each run starts from a
        // fresh copy of all live records.
        QVector<int> list = all;
        BookSearch(QStringLiteral("válka"), {Item::Title}).narrow(base, list);
        found = int(list.size());
    });
    Bench::reportRatio(out, QStringLiteral("search one area, all books (%1 found) / load").arg(found), search, load, 0.2);

    FilterTableModel table(base);
    table.applyVisibleItems();
    const double newList = Bench::medianMs(runs, [&] { table.newList(all); });
    Bench::reportRatio(out, QStringLiteral("new list of all books, sorted by title / load"), newList, load, 1.0);

    // Every column in turn, so that no sort starts from its own order.
    std::vector<double> sorts;
    // Two passes over all columns, each click timed alone. With 8 columns that gives 16 samples;
    // the median sorts[8] is judged against 300 ms, and the slowest appears in the label.
    for (int round = 0; round < 2; ++round) {
        for (int column = 0; column < table.columnCount(); ++column) {
            sorts.push_back(Bench::medianMs(1, [&] { table.headerClicked(column); }));
        }
    }
    std::sort(sorts.begin(), sorts.end());
    Bench::reportMs(out, QStringLiteral("column sort of %1 rows (slowest %2 ms)")
                             .arg(table.rowCount())
                             .arg(sorts.back(), 0, 'f', 1),
                    sorts[sorts.size() / 2], 300);

    ExportOptions options;
    // The export takes the table's columns and its current row order, which is left over from the
    // last column sort.
    options.items = table.columnItems();
    options.title = QStringLiteral("Všechny knihy");
    options.resultFile = dir.filePath(QStringLiteral("seznam.htm"));
    const QVector<int> rows = table.rowRecords();
    const double html = Bench::medianMs(3, [&] {
        if (!HtmlExporter(base, options).ExportDoHtml(rows).ok)
            qFatal("HTML export failed");
    });
    Bench::reportRatio(out, QStringLiteral("HTML export, %1 rows x %2 items, %3 MB / load")
                                .arg(rows.size())
                                .arg(options.items.size())
                                .arg(double(QFileInfo(options.resultFile).size()) / 1e6, 0, 'f', 1),
                       html, load, 1.0);

    // What writing a file of that size costs by itself (the page is
    // replaced atomically, synced to disk before the rename).
    const QByteArray sameSize(QFileInfo(options.resultFile).size(), 'x');
    // The baseline writes as many bytes as the HTML file now holds, using the same atomic write.
    const double floor = Bench::medianMs(3, [&] {
        if (writeFileAtomically(dir.filePath(QStringLiteral("plain.htm")), sameSize).failed())
            qFatal("cannot write");
    });
    Bench::reportRatio(out, QStringLiteral("HTML export / atomic write of as many bytes"), html, floor, 2.0);

    options.resultFile = dir.filePath(QStringLiteral("seznam.xls"));
    // At most 65000 rows go into the workbook, taken from the front of the table's order.
    const QVector<int> sheetRows = rows.mid(0, std::min<qsizetype>(rows.size(), 65000));
    // Measured alternately with the core load, so the machine's noise falls on both alike.
    const auto [xls, xlsLoad] = Bench::sideBySide(
        3,
        [&] {
            const ExportResult result = XlsExporter(base, options).ExportDoXls(sheetRows);
            if (!result.ok)
                qFatal("workbook export failed: %s", qPrintable(result.message + result.detail));
        },
        [&] {
            BaseState again;
            again.folder = folder;
            if (BaseLoader::openBase(again).outcome != BaseLoader::OpenOutcome::Opened)
                qFatal("cannot open the generated base");
        });
    Bench::reportRatio(out, QStringLiteral("workbook export, %1 rows x %2 items, %3 MB / load")
                                .arg(sheetRows.size())
                                .arg(options.items.size())
                                .arg(double(QFileInfo(options.resultFile).size()) / 1e6, 0, 'f', 1),
                       xls, xlsLoad, 1.5);
    // The share of the workbook export that is ours: the cell texts alone.
    qint64 characters = 0;
    // Cell texts are built without writing a file, reusing one buffer. `characters` adds up over
    // all three runs and decides the exit code at the end.
    const double values = Bench::medianMs(3, [&] {
        XlsExporter exporter(base, options);
        XlsExporter::CellBuffer buffer;
        for (int record : sheetRows) {
            for (int item : std::as_const(options.items))
                characters += exporter.cellText(&base.books[record], item, buffer).size();
        }
    });
    Bench::reportRatio(out, QStringLiteral("  of which the cell texts alone / load"), values, load, 0.5);

    // A narrower workbook of five items is written to the same file name, against the earlier load
    // median.
    options.items = {Item::Title, Item::Author, Item::Publisher, Item::Year, Item::Genre};
    const double narrow = Bench::medianMs(3, [&] {
        if (!XlsExporter(base, options).ExportDoXls(sheetRows).ok)
            qFatal("workbook export failed");
    });
    Bench::reportRatio(out, QStringLiteral("workbook export, %1 rows x %2 items, %3 MB / load")
                                .arg(sheetRows.size())
                                .arg(options.items.size())
                                .arg(double(QFileInfo(options.resultFile).size()) / 1e6, 0, 'f', 1),
                       narrow, load, 1.5);
    // The exit code is 1 when no cell text produced a single character.
    return characters > 0 ? 0 : 1;
}
