/*
 * Tests the loan book: lending, returning and overdue days, and how each loan stays tied to its
 * book record through saves, reopenings and base files rewritten by other programs. Helpers write
 * a base folder byte for byte, find books by title and build lendings. Before each test, init()
 * writes six books into a fresh temporary folder and calls open(), which resets the base state and
 * reads the base and its loans from disk again. save() writes the records and the loans together
 * through WholeBaseSave, and most tests then reopen to check what came back from the files. Other
 * tests read LoansFile text from an in-memory buffer, and one swaps the file factory so that a
 * single file refuses to be created.
 */
#include "core/base/WholeBaseSave.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoansFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/PartNumber.h"
#include "core/storage/RecordChange.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A fixed day, so that every overdue count and every expected date in a message comes out the same
// on any run.
const QDate Today(2026, 12, 13);

// One book as writeBase puts it on disk; only the title and author are always set.
struct Book {
    QString title;
    QString author;
    int volume = 0; // of three; 0: not one of several
    QString year = {};
};

// A base folder written byte for byte: header, items, the books, no writers.
void writeBase(const QString &folder, const QList<Book> &books)
{
    // QVERIFY in a void helper only returns from this helper on failure; the calling test goes on,
    // but the failure is still reported.
    QVERIFY(QDir().mkpath(folder));
    const QString base = withTrailingSeparator(folder);
    TestSupport::writeAll(base + BaseFiles::HeaderFile, headerBytes(newHeader(QStringLiteral("Knihy"),
                                                                              QStringLiteral("Jana"))));
    TestSupport::writeAll(base + BaseFiles::ItemsFile, visibleItemsBytes({0, 1}));
    RecordArray<BookRecord> records;
    for (const Book &book : books) {
        BookRecord record;
        SetFixed(record.title, book.title);
        SetFixed(record.author, book.author);
        if (book.volume > 0)
            record.part = EncodePart(book.volume, 3);
        if (!book.year.isEmpty())
            SetFixed(record.year, book.year);
        records.append(record);
    }
    QFile file(base + BaseFiles::BookFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(writeBookFile(file, records));
    file.close();
    // The writer file is written empty, so the base has no writers.
    TestSupport::writeAll(base + BaseFiles::WriterFile, {});
}

// Their order sets the indexes the tests rely on, 0 to 5. Two of the books share an author, so
// title alone tells them apart.
const QList<Book> SixBooks = {
    {QStringLiteral("Babička"), QStringLiteral("Němcová Božena")},
    {QStringLiteral("Krakatit"), QStringLiteral("Čapek Karel")},
    {QStringLiteral("Saturnin"), QStringLiteral("Jirotka Zdeněk")},
    {QStringLiteral("Povídky malostranské"), QStringLiteral("Neruda Jan")},
    {QStringLiteral("Máj"), QStringLiteral("Mácha Karel Hynek")},
    {QStringLiteral("R.U.R."), QStringLiteral("Čapek Karel")},
};

// Returns the first record that is not deleted with exactly this cleaned title, or -1 if there is
// none. A deleted book is never found, so a test that needs one must keep its index from before
// the deletion.
int bookTitled(const BaseState &base, const QString &title)
{
    // Deleted records still occupy slots here, so an index found this way is a slot in the record
    // array and not a count of live books.
    for (int i = 0; i < base.books.upperBound(); ++i) {
        if (!isDeleted(base.books[i]) && CleanFixed(base.books[i].title) == title)
            return i;
    }
    return -1;
}

// With only a borrower given, the book is lent Today with no due date and no note.
LoanBook::Lending lending(const QString &borrower, QDate lent = Today, QDate due = {}, const QString &note = {})
{
    return {borrower, lent, due, note};
}

// Who has the book with a title, found the way a window finds it; empty
// when it is not lent.
QString borrowerOf(const LoanBook &loans, const BaseState &base, const QString &title)
{
    // A title that is not found gives -1, and the expected result is an empty string for that too.
    const int at = loans.openLoanOf(bookTitled(base, title));
    return at >= 0 ? loans.loans()[at].borrower : QString();
}

LoansFile::ReadResult readText(const QByteArray &text)
{
    // Copied because QBuffer needs a non-const array to work on.
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return LoansFile::read(buffer);
}

// An atomic file that cannot be created, as in a folder that turned read-only.
class RefusedFile final : public AtomicFile {
public:
    using AtomicFile::AtomicFile;
    // Fails at the first step of writing, so the save under test never gets to put anything in
    // place of the real file.
    bool open() override
    {
        // Records a write-protected failure with code 3 and a message; the test later checks only
        // the kind.
        fail(WriteFailure::Kind::WriteProtected, 3, QStringLiteral("Přístup odepřen"));
        return false;
    }
};

// Builds a file factory that refuses just one file name in the folder and lets every other path be
// written as usual.
AtomicFileFactory refusing(const QString &fileName)
{
    return [fileName](const QString &path) -> std::unique_ptr<AtomicFile> {
        // Matching on a separator plus the name keeps a file whose name merely ends the same way
        // from being refused.
        if (path.endsWith(u'/' + fileName))
            return std::make_unique<RefusedFile>(path);
        return std::make_unique<AtomicFile>(path);
    };
}

} // namespace

