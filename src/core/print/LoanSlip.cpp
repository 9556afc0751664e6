/*
 * Builds the printed slip for one loan as a PrintedTable: a lead line, columns, rows and closing
 * lines. The rows are the chosen loan plus every other open loan of the same borrower, oldest
 * lending first. An out-of-range loan index gives an empty table.
 */
#include "core/print/LoanSlip.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanMessages.h"
#include "core/storage/FixedText.h"

#include <algorithm>

namespace LoanSlip {

PrintedTable make(const LoanBook &loans, const BaseState &base, int loan, const QDate &today)
{
    PrintedTable slip;
    const QVector<Loan> &all = loans.loans();
    if (loan < 0 || loan >= all.size())
        return slip;
    const QString borrower = all[loan].borrower.trimmed();
    QVector<int> chosen;
    for (int i = 0; i < all.size(); ++i) {
        // Borrowers match after trimming and ignoring case, so " ab" and "AB" are one reader; the
        // chosen loan is listed even when it is closed.
        const bool sameBorrower = all[i].borrower.trimmed().compare(borrower, Qt::CaseInsensitive) == 0;
        if (i == loan || (sameBorrower && all[i].isOpen()))
            chosen.append(i);
    }
    // stable_sort keeps the book's order among loans lent on the same date.
    std::stable_sort(chosen.begin(), chosen.end(), [&all](int a, int b) { return all[a].lent < all[b].lent; });

    slip.baseName = CleanFixed(base.header.name).trimmed();
    slip.subject = Subject;
    slip.date = today;
    slip.lead = {QStringLiteral("Čtenář: ") + borrower};
    // The note column appears only when some listed loan has a note, and then every row gets a
    // cell for it, even an empty one.
    const bool notes = std::any_of(chosen.begin(), chosen.end(), [&all](int i) { return !all[i].note.isEmpty(); });
    slip.columns = {QStringLiteral("Kniha"), QStringLiteral("Autor"), QStringLiteral("Půjčeno"),
                    QStringLiteral("Vrátit do")};
    if (notes)
        slip.columns.append(QStringLiteral("Poznámka"));
    QDate firstDue;
    for (int i : chosen) {
        const Loan &shown = all[i];
        QStringList row{LoanBook::shownTitle(shown, base), LoanBook::shownAuthor(shown, base),
                        LoanMessages::shortDate(shown.lent), LoanMessages::shortDate(shown.due)};
        if (notes)
            row.append(shown.note);
        slip.rows.append(row);
        // The closing date is the earliest valid due date among open listed loans; a closed chosen
        // loan does not count.
        if (shown.due.isValid() && shown.isOpen() && (!firstDue.isValid() || shown.due < firstDue))
            firstDue = shown.due;
    }
    // The two empty strings leave blank lines before the signature line.
    slip.closing = {firstDue.isValid()
                        ? QStringLiteral("Vraťte prosím knihy nejpozději %1.").arg(LoanMessages::shortDate(firstDue))
                        : QStringLiteral("Termín vrácení nebyl dohodnut."),
                    QString(), QString(),
                    QStringLiteral("Předal(a): ______________________        Převzal(a): ______________________")};
    return slip;
}

} // namespace LoanSlip
