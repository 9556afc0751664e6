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
// "3 výpůjčky po termínu"; empty when none is overdue.
QString overdueStatus(int overdue);
// The question before deleting `books` when some of them are lent; empty
// when none is.
QString deleteQuestion(const LoanBook &loans, const QVector<int> &books);

} // namespace LoanMessages