// Needed so QList<Book> can be a QTest data column.
Q_DECLARE_METATYPE(Book)

// Lending and returning books, and loans that stay with their books
// through saves and through changes made by other programs.
class TestLoans final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void overdueByToday_data();
    void overdueByToday();
    void lendingRefused_data();
    void lendingRefused();
    void returnKeepsHistoryAndFreesTheBook();

    void saveDroppingDeletedBooksKeepsEveryLoanOnItsBook();
    void renamedBookKeepsItsLoanAfterSave();
    void lostBookIsLookedForAtEveryOpen();
    void loanStaysWithItsVolume_data();
    void loanStaysWithItsVolume();
    void firstFormatFileIsReadAndWrittenWhole();
    void undoneDeletionBringsTheLoanBack();
    void damagedFileLosesNothing_data();
    void damagedFileLosesNothing();
    void recordFilesIdenticalWithAndWithoutLoans();
    void failedSaveKeepsOldLoansWithOldRecords_data();
    void failedSaveKeepsOldLoansWithOldRecords();

    void fileRoundTripKeepsEveryCharacter();
    void fileWrittenByATextEditorIsRead();

private:
    // Opens the base and its loans as the program does.
    void open();
    void save();
    // Lends a book by title and proves it worked.
    void lendTitle(const QString &title, const LoanBook::Lending &how);

    // Recreated in init, so each test gets an empty folder of its own that is removed when the
    // test finishes.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    BaseState m_base;
    LoanBook m_loans;
};

// Runs before every test: six live books, none lent, and no loans file yet.
void TestLoans::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("knihy/"));
    writeBase(m_folder, SixBooks);
    open();
}

void TestLoans::open()
{
    // A fresh BaseState drops every change kept in memory, so what follows reflects only the files
    // on disk.
    m_base = BaseState();
    m_base.folder = m_folder;
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    // An empty string means the loans opened without a problem, whether or not a loans file
    // exists.
    QCOMPARE(m_loans.open(m_base), QString());
}

void TestLoans::save()
{
    // Saves through the same whole-base path the program uses; the failure description becomes the
    // test message.
    const WriteFailure failure = WholeBaseSave(m_base, m_loans).save();
    QVERIFY2(!failure.failed(), qPrintable(failure.description));
}

void TestLoans::lendTitle(const QString &title, const LoanBook::Lending &how)
{
    QString error;
    QVERIFY2(m_loans.lend(m_base, bookTitled(m_base, title), how, &error), qPrintable(error));
}

// The loan is lent on 2026-10-01 and overdue days are counted against Today, 2026-12-13.
void TestLoans::overdueByToday_data()
{
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QDate>("returned");
    QTest::addColumn<int>("daysOverdue");

    QTest::newRow("no due date")        << QDate()                << QDate()                << 0;
    QTest::newRow("due tomorrow")       << Today.addDays(1)       << QDate()                << 0;
    // A loan is overdue only once its due day has passed, so being due today counts as zero days.
    QTest::newRow("due today")          << Today                  << QDate()                << 0;
    QTest::newRow("due yesterday")      << Today.addDays(-1)      << QDate()                << 1;
    // From 2026-11-13 to 2026-12-13 is 30 days, because November has 30.
    QTest::newRow("due a month ago")    << QDate(2026, 11, 13)    << QDate()                << 30;
    // A returned loan is never overdue, however late it came back.
    QTest::newRow("returned late")      << QDate(2026, 11, 13)    << Today                  << 0;
}

