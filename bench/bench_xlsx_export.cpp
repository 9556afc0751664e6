// The .xlsx and CSV exports of a whole large base, each against loading the
// same base, measured alternately in the same run.
#include "BenchSupport.h"

#include "core/export/CsvExporter.h"
#include "core/export/XlsxExporter.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // The first argument sets the number of books, 100000 by default.
    const int books = Bench::argument(argc, argv, 1, 100000);

    QTemporaryDir dir;
    // The base always has 1000 writers, whatever the number of books.
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, 1000);
    out << QStringLiteral("== %1 books").arg(books) << Qt::endl;

    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    QVector<int> rows;
    // Only records that are not deleted are exported: rows holds their indexes, up to upperBound.
    for (int i = 0; i < base.books.upperBound(); ++i) {
        if (!isDeleted(base.books[i]))
            rows.append(i);
    }
    // Every item that has a value, and the title once more: 26 columns.
    ExportOptions options;
    for (int item = 0; item < Item::Count; ++item) {
        if (itemHasText(item))
            options.items.append(item);
    }
    options.items.append(Item::Title);
    options.title = QStringLiteral("Všechny knihy");
    // Each load opens into a fresh BaseState that is dropped afterwards; a failed open aborts the
    // run so that it cannot count as a fast load.
    const auto load = [&] {
        BaseState again;
        again.folder = folder;
        if (BaseLoader::openBase(again).outcome != BaseLoader::OpenOutcome::Opened)
            qFatal("cannot open the generated base");
    };

    // Both exports share these options, so the CSV gets the same items and title; only the result
    // file changes.
    options.resultFile = dir.filePath(QStringLiteral("seznam.xlsx"));
    // Three export runs alternate with three loads.
    const auto [xlsx, xlsxLoad] = Bench::sideBySide(
        3,
        [&] {
            const ExportResult result = XlsxExporter(base, options).ExportDoXlsx(rows);
            // Every run is checked, and the message and detail of a failed export are printed
            // together.
            if (!result.ok)
                qFatal("workbook export failed: %s", qPrintable(result.message + result.detail));
        },
        load);
    // The size is read after the last run, which overwrote the file each time.
    Bench::reportRatio(out, QStringLiteral(".xlsx export, %1 rows x %2 items, %3 MB / load")
                                .arg(rows.size())
                                .arg(options.items.size())
                                .arg(double(QFileInfo(options.resultFile).size()) / 1e6, 0, 'f', 1),
                       xlsx, xlsxLoad, 1.5);

    options.resultFile = dir.filePath(QStringLiteral("seznam.csv"));
    const auto [csv, csvLoad] = Bench::sideBySide(
        3,
        [&] {
            const ExportResult result = CsvExporter(base, options).ExportDoCsv(rows);
            if (!result.ok)
                qFatal("CSV export failed: %s", qPrintable(result.message + result.detail));
        },
        load);
    Bench::reportRatio(out, QStringLiteral("CSV export, %1 rows x %2 items, %3 MB / load")
                                .arg(rows.size())
                                .arg(options.items.size())
                                .arg(double(QFileInfo(options.resultFile).size()) / 1e6, 0, 'f', 1),
                       csv, csvLoad, 1.5);
    return 0;
}
