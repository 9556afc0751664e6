#pragma once

#include "core/print/PrintedTable.h"

#include <functional>

class QTreeView;
class QWidget;
class ShellServices;

// Printing and saving as PDF what a window's table shows: the print preview
// (through the dialog service) and the PDF file (its name asked the same way).
namespace TablePrinting {

inline const QString PrintText = QStringLiteral("&Tisk…");
inline const QString PdfText = QStringLiteral("Uložit jako PD&F…");
inline const QString PreviewTitle = QStringLiteral("Náhled tisku");
inline const QString PdfDialogTitle = QStringLiteral("Uložit jako PDF");
inline const QString EmptyMessage = QStringLiteral("Není co tisknout...");

// The columns and rows the view shows, in the order shown: columns the
// user hid or moved as they are on screen; `keepRow` (a row of the view's
// model) may leave out rows that name nothing any more.
PrintedTable shownTable(const QTreeView &view, const std::function<bool(int row)> &keepRow = {});
// The page header: the open base's name, what is listed and today's date.
void setHeading(PrintedTable &table, ShellServices &shell, const QString &subject);

// The print preview of the pages, from which the user prints them.
void preview(ShellServices &shell, const PrintedTable &table, QWidget *parent);
// Asks for a file name and writes the pages as a PDF; reports a failure.
// `proposedName` is the file name the dialog offers (without a folder).
void savePdf(ShellServices &shell, const PrintedTable &table, const QString &proposedName);

} // namespace TablePrinting
