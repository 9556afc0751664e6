#pragma once

#include "core/print/PrintedTable.h"

class FilterTableModel;
class QTreeView;
class ShellServices;

// The filter centre's table as it goes onto paper or into a PDF: the
// columns and rows on screen, rows whose book is gone left out, as the
// exports leave them out.
namespace FilterPrinting {

PrintedTable shownList(ShellServices &shell, const QTreeView &view, const FilterTableModel &model);
// "Knihy.pdf" or the base's name.
QString proposedPdfName(const PrintedTable &table);

} // namespace FilterPrinting
