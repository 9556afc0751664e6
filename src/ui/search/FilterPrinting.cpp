/*
 * Prepares the filter centre's table for paper or PDF: shownList takes the view's columns and only
 * the rows the model reports live, then heads the table with the window title and the counted
 * books. proposedPdfName derives a file name from the table's base name.
 */
#include "ui/search/FilterPrinting.h"

#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"
#include "ui/shell/TablePrinting.h"

namespace FilterPrinting {

PrintedTable shownList(ShellServices &shell, const QTreeView &view, const FilterTableModel &model)
{
    PrintedTable table = TablePrinting::shownTable(view, [&model](int row) { return model.isLive(row); });
    // The count is taken after dead rows are dropped, so the heading matches the rows printed.
    const int books = int(table.rows.size());
    TablePrinting::setHeading(table, shell,
                              FilterTexts::WindowTitle + QStringLiteral(": ") + NumberText(books) + u' '
                                  + CzechPlural::pick(books, CzechPlural::Book));
    return table;
}

QString proposedPdfName(const PrintedTable &table)
{
    QString name = table.baseName;
    // Only the name's letters: a base name is not a path.
    name.replace(u'/', u'-').replace(u'\\', u'-');
    if (name.isEmpty() || name.startsWith(u'.'))
        name = QStringLiteral("Knihy");
    return name + QStringLiteral(".pdf");
}

} // namespace FilterPrinting