void TestLoans::overdueByToday()
{
    QFETCH(QDate, due);
    QFETCH(QDate, returned);
    QFETCH(int, daysOverdue);

    lendTitle(QStringLiteral("Saturnin"), lending(QStringLiteral("Petr"), QDate(2026, 10, 1), due));
    // A second open loan with no due date, so overdueLoans has to pick out the first loan alone,
    // never this one.
    lendTitle(QStringLiteral("Máj"), lending(QStringLiteral("Eva"), QDate(2026, 10, 1)));
    const int loan = m_loans.openLoanOf(bookTitled(m_base, QStringLiteral("Saturnin")));
    QVERIFY(loan >= 0);
    if (returned.isValid())
        QVERIFY(m_loans.returnLoan(loan, returned, nullptr));

    QCOMPARE(m_loans.loans()[loan].daysOverdue(Today), daysOverdue);
    QCOMPARE(m_loans.overdueLoans(Today), daysOverdue > 0 ? QVector<int>{loan} : QVector<int>{});
    // The same loan read back from its file is overdue alike.
    save();
    open();
    // Loan indexes may change when the file is read back, so only the count is compared.
    QCOMPARE(m_loans.overdueLoans(Today).size(), daysOverdue > 0 ? 1 : 0);
}

void TestLoans::lendingRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("borrower");
    QTest::addColumn<QDate>("lent");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("message");

    // The message names the current borrower and the date the book was lent in the test body, 1.
    // 12. 2026, in day. month. year form.
    QTest::newRow("lent already")     << "Krakatit" << "Eva"  << Today   << QDate()           << "Kniha je již půjčena: Petr, od 1. 12. 2026.";
    // The deleted book's index from before its deletion is used, because bookTitled would give -1.
    QTest::newRow("deleted book")     << "Máj"      << "Eva"  << Today   << QDate()           << "Kniha nebyla nalezena.";
    // A borrower made only of spaces counts as no borrower.
    QTest::newRow("nobody")           << "Saturnin" << "  "   << Today   << QDate()           << "Zadejte, komu je kniha půjčena.";
    QTest::newRow("no date")          << "Saturnin" << "Eva"  << QDate() << QDate()           << "Zadejte datum půjčení.";
    QTest::newRow("due before lent")  << "Saturnin" << "Eva"  << Today   << Today.addDays(-1) << "Datum vrácení nesmí předcházet datu půjčení.";
}

void TestLoans::lendingRefused()
{
    QFETCH(QString, title);
    QFETCH(QString, borrower);
    QFETCH(QDate, lent);
    QFETCH(QDate, due);
    QFETCH(QString, message);

    lendTitle(QStringLiteral("Krakatit"), lending(QStringLiteral("Petr"), QDate(2026, 12, 1)));
    const int mayBook = bookTitled(m_base, QStringLiteral("Máj"));
    markDeleted(m_base.books[mayBook]);
    // Only the deleted book's index comes from before its deletion; every other title is looked up
    // live.
    const int book = title == QStringLiteral("Máj") ? mayBook : bookTitled(m_base, title);

    QString error;
    QVERIFY(!m_loans.lend(m_base, book, lending(borrower, lent, due), &error));
    QCOMPARE(error, message);
    // Every refusal leaves the single earlier loan as the only one.
    QCOMPARE(m_loans.loans().size(), 1);
}

