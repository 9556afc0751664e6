/*
 * Keeps the loans of one base folder in memory, each tied to a record index. open() reads the file
 * through LoansFile::read, and attachLoans() maps file positions back to records, first by
 * position and then by the stored key. lend() and returnLoan() change the list only in the Ready
 * state, and lend() only for the folder that was opened. Before a save, writesWith() decides
 * whether the file is written and savedContent() turns record indexes into file positions; after
 * it, saved() refreshes the keys. The borrower list stays in Czech order, with no two names that
 * differ only in case.
 */
#include "core/loans/LoanBook.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/CzechCollator.h"

#include <QDir>
#include <QFile>

#include <algorithm>

QString LoanTexts::damagedFile(const QString &path, int line, const QString &problem)
{
    const QString where = line > 0 ? QStringLiteral(" (řádek %1: %2)").arg(line).arg(problem)
                                   : QStringLiteral(" (%1)").arg(problem);
    return QStringLiteral("Soubor výpůjček %1 je poškozený%2.\r\n\r\nVýpůjčky této databáze nelze zobrazit "
                          "ani měnit, dokud soubor neopravíte nebo neodstraníte; program jej nepřepíše. "
                          "Knihy a spisovatelé databáze zůstávají nedotčeni.")
        .arg(QDir::toNativeSeparators(path), where);
}

QString LoanBook::open(const BaseState &base)
{
    // Clears everything first, so nothing of a previously open base survives, even when the read
    // below fails.
    close();
    m_folder = base.folder;
    const QString path = base.folder + LoansFile::FileName;
    QFile file(path);
    // Remembered so that writesWith() keeps writing a file that existed, even after its last loan
    // and borrower are gone.
    m_fileExisted = file.exists();
    // A missing file is no error: the state is Ready with no loans.
    if (!m_fileExisted) {
        m_state = State::Ready;
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_state = State::Damaged;
        return LoanTexts::damagedFile(path, 0, file.errorString());
    }
    LoansFile::ReadResult read = LoansFile::read(file);
    // On any failure the loans stay empty from close() and the state is Damaged, so lend() refuses
    // and writesWith() never writes over the file.
    if (!read.ok) {
        m_state = State::Damaged;
        return LoanTexts::damagedFile(path, read.line, read.problem);
    }
    m_loans = std::move(read.content.loans);
    attachLoans(base);
    // The file's borrowers go through rememberBorrower(), so the list ends up sorted and without
    // case-insensitive duplicates whatever order the file had.
    for (const QString &borrower : std::as_const(read.content.borrowers))
        rememberBorrower(borrower);
    m_state = State::Ready;
    return {};
}

void LoanBook::attachLoans(const BaseState &base)
{
    // Loans whose position still holds their book go first, so a loan
    // looked for by its description never takes a book another one holds.
    RecordKeyMatcher matcher(base.books);
    QVector<int> lost;
    for (int i = 0; i < m_loans.size(); ++i) {
        Loan &loan = m_loans[i];
        // The key gets the position read from the file (-1 for "-") before it is tested.
        loan.key.position = loan.book;
        // Kept when the record at that index exists and still matches the key; otherwise the loan
        // drops to -1 and is retried by its description below.
        if (base.books.isValidIndex(loan.book) && loan.key.identifies(base.books[loan.book]))
            continue;
        loan.book = -1;
        lost.append(i);
    }
    for (int i : std::as_const(lost)) {
        Loan &loan = m_loans[i];
        // A negative result means no live book matches the key, and the loan stays lost.
        const int book = matcher.find(loan.key);
        // An open loan is not attached to a book that already has an open loan, so no book ends up
        // lent twice; a returned loan may share its book with others.
        if (book >= 0 && !(loan.isOpen() && openLoanOf(book) >= 0))
            loan.book = book;
    }
}

