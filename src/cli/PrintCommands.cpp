/*
 * Implements export-pdf. ExportedBooks::select opens the base and applies the filter and sort
 * options. It returns the chosen items, which become the columns, and the record indices, which
 * become the rows. The command then fills a PrintedTable, and PdfTableWriter writes it to the
 * second argument.
 */
#include "cli/PrintCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "cli/ExportedBooks.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/print/PdfTableWriter.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/FixedText.h"
#include "core/storage/Numbers.h"

#include <QDate>

int ExportPdfCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The options are those of ExportedBooks with --title added.
    const CommandLine line(args, ExportedBooks::options() << QStringLiteral("title"), {ForceOption});
    if (!line.isValid())
        return usageError(*this, line.error(), err);
    // A wrong number of arguments prints the usage without a message.
    if (line.positional().size() != 2)
        return usageError(*this, {}, err);

    BaseState base;
    ExportedBooks::Selection selection;
    if (const int refused = ExportedBooks::select(*this, line, base, &selection, err); refused != Command::Success)
        return refused;
    const QVector<int> &items = selection.items;

    PrintedTable table;
    table.baseName = CleanFixed(base.header.name).trimmed();
    table.date = QDate::currentDate();
    for (int item : items)
        table.columns.append(itemName(item));
    const QVector<int> &records = selection.records;
    table.rows.reserve(records.size());
    for (int record : records) {
        QStringList row;
        row.reserve(items.size());
        for (int item : items)
            row.append(itemText(base.books[record], item));
        table.rows.append(row);
    }
    const int books = int(table.rows.size());
    // Without --title the subject counts the rows: 3 books give "Seznam knih: 3 " followed by the
    // word CzechPlural picks for 3.
    table.subject = line.isSet(QStringLiteral("title"))
        ? line.value(QStringLiteral("title"))
        : QStringLiteral("Seznam knih: ") + NumberText(books) + u' ' + CzechPlural::pick(books, CzechPlural::Book);

    const PdfResult result = PdfTableWriter::write(table, line.positional().at(1));
    if (!result.ok) {
        err << result.message << Qt::endl << result.detail << Qt::endl;
        return Command::Failure;
    }
    // Success also reports how many pages the PDF has.
    out << result.message << QStringLiteral(" Stran: ") << result.pages << Qt::endl;
    return Command::Success;
}
