/*
 * An open loan with a due date is overdue once today passes it.
 */
#include "core/loans/Loan.h"

bool Loan::isOverdue(const QDate &today) const
{
    return isOpen() && due.isValid() && today.isValid() && due < today;
}

int Loan::daysOverdue(const QDate &today) const
{
    return isOverdue(today) ? int(due.daysTo(today)) : 0;
}
