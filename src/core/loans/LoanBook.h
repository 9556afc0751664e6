#pragma once

#include "core/loans/Loan.h"
#include "core/loans/LoansFile.h"
#include "core/storage/BaseState.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The loans of the open base in memory: read from the loans file when the
// base opens, changed by lending and returning, written back with every save
// of the base (so a caller that changes them marks the base modified). In
// memory a loan's book is the record index the windows use, which stays put
// while the base is open; the file holds positions in the book file, which a
// save that leaves out deleted books moves.
class LoanBook {
public:
    enum class State {
        NoBase,  // nothing read yet, or the base was closed
        Ready,   // the loans of the base in folder()
        Damaged, // the file could not be read: it is kept as it is, unchanged
    };

    // What the user gives when lending a book.
    struct Lending {
        QString borrower;
        QDate lent;
        QDate due; // invalid: none agreed
        QString note;
    };

    // Reads the loans file of a base whose records were just loaded; a
    // missing file means no loans. A loan is attached to the book at its
    // position when that live record still has the items kept beside it,
    // else to the one live book that has them all (the positions moved under
    // another program); otherwise it stays without a book, with its
    // description, until an open finds it. Returns an empty text, or the
    // Czech message of a damaged file.
    QString open(const BaseState &base);
    void close();

    State state() const { return m_state; }
    QString folder() const { return m_folder; }
    const QVector<Loan> &loans() const { return m_loans; }
    // The borrowers lent to in this base, in Czech order.
    const QStringList &borrowers() const { return m_borrowers; }

    // The open loan of a book (an index into loans()), -1 when it is not lent.
    int openLoanOf(int book) const;
    QVector<int> openLoans() const;
    QVector<int> overdueLoans(const QDate &today) const;

    // Records a loan of a live book that is not lent now and remembers the
    // borrower. False with a Czech message when that cannot be.
    bool lend(const BaseState &base, int book, const Lending &lending, QString *error);
    // Marks an open loan returned on `date` (not before it was lent).
    bool returnLoan(int loan, const QDate &date, QString *error);

    // The record of a loan's book; nullptr when it was not found or has been
    // deleted since (an undo of the deletion gives it back).
    static const BookRecord *bookOf(const Loan &loan, const BaseState &base);
    // The title shown for a loan: its book's, or "kniha nenalezena" with
    // the description of the book it was lent as.
    static QString shownTitle(const Loan &loan, const BaseState &base);
    static QString shownAuthor(const Loan &loan, const BaseState &base);

    // Whether saving `base` writes the loans file: only for the base these
    // loans were read from, never over a damaged file, and not at all for a
    // base that never had any.
    bool writesWith(const BaseState &base) const;
    // The loans file after a save that gives record i the position
    // savedIndexes[i] in the book file (-1: left out).
    LoansFile::Content savedContent(const BaseState &base, const QVector<int> &savedIndexes) const;
    // After that save succeeded: the loans keep the descriptions just
    // written; a loan whose book the save left out stays with the deleted
    // record, which an undo can bring back.
    void saved(const BaseState &base, const QVector<int> &savedIndexes);

private:
    void attachLoans(const BaseState &base);
    void rememberBorrower(const QString &borrower);

    State m_state = State::NoBase;
    QString m_folder;
    bool m_fileExisted = false;
    QVector<Loan> m_loans;
    QStringList m_borrowers;
};

namespace LoanTexts {
inline const QString BookNotFound = QStringLiteral("kniha nenalezena");
// The message for a loans file that cannot be read; it names the file.
QString damagedFile(const QString &path, int line, const QString &problem);
} // namespace LoanTexts