void LoanBook::close()
{
    m_state = State::NoBase;
    m_folder.clear();
    m_fileExisted = false;
    m_loans.clear();
    m_borrowers.clear();
}

int LoanBook::openLoanOf(int book) const
{
    // Lost loans hold -1, so without this check a lost open loan would be reported as the open
    // loan of book -1.
    if (book < 0)
        return -1;
    // The first match is the only one, because lend() and attachLoans() never give one book two
    // open loans.
    for (int i = 0; i < m_loans.size(); ++i) {
        if (m_loans[i].book == book && m_loans[i].isOpen())
            return i;
    }
    return -1;
}

QVector<int> LoanBook::openLoans() const
{
    QVector<int> open;
    for (int i = 0; i < m_loans.size(); ++i) {
        if (m_loans[i].isOpen())
            open.append(i);
    }
    return open;
}

QVector<int> LoanBook::overdueLoans(const QDate &today) const
{
    QVector<int> overdue;
    for (int i = 0; i < m_loans.size(); ++i) {
        if (m_loans[i].isOverdue(today))
            overdue.append(i);
    }
    return overdue;
}

bool LoanBook::lend(const BaseState &base, int book, const Lending &lending, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_state == State::Damaged)
        return refuse(QStringLiteral("Soubor výpůjček této databáze je poškozený, výpůjčky nelze měnit."));
    // Also refuses a base from another folder than the one opened, so a loan is never recorded
    // against the wrong base.
    if (m_state != State::Ready || base.folder != m_folder || !base.isOpen)
        return refuse(QStringLiteral("Není otevřena žádná databáze."));
    if (!base.books.isValidIndex(book) || isDeleted(base.books[book]))
        return refuse(QStringLiteral("Kniha nebyla nalezena."));
    // One line: a borrower is picked from a list of names.
    const QString borrower = lending.borrower.simplified();
    // simplified() trims the name and collapses its inner runs of spaces to one, so a name of
    // spaces alone is refused here.
    if (borrower.isEmpty())
        return refuse(QStringLiteral("Zadejte, komu je kniha půjčena."));
    if (!lending.lent.isValid())
        return refuse(QStringLiteral("Zadejte datum půjčení."));
    // A due date on the day of lending is allowed; only an earlier one is refused.
    if (lending.due.isValid() && lending.due < lending.lent)
        return refuse(QStringLiteral("Datum vrácení nesmí předcházet datu půjčení."));
    // The message names the current holder and the date lent, for example "Kniha je již půjčena:
    // Jana Nováková, od 2. 11. 2026."
    if (const int open = openLoanOf(book); open >= 0) {
        const Loan &current = m_loans[open];
        return refuse(QStringLiteral("Kniha je již půjčena: %1, od %2.")
                          .arg(current.borrower, current.lent.toString(QStringLiteral("d. M. yyyy"))));
    }
    Loan loan;
    loan.book = book;
    // The key is taken from the live record now, so the loan can be found again if the positions
    // move before the next save.
    loan.key = RecordKey::ofBook(base.books[book], book);
    loan.borrower = borrower;
    loan.lent = lending.lent;
    loan.due = lending.due;
    loan.note = lending.note;
    m_loans.append(loan);
    rememberBorrower(borrower);
    return true;
}

bool LoanBook::returnLoan(int loan, const QDate &date, QString *error)
{
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_state != State::Ready)
        return refuse(QStringLiteral("Soubor výpůjček této databáze je poškozený, výpůjčky nelze měnit."));
    // An index out of range and a loan already returned get the same refusal.
    if (loan < 0 || loan >= m_loans.size() || !m_loans[loan].isOpen())
        return refuse(QStringLiteral("Tato výpůjčka již byla vrácena."));
    if (!date.isValid())
        return refuse(QStringLiteral("Zadejte datum vrácení."));
    // A return on the day of lending is allowed.
    if (date < m_loans[loan].lent)
        return refuse(QStringLiteral("Datum vrácení nesmí předcházet datu půjčení."));
    m_loans[loan].returned = date;
    return true;
}