void TestLoans::returnKeepsHistoryAndFreesTheBook()
{
    lendTitle(QStringLiteral("Krakatit"), lending(QStringLiteral("Petr Malý"), QDate(2026, 11, 1)));
    const int first = m_loans.openLoanOf(bookTitled(m_base, QStringLiteral("Krakatit")));
    QString error;
    // A return dated before the lending is refused with the same message as a due date before the
    // lending.
    QVERIFY(!m_loans.returnLoan(first, QDate(2026, 10, 31), &error));
    QCOMPARE(error, QStringLiteral("Datum vrácení nesmí předcházet datu půjčení."));
    QVERIFY(m_loans.returnLoan(first, QDate(2026, 11, 20), &error));
    // Returning the same loan a second time is refused.
    QVERIFY(!m_loans.returnLoan(first, Today, &error));
    QCOMPARE(m_loans.openLoanOf(bookTitled(m_base, QStringLiteral("Krakatit"))), -1);

    // Lent again to a name told apart only by letter case: one borrower is remembered.
    lendTitle(QStringLiteral("Krakatit"), lending(QStringLiteral("petr malý"), Today));
    lendTitle(QStringLiteral("Babička"), lending(QStringLiteral("Čeněk"), Today));
    lendTitle(QStringLiteral("Saturnin"), lending(QStringLiteral("Hana"), Today));
    // The expected list keeps the first spelling of the case-insensitive duplicate, and its order
    // puts Č before H, which plain code-point order would not do.
    QCOMPARE(m_loans.borrowers(), (QStringList{QStringLiteral("Čeněk"), QStringLiteral("Hana"),
                                               QStringLiteral("Petr Malý")}));
    save();
    open();
    // One returned loan and three open ones. The returned loan is kept as history and is still
    // first.
    QCOMPARE(m_loans.loans().size(), 4);
    QCOMPARE(m_loans.loans()[0].returned, QDate(2026, 11, 20));
    QCOMPARE(m_loans.loans()[0].book, bookTitled(m_base, QStringLiteral("Krakatit")));
    // The loan itself keeps the spelling it was lent under; only the borrower list merges the two.
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Krakatit")), QStringLiteral("petr malý"));
    QCOMPARE(m_loans.borrowers().size(), 3);
}

void TestLoans::saveDroppingDeletedBooksKeepsEveryLoanOnItsBook()
{
    lendTitle(QStringLiteral("Krakatit"), lending(QStringLiteral("Petr"), QDate(2026, 11, 1)));
    lendTitle(QStringLiteral("Povídky malostranské"), lending(QStringLiteral("Eva"), QDate(2026, 11, 2)));
    lendTitle(QStringLiteral("R.U.R."), lending(QStringLiteral("Hana"), QDate(2026, 11, 3)));
    // Deleted books before, between and after the lent ones, and a lent one.
    for (const QString &title : {QStringLiteral("Babička"), QStringLiteral("Saturnin"), QStringLiteral("Máj"),
                                QStringLiteral("R.U.R.")})
        markDeleted(m_base.books[bookTitled(m_base, title)]);
    // A book added since the base was opened, lent before it was ever saved.
    BookRecord added;
    SetFixed(added.title, u"Bílá nemoc");
    SetFixed(added.author, u"Čapek Karel");
    m_base.books.append(added);
    // The added book gets the next slot after the six, 6, and is lent while it exists only in
    // memory.
    lendTitle(QStringLiteral("Bílá nemoc"), lending(QStringLiteral("Olga"), QDate(2026, 11, 4)));

    // Saved twice while open: the indexes in memory stay, the file's move.
    save();
    save();
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Krakatit")), QStringLiteral("Petr"));
    open();
    // The three kept books are now 0, 1 and 2 on disk.
    QCOMPARE(m_base.books.count(), 3);
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Krakatit")), QStringLiteral("Petr"));
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Povídky malostranské")),
             QStringLiteral("Eva"));
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Bílá nemoc")), QStringLiteral("Olga"));
    // The deleted book's loan is kept, still open, with the book's name.
    const Loan &lost = m_loans.loans()[2];
    QCOMPARE(lost.borrower, QStringLiteral("Hana"));
    QCOMPARE(lost.book, -1);
    QVERIFY(lost.isOpen());
    // With no book to show, the title comes from the loan's own stored description.
    QCOMPARE(LoanBook::shownTitle(lost, m_base), QStringLiteral("kniha nenalezena (R.U.R.)"));
    QCOMPARE(lost.key.title(), QStringLiteral("R.U.R."));
    // The lost loan is still open, so all four loans count as open.
    QCOMPARE(m_loans.openLoans().size(), 4);
}

void TestLoans::renamedBookKeepsItsLoanAfterSave()
{
    lendTitle(QStringLiteral("Saturnin"), lending(QStringLiteral("Petr")));
    SetFixed(m_base.books[bookTitled(m_base, QStringLiteral("Saturnin"))].title, u"Saturnin (2. vydání)");
    // The shown title follows the record's current title, not the title the book had when it was
    // lent.
    QCOMPARE(LoanBook::shownTitle(m_loans.loans()[0], m_base), QStringLiteral("Saturnin (2. vydání)"));
    save();
    open();
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Saturnin (2. vydání)")),
             QStringLiteral("Petr"));
}

