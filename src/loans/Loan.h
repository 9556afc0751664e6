#pragma once

#include <QDate>
#include <QString>

// One loan of a book: who has it, since when, until when, and when it came
// back. A loan without a return date is open; a book has at most one.
struct Loan {
    // Index of the book in the open base; -1 when the book was not found
    // (deleted, or the base was changed by another program). Such a loan is
    // never attached to another book again.
    int book = -1;
    // The book's title and author as the base files held them when the loans
    // were last read or saved: they prove the index still names the same book
    // and name the book once it is lost.
    QString title;
    QString author;
    QString borrower;
    QDate lent;
    QDate due;      // invalid: no agreed date of return
    QDate returned; // invalid: the book is still lent
    QString note;

    bool isOpen() const { return !returned.isValid(); }
    bool isOverdue(const QDate &today) const;
    // Whole days past the due date on `today`; 0 when the loan is not overdue.
    int daysOverdue(const QDate &today) const;

    bool operator==(const Loan &other) const = default;
};
