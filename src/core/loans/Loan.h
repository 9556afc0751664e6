#pragma once

#include "core/storage/RecordKey.h"

#include <QDate>
#include <QString>

// One loan of a book: who has it, since when, until when, and when it came
// back. A loan without a return date is open; a book has at most one.
struct Loan {
    // Index of the book in the open base; -1 while the book is not found
    // (the base was changed by another program). Every open looks for it
    // again by its description.
    int book = -1;
    // The book as the base files held it when the loans were last read or
    // saved: its items prove the index still names the same book, find it
    // again when the positions moved and name it while it is lost.
    RecordKey key;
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