void TestLoans::lostBookIsLookedForAtEveryOpen()
{
    lendTitle(QStringLiteral("Krakatit"), lending(QStringLiteral("Petr")));
    save();
    // Another program drops the lent book; "Saturnin" now stands where it stood.
    writeBase(m_folder, QList<Book>{SixBooks[0]} + SixBooks.mid(2));
    open();
    QCOMPARE(m_loans.loans().size(), 1);
    const Loan &loan = m_loans.loans()[0];
    QCOMPARE(loan.book, -1);
    QCOMPARE(LoanBook::shownTitle(loan, m_base), QStringLiteral("kniha nenalezena (Krakatit)"));
    QCOMPARE(LoanBook::shownAuthor(loan, m_base), QStringLiteral("Čapek Karel"));
    // No book, in particular the one now at the old index, may claim the lost loan.
    for (int book = 0; book < m_base.books.upperBound(); ++book)
        QCOMPARE(m_loans.openLoanOf(book), -1);

    // Saved meanwhile, the loan keeps its description; once the book is
    // back, the next open gives it its loan again.
    save();
    writeBase(m_folder, SixBooks);
    open();
    // Krakatit is back at index 1, found again from the stored description.
    QCOMPARE(m_loans.loans()[0].book, bookTitled(m_base, QStringLiteral("Krakatit")));
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Krakatit")), QStringLiteral("Petr"));
}

void TestLoans::loanStaysWithItsVolume_data()
{
    QTest::addColumn<QList<Book>>("changed");
    QTest::addColumn<int>("lentAt");
    QTest::addColumn<QString>("shown");

    // The three volumes share title, author and year and differ only in their part.
    const Book v1{QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 1, QStringLiteral("1848")};
    const Book v2{QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 2, QStringLiteral("1848")};
    const Book v3{QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 3, QStringLiteral("1848")};
    const Book other = SixBooks[0];
    // The description shown for a lost volume names the volume, out of how many, and the year.
    const QString lost = QStringLiteral("kniha nenalezena (Dějiny, díl 2 z 3, 1848)");

    // With volume 1 gone, volume 2 moves to index 0.
    QTest::newRow("volume 1 removed")       << QList<Book>{v2, v3, other}         << 0  << "Dějiny";
    // Reordered so that volume 2 lands at index 2.
    QTest::newRow("books reordered")        << QList<Book>{other, v3, v2, v1}     << 2  << "Dějiny";
    QTest::newRow("lent volume removed")    << QList<Book>{v1, v3, other}         << -1 << lost;
    // Volume 2 appears twice at other indexes, so neither copy is given the loan and it stays
    // lost.
    QTest::newRow("volume twice elsewhere") << QList<Book>{v1, v3, v2, v2}        << -1 << lost;
}

void TestLoans::loanStaysWithItsVolume()
{
    QFETCH(QList<Book>, changed);
    QFETCH(int, lentAt);
    QFETCH(QString, shown);

    const QList<Book> volumes{
        {QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 1, QStringLiteral("1848")},
        {QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 2, QStringLiteral("1848")},
        {QStringLiteral("Dějiny"), QStringLiteral("Palacký František"), 3, QStringLiteral("1848")},
        SixBooks[0],
    };
    writeBase(m_folder, volumes);
    open();
    QString error;
    // Index 1 is volume 2 of three.
    QVERIFY2(m_loans.lend(m_base, 1, lending(QStringLiteral("Petr")), &error), qPrintable(error));
    save();
    // The saved loan line carries the stored index, the part as "2 3" and the year, and these let
    // the volume be found again later.
    QVERIFY(TestSupport::readAll(m_folder + LoansFile::FileName)
                .contains("loan\t1\tDějiny\tPalacký František\tPetr\t2026-12-13\t\t\t\t2 3\t\t\t\t1848\n"));

    writeBase(m_folder, changed);
    open();
    const Loan &loan = m_loans.loans()[0];
    QCOMPARE(loan.book, lentAt);
    QCOMPARE(LoanBook::shownTitle(loan, m_base), shown);
    // Only the book given the loan has an open loan; in the lost cases no book has.
    for (int book = 0; book < m_base.books.count(); ++book)
        QCOMPARE(m_loans.openLoanOf(book) >= 0, book == lentAt);
    // Checks that the book given the loan really is volume 2 and not just some book with the same
    // title.
    if (lentAt >= 0)
        QCOMPARE(DecodePart(m_base.books[lentAt].part).volume, 2);
}

