#pragma once

#include "core/print/PrintedTable.h"

class LoanBook;
struct BaseState;

// The slip handed over with lent books: who borrows them, which books, when
// they were lent and by when they are to come back, with room to sign.
namespace LoanSlip {

inline const QString Subject = QStringLiteral("Výpůjční lístek");

// The slip of the borrower of loan `loan` (an index into the loans): that
// loan and the borrower's other open loans, in the order lent. `today` is
// the date printed on it.
PrintedTable make(const LoanBook &loans, const BaseState &base, int loan, const QDate &today);

} // namespace LoanSlip
