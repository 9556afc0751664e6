#pragma once

#include "core/print/PrintedTable.h"

class QTreeView;
class ShellServices;

// What the loans window prints: its table as shown, and a loan slip.
namespace LoanPrinting {

inline const QString SlipText = QStringLiteral("Výpůjční &lístek…");
inline const QString SlipPdfText = QStringLiteral("Výpůjční lístek j&ako PDF…");
inline const QString NoLoanChosen = QStringLiteral("Vyberte výpůjčku, ke které chcete vytisknout lístek.");

// `shown`: what the window lists ("Půjčené knihy", "Po termínu", …).
PrintedTable shownLoans(ShellServices &shell, const QTreeView &view, const QString &shown);
// The slip of the borrower of loan `loan`, dated today.
PrintedTable slip(ShellServices &shell, int loan);

} // namespace LoanPrinting