void TestLoans::firstFormatFileIsReadAndWrittenWhole()
{
    // A first-format file: one borrower, an open loan with a note at index 1, and a returned loan
    // marked "-" for no index.
    TestSupport::writeAll(m_folder + LoansFile::FileName,
                          "svazkovna-loans 1\nborrower\tPetr\n"
                          "loan\t1\tKrakatit\tČapek Karel\tPetr\t2026-11-01\t\t\tobal\n"
                          "loan\t-\tR.U.R.\tČapek Karel\tEva\t2026-10-01\t\t2026-10-09\t\n");
    open();
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Krakatit")), QStringLiteral("Petr"));
    // A first-format loan without its book is looked for by title and author.
    QCOMPARE(m_loans.loans()[1].book, bookTitled(m_base, QStringLiteral("R.U.R.")));
    save();
    // Saving rewrites the whole file as version 2. Each loan line gets five more empty fields, and
    // the "-" becomes index 5.
    QCOMPARE(TestSupport::readAll(m_folder + LoansFile::FileName),
             QByteArray("svazkovna-loans 2\nborrower\tPetr\n"
                        "loan\t1\tKrakatit\tČapek Karel\tPetr\t2026-11-01\t\t\tobal\t\t\t\t\t\n"
                        "loan\t5\tR.U.R.\tČapek Karel\tEva\t2026-10-01\t\t2026-10-09\t\t\t\t\t\t\n"));
}

void TestLoans::undoneDeletionBringsTheLoanBack()
{
    const int saturnin = bookTitled(m_base, QStringLiteral("Saturnin"));
    lendTitle(QStringLiteral("Saturnin"), lending(QStringLiteral("Petr")));
    // Deleted as the book list deletes, saved, then undone.
    RecordChange change(m_base, QStringLiteral("Smazání knihy „Saturnin“"));
    change.keepBook(m_base, saturnin);
    markDeleted(m_base.books[saturnin]);
    change.finish(m_base);
    save();
    // While the book is deleted, the saved loan is written with "-" for no index.
    QVERIFY(TestSupport::readAll(m_folder + LoansFile::FileName).contains("loan\t-\tSaturnin\t"));
    // Undo happens after the save, so the loan has to find its book again in memory alone.
    change.undo(m_base);

    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Saturnin")), QStringLiteral("Petr"));
    QString error;
    // Once undone, the book counts as lent again, so a second lending is refused.
    QVERIFY(!m_loans.lend(m_base, saturnin, lending(QStringLiteral("Eva")), &error));
    QCOMPARE(error, QStringLiteral("Kniha je již půjčena: Petr, od 13. 12. 2026."));
    save();
    // With the book back, the next save writes its index 2 again.
    QVERIFY(TestSupport::readAll(m_folder + LoansFile::FileName).contains("loan\t2\tSaturnin\t"));
    open();
    // The undone book is not dropped, so all six remain.
    QCOMPARE(m_base.books.count(), 6);
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Saturnin")), QStringLiteral("Petr"));
    QCOMPARE(m_loans.loans().size(), 1);
}

void TestLoans::damagedFileLosesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("where");

    const QByteArray loan = "loan\t1\tKrakatit\tČapek Karel\tPetr\t2026-11-01\t\t\t\n";
    // The expected place in each message is a line number, or a note about the version or the
    // encoding where no single line is at fault.
    QTest::newRow("no header")         << QByteArray("Krakatit Petr\n")                              << "řádek 1";
    QTest::newRow("empty file")        << QByteArray()                                               << "řádek 1";
    // A version above 2 is refused as newer, even though its loan line would read.
    QTest::newRow("newer version")     << QByteArray("svazkovna-loans 3\n") + loan                  << "novější verze";
    QTest::newRow("unknown line")      << QByteArray("svazkovna-loans 1\nlend\tx\n")                << "řádek 2";
    QTest::newRow("fields missing")    << QByteArray("svazkovna-loans 1\nloan\t1\tKrakatit\n")       << "řádek 2";
    // Month 13 cannot be a date.
    QTest::newRow("impossible date")   << QByteArray("svazkovna-loans 1\n") + QByteArray(loan).replace("11-01", "13-01") << "řádek 2";
    QTest::newRow("bad index")         << QByteArray("svazkovna-loans 1\n") + QByteArray(loan).replace("\t1\t", "\tjedna\t") << "řádek 2";
    // An escape this format does not know.
    QTest::newRow("bad escape")        << QByteArray("svazkovna-loans 1\nborrower\tPe\\tr\\x\n")     << "řádek 2";
    QTest::newRow("lent twice")        << QByteArray("svazkovna-loans 1\n") + loan + loan            << "řádek 3";
    // A byte that is not valid UTF-8.
    QTest::newRow("not UTF-8")         << QByteArray("svazkovna-loans 1\nborrower\tP\xe9tr\n")       << "UTF-8";
}

