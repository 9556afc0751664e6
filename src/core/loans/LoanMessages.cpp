/*
 * Builds the Czech loan texts from the state of a Loan and a LoanBook, using CzechPlural for every
 * counted noun.
 */
#include "core/loans/LoanMessages.h"

#include "core/storage/CzechPlural.h"

QString LoanMessages::shortDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("d. M. yyyy")) : QString();
}

QString LoanMessages::lentLine(const Loan &loan)
{
    return QStringLiteral("Půjčeno: %1, od %2").arg(loan.borrower, shortDate(loan.lent));
}

QString LoanMessages::dueLine(const Loan &loan, const QDate &today)
{
    // With no due date there is nothing to say, even for a long-open loan.
    if (!loan.due.isValid())
        return {};
    const QString due = QStringLiteral("vrátit do ") + shortDate(loan.due);
    // Only an open loan shows days late. For example, due 1. 12. 2026 with today 10. 12. 2026
    // gives 9, and the line "vrátit do 1. 12. 2026, po termínu 9 dní".
    const int late = loan.isOpen() ? loan.daysOverdue(today) : 0;
    if (late <= 0)
        return due;
    static const CzechPlural::Forms days{QStringLiteral("den"), QStringLiteral("dny"), QStringLiteral("dní")};
    return due + QStringLiteral(", po termínu ") + CzechPlural::counted(late, days);
}

QString LoanMessages::overdueStatus(int overdue)
{
    if (overdue <= 0)
        return {};
    static const CzechPlural::Forms forms{QStringLiteral("výpůjčka po termínu"), QStringLiteral("výpůjčky po termínu"),
                                          QStringLiteral("výpůjček po termínu")};
    return CzechPlural::counted(overdue, forms);
}

QString LoanMessages::deleteQuestion(const LoanBook &loans, const QVector<int> &books)
{
    QVector<int> lent;
    // Only books with an open loan count; returned loans raise no question.
    for (int book : books) {
        if (const int loan = loans.openLoanOf(book); loan >= 0)
            lent.append(loan);
    }
    if (lent.isEmpty())
        return {};
    // For one lent book, a single selection asks about "it", while a larger selection names that
    // book by the title saved in its loan's key.
    if (lent.size() == 1) {
        const Loan &loan = loans.loans()[lent.first()];
        const QString who = QStringLiteral("(%1, od %2)").arg(loan.borrower, shortDate(loan.lent));
        if (books.size() == 1)
            return QStringLiteral("Kniha je půjčena %1. Opravdu ji chcete smazat?").arg(who);
        return QStringLiteral("Kniha „%1“ je půjčena %2. Opravdu chcete vybrané knihy smazat?").arg(loan.key.title(), who);
    }
    // With several lent books the question gives only their count.
    return QStringLiteral("Mezi vybranými knihami jsou půjčené (%1). Opravdu je chcete smazat?")
        .arg(CzechPlural::counted(lent.size(), CzechPlural::Book));
}