const BookRecord *LoanBook::bookOf(const Loan &loan, const BaseState &base)
{
    // Deleted records stay in base.books, so the deletion mark is checked as well as the index.
    if (!base.books.isValidIndex(loan.book) || isDeleted(base.books[loan.book]))
        return nullptr;
    return &base.books[loan.book];
}

QString LoanBook::shownTitle(const Loan &loan, const BaseState &base)
{
    const BookRecord *book = bookOf(loan, base);
    if (book)
        return BookTexts::text(*book, Item::Title);
    // A lost book is still named, so the user knows what to ask back.
    const QString description = loan.key.description();
    // With a description the title reads "kniha nenalezena (…)"; with an empty one it is the bare
    // text.
    return description.isEmpty() ? LoanTexts::BookNotFound
                                 : LoanTexts::BookNotFound + QStringLiteral(" (") + description + u')';
}

QString LoanBook::shownAuthor(const Loan &loan, const BaseState &base)
{
    const BookRecord *book = bookOf(loan, base);
    // For a lost book the author comes from the key saved with the loan.
    return book ? BookTexts::text(*book, Item::Author) : loan.key.author();
}

bool LoanBook::writesWith(const BaseState &base) const
{
    // A base that never had a loans file and has no loans and no borrowers gets no file created by
    // a save.
    return m_state == State::Ready && base.folder == m_folder
        && (m_fileExisted || !m_loans.isEmpty() || !m_borrowers.isEmpty());
}

LoansFile::Content LoanBook::savedContent(const BaseState &base, const QVector<int> &savedIndexes) const
{
    LoansFile::Content content;
    content.borrowers = m_borrowers;
    content.loans.reserve(m_loans.size());
    // Each loan is copied, so m_loans keeps its record indexes while the content gets file
    // positions.
    for (Loan loan : m_loans) {
        const BookRecord *book = bookOf(loan, base);
        // A non-null book means a valid index of 0 or more, so only the upper bound is checked; a
        // record beyond savedIndexes, or one the save leaves out, gets -1, written as "-".
        const int position = book && loan.book < savedIndexes.size() ? savedIndexes[loan.book] : -1;
        // The book as it is written now, edits included, is what the next
        // open must find at that position.
        if (book && position >= 0)
            loan.key = RecordKey::ofBook(*book, position);
        // A lost loan, or one whose book is left out, keeps its old key, so the file still
        // describes its book.
        loan.book = position;
        content.loans.append(loan);
    }
    return content;
}

void LoanBook::saved(const BaseState &base, const QVector<int> &savedIndexes)
{
    // A loan whose book the save left out (deleted) keeps its index: an undo
    // of the deletion brings the book back with its loan, and the next save
    // writes the two together again.
    for (Loan &loan : m_loans) {
        const BookRecord *book = bookOf(loan, base);
        // A position of -1 leaves the key as it was and the index untouched.
        if (book && loan.book < savedIndexes.size() && savedIndexes[loan.book] >= 0)
            loan.key = RecordKey::ofBook(*book, savedIndexes[loan.book]);
    }
    // The file now exists, so later saves keep writing it even when it becomes empty.
    m_fileExisted = true;
}

void LoanBook::rememberBorrower(const QString &borrower)
{
    for (const QString &known : std::as_const(m_borrowers)) {
        // The first spelling of a name is kept; a later one differing only in case is dropped.
        if (known.compare(borrower, Qt::CaseInsensitive) == 0)
            return;
    }
    // upper_bound keeps the list sorted under czechLess and puts a new name after any that compare
    // equal; this works because names enter the list only here and close() empties it.
    const auto at = std::upper_bound(m_borrowers.begin(), m_borrowers.end(), borrower, czechLess);
    m_borrowers.insert(at, borrower);
}