void TestLoans::damagedFileLosesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, where);

    const QString loansPath = m_folder + LoansFile::FileName;
    TestSupport::writeAll(loansPath, text);
    // Opened by hand rather than through open(), since open() expects the loans to open without a
    // message.
    m_base = BaseState();
    m_base.folder = m_folder;
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    const QString message = m_loans.open(m_base);
    QVERIFY2(message.contains(QStringLiteral("je poškozený")) && message.contains(where), qPrintable(message));
    // The message names the loans file by its full path, using the platform's separators.
    QVERIFY(message.contains(QDir::toNativeSeparators(loansPath)));
    QCOMPARE(m_loans.state(), LoanBook::State::Damaged);
    // A damaged loans file never stops the books from loading.
    QCOMPARE(m_base.books.count(), 6);

    QString error;
    // While damaged, no lending is allowed, since it could not be saved without overwriting the
    // damaged file.
    QVERIFY(!m_loans.lend(m_base, 0, lending(QStringLiteral("Eva")), &error));
    QVERIFY(error.contains(QStringLiteral("poškozený")));
    // Saving still saves the books, and leaves the loans file for the user to mend.
    const QByteArray books = TestSupport::readAll(m_folder + BaseFiles::BookFile);
    markDeleted(m_base.books[5]);
    save();
    // The damaged file must stay byte for byte as it was.
    QCOMPARE(TestSupport::readAll(loansPath), text);
    // After the last of the six books is deleted, the saved book file must be exactly the old
    // file's first 5 * 1865 bytes.
    QCOMPARE(TestSupport::readAll(m_folder + BaseFiles::BookFile), books.left(5 * 1865));
}

void TestLoans::recordFilesIdenticalWithAndWithoutLoans()
{
    // A second base with the same books that never has a loans file, for comparison.
    const QString plain = m_dir->filePath(QStringLiteral("bez/"));
    writeBase(plain, SixBooks);
    const QStringList recordFiles = {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile,
                                     BaseFiles::WriterFile};
    QMap<QString, QByteArray> before;
    for (const QString &file : recordFiles)
        before[file] = TestSupport::readAll(m_folder + file);

    lendTitle(QStringLiteral("Máj"), lending(QStringLiteral("Eva"), Today, Today.addDays(14), QStringLiteral("obal")));
    save();
    QVERIFY(QFile::exists(m_folder + LoansFile::FileName));
    BaseState other;
    other.folder = plain;
    QCOMPARE(BaseLoader::openBase(other).outcome, BaseLoader::OpenOutcome::Opened);
    // The plain base is saved by its record files alone; both bases must then match the bytes from
    // before.
    QVERIFY(!BaseLoader::saveRecordFiles(other).failed());
    for (const QString &file : recordFiles) {
        QCOMPARE(TestSupport::readAll(m_folder + file), before[file]);
        QCOMPARE(TestSupport::readAll(plain + file), before[file]);
    }
    // A base that never lent anything gets no loans file.
    LoanBook none;
    QCOMPARE(none.open(other), QString());
    QVERIFY(!WholeBaseSave(other, none).save().failed());
    // Saving a base with no loans creates no loans file.
    QVERIFY(!QFile::exists(plain + LoansFile::FileName));
}

void TestLoans::failedSaveKeepsOldLoansWithOldRecords_data()
{
    QTest::addColumn<QString>("failingFile");
    // One row for each file the save writes; each row makes that one file refuse to be created.
    QTest::newRow("loans file")  << LoansFile::FileName;
    QTest::newRow("book file")   << BaseFiles::BookFile;
    QTest::newRow("writer file") << BaseFiles::WriterFile;
}

