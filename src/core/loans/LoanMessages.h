#pragma once

#include "core/loans/LoanBook.h"

#include <QDate>
#include <QString>
#include <QVector>

// The texts the windows show about loans, in Czech.
namespace LoanMessages {

// A date as the windows show it: "2. 11. 2026"; empty for none.
QString shortDate(const QDate &date);
// "Půjčeno: Jana Nováková, od 2. 11. 2026".
QString lentLine(const Loan &loan);
// "vrátit do 1. 12. 2026", with ", po termínu 9 dní" past it on `today`;
// empty for a loan without a due date.
QString dueLine(const Loan &loan, const QDate &today);
// "3 výpůjčky po termínu"; empty when none is overdue.
QString overdueStatus(int overdue);
// The question before deleting `books` when some of them are lent; empty
// when none is.
QString deleteQuestion(const LoanBook &loans, const QVector<int> &books);

} // namespace LoanMessages
