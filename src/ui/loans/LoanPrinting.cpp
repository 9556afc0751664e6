/*
 * Thin wrappers that pass the loans window's printable tables on to TablePrinting and LoanSlip,
 * adding the heading and today's date.
 */
#include "ui/loans/LoanPrinting.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/print/LoanSlip.h"
#include "core/storage/AppState.h"
#include "ui/shell/ShellServices.h"
#include "ui/shell/TablePrinting.h"

namespace LoanPrinting {

PrintedTable shownLoans(ShellServices &shell, const QTreeView &view, const QString &shown)
{
    PrintedTable table = TablePrinting::shownTable(view);
    // The heading joins a fixed prefix with the text of the filter shown, e.g. "Výpůjčky: Po
    // termínu".
    TablePrinting::setHeading(table, shell, QStringLiteral("Výpůjčky: ") + shown);
    return table;
}

PrintedTable slip(ShellServices &shell, int loan)
{
    return LoanSlip::make(shell.loans(), shell.state().base, loan, LoanClock::today());
}

} // namespace LoanPrinting