void TestLoans::failedSaveKeepsOldLoansWithOldRecords()
{
    QFETCH(QString, failingFile);

    lendTitle(QStringLiteral("R.U.R."), lending(QStringLiteral("Hana")));
    save();
    // Every file in the folder after a good save, the loans file included, taken as the reference.
    const QMap<QString, QByteArray> before = [this] {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(m_folder).entryList(QDir::Files))
            files[name] = TestSupport::readAll(m_folder + name);
        return files;
    }();
    // Changes both the records and the loans, so a save that half succeeded would show in either
    // kind of file.
    markDeleted(m_base.books[0]);
    lendTitle(QStringLiteral("Máj"), lending(QStringLiteral("Eva")));

    WholeBaseSave refused(m_base, m_loans);
    refused.setFileFactory(refusing(failingFile));
    const WriteFailure failure = refused.save();
    QCOMPARE(failure.kind, WriteFailure::Kind::WriteProtected);
    // No file was added, such as a leftover temporary, and none was removed.
    QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList(before.keys()));
    for (auto file = before.begin(); file != before.end(); ++file)
        QCOMPARE(TestSupport::readAll(m_folder + file.key()), file.value());
    // Nothing in memory moved: the next save that works writes it all.
    save();
    open();
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("R.U.R.")), QStringLiteral("Hana"));
    QCOMPARE(borrowerOf(m_loans, m_base, QStringLiteral("Máj")), QStringLiteral("Eva"));
}

void TestLoans::fileRoundTripKeepsEveryCharacter()
{
    LoansFile::Content content;
    content.borrowers = {QStringLiteral("Řehoř Šťastný"), QStringLiteral("back\\slash")};
    Loan loan;
    loan.book = 7;
    // The key's position matches the index here, and both are -1 in the returned copy.
    loan.key.position = loan.book;
    // Items with a tab, a backslash, a leading space and non-ASCII letters, to show that every
    // character survives.
    loan.key.items = {QStringLiteral("Tab\there"), QStringLiteral("Žluťoučký kůň"), QStringLiteral(" 2 3"),
                      QStringLiteral("A\\12"), QStringLiteral("118"), QStringLiteral("80-7106-123-4"),
                      QStringLiteral("1990")};
    loan.borrower = QStringLiteral("Řehoř Šťastný");
    loan.lent = QDate(2026, 2, 28);
    loan.due = QDate(2026, 3, 1);
    // The note has LF, CRLF and a literal backslash-n, which must come back as different text.
    loan.note = QStringLiteral("řádek 1\nřádek 2\r\nkonec \\n");
    Loan returned = loan;
    returned.book = -1;
    returned.key.position = -1;
    returned.returned = QDate(2026, 3, 2);
    returned.note.clear();
    content.loans = {returned, loan};

    const QByteArray bytes = LoansFile::bytes(content);
    QVERIFY(bytes.startsWith("svazkovna-loans 2\n"));
    // The header, two borrowers and two loans give five lines, so the newlines inside the note
    // must have been escaped.
    QCOMPARE(bytes.count('\n'), 5);
    const LoansFile::ReadResult read = readText(bytes);
    QVERIFY2(read.ok, qPrintable(read.problem));
    QCOMPARE(read.content, content);
}

void TestLoans::fileWrittenByATextEditorIsRead()
{
    // Text as an editor may save it: three bytes before the header, CRLF line ends and a blank
    // last line, all of which reading must accept.
    const LoansFile::ReadResult read =
        readText("\xef\xbb\xbfsvazkovna-loans 1\r\nborrower\tPetr\r\n"
                 "loan\t-\tKrakatit\tČapek Karel\tPetr\t2026-11-01\t2026-11-30\t\tvrátí\r\n\r\n");
    QVERIFY2(read.ok, qPrintable(read.problem));
    QCOMPARE(read.content.borrowers, QStringList{QStringLiteral("Petr")});
    QCOMPARE(read.content.loans.size(), 1);
    QCOMPARE(read.content.loans[0].note, QStringLiteral("vrátí"));
    // The due date is the seventh field; the empty field after it is the return date, so the loan
    // is still open.
    QCOMPARE(read.content.loans[0].due, QDate(2026, 11, 30));
}

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestLoans)
#include "test_loans.moc"
