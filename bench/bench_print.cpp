// A PDF of a filter table of 10,000 rows and eight columns, against
// loading a base of 100,000 books, measured alternately in the same run.
#include "BenchSupport.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/print/PdfTableWriter.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/BaseLoader.h"

#include <QFileInfo>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100000);
    const int rows = Bench::argument(argc, argv, 2, 10000);

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, 1000);
    out << QStringLiteral("== %1 books, %2 printed rows").arg(books).arg(rows) << Qt::endl;

    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");

    // The filter table after "Nový seznam" with the base's visible items, as
    // the window hands it to the printing.
    QVector<int> live;
    for (int i = 0; i < base.books.upperBound() && live.size() < rows; ++i) {
        if (!isDeleted(base.books[i]))
            live.append(i);
    }
    // The columns of a list one prints ("what is on shelf 3"); the generated
    // 1024-letter notes would make every row pages long.
    FilterTableModel filter(base);
    filter.setColumnItems({Item::Title, Item::Author, Item::Publisher, Item::Year, Item::Genre, Item::Isbn,
                           Item::ShelfMark, Item::Copies});
    filter.newList(live);
    PrintedTable table;
    table.baseName = QStringLiteral("Generovaná báze");
    table.subject = QStringLiteral("Filtrovací centrum");
    table.date = QDate(2026, 12, 14);
    for (int column = 0; column < filter.columnCount(); ++column)
        table.columns.append(filter.headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < filter.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < filter.columnCount(); ++column)
            texts.append(filter.cellText(row, column));
        table.rows.append(texts);
    }

    const QString pdf = dir.filePath(QStringLiteral("seznam.pdf"));
    int pages = 0;
    const auto [written, load] = Bench::sideBySide(
        3,
        [&] {
            const PdfResult result = PdfTableWriter::write(table, pdf);
            if (!result.ok)
                qFatal("PDF failed: %s", qPrintable(result.message + result.detail));
            pages = result.pages;
        },
        [&] {
            BaseState again;
            again.folder = folder;
            if (BaseLoader::openBase(again).outcome != BaseLoader::OpenOutcome::Opened)
                qFatal("cannot open the generated base");
        });
    Bench::reportRatio(out, QStringLiteral("PDF of %1 rows x %2 columns, %3 pages, %4 MB / load")
                                .arg(table.rows.size())
                                .arg(table.columns.size())
                                .arg(pages)
                                .arg(double(QFileInfo(pdf).size()) / 1e6, 0, 'f', 1),
                       written, load, 2.0);
    return 0;
}
