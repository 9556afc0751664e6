/*
 * Drives the program's loan features as a user would, through simulated clicks and key presses,
 * with "today" pinned to a fixed date so that every shown date, overdue count and saved line can
 * be compared exactly. Each test gets a fresh MainWindowRun that writes a base (and, through
 * startWithLoans, a loans file) before starting the program. It then works the book window, the
 * lend and return dialogs, the loans window, the book list and the filter window. Answers to
 * message boxes are queued on the run's dialog service before the action that raises them. Cleanup
 * fails any test that leaves a queued answer unused.
 */
#include "MainWindowRun.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/loans/LoansFile.h"
#include "core/settings/SettingsStore.h"
#include "ui/loans/LoanDateBox.h"
#include "ui/loans/LoanTableModel.h"
#include "ui/loans/frmPujcit.h"
#include "ui/loans/frmVratit.h"
#include "ui/loans/frmVypujcky.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QPushButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixed day every expectation is computed from: a due date of 1. 12. 2026 is nine days
// overdue, and Today plus 14 days gives 24. 12. 2026.
const QDate Today(2026, 12, 10);

// Each title becomes a record with the author "Autor", in list order, so a title's position is the
// book number that loan lines name: with FourTitles, "loan\t2\tGama" points at index 2.
QList<BookRecord> books(const QStringList &titles)
{
    QList<BookRecord> list;
    for (const QString &title : titles) {
        BookRecord book;
        SetFixed(book.title, title);
        SetFixed(book.author, u"Autor"_s);
        list.append(book);
    }
    return list;
}

// Indices 0 to 3 are Alfa, Beta, Gama and Delta, matching the numbers used in the loans files
// written below.
const QStringList FourTitles{u"Alfa"_s, u"Beta"_s, u"Gama"_s, u"Delta"_s};

// The checks come before the click, so a hidden or disabled button fails the test at this point
// instead of a click that does nothing. A failed check returns only from this helper, but the test
// is already marked failed.
void clickButton(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Typed key by key; QTest::keyClicks takes only Latin-1 letters.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent as the text of a key event with Key_unknown, so letters such as "ů"
    // or "á" arrive in the widget as typed input.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

// Lending and returning books as a person does it: the book window's button,
// the lend and return dialogs, the loans window and the book list's delete,
// with "today" fixed.
class TestLoanWindows final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets up Qt's test-mode standard paths and replaces the loan clock's source, so the program's
    // "today" is always Today throughout this class.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        LoanClock::setSource([] { return Today; });
    }
    // An empty source hands the clock back to its default, so later code does not keep the fixed
    // day.
    void cleanupTestCase() { LoanClock::setSource({}); }
    // A new run per test keeps each test's base, settings and dialog queue apart from the others.
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    // A queued answer that was never used means an expected message never appeared, so a
    // still-running program must have consumed them all.
    void cleanup()
    {
        if (m_run->running())
            QCOMPARE(m_run->dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    void lendInTheBookWindowReturnInTheLoansWindow();
    void refusedEntryKeepsTheDialog();
    // Supplies the rows that datesTypedAsPeopleWriteThem runs once each.
    void datesTypedAsPeopleWriteThem_data();
    void datesTypedAsPeopleWriteThem();
    void returnKeyTakesEachDialogsOwnButton();
    void overdueLoansAtStartUp();
    void sortsNamesInCzechAndDatesAsDates();
    void doubleClickShowsTheBook();
    void newLoanLendsTheSelectedBook();
    // Runs deletingALentBookAsksFirst once answering "No" and once answering "Yes".
    void deletingALentBookAsksFirst_data();
    void deletingALentBookAsksFirst();
    void bulkDeleteNamesTheLentCount();
    void undoBackToTheSavedRecordsKeepsALoan();

private:
    MainWindowRun &run() { return *m_run; }
    // May be null before the loans window is first created, which showLoansWindow checks before
    // using it.
    frmVypujcky *loansWindow() { return run().windows().program().vypujcky(); }
    QTreeView *table() { return loansWindow()->table(); }
    // Reads the display text through the view's model, so rows come in the order and filtering the
    // window currently applies.
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }
    void showLoansWindow()
    {
        run().main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(run().main()));
        // Overdue loans open it by themselves at the day's first opening.
        QTest::qWait(0);
        QPushButton *toggle = run().main()->toggle(ToolWindows::Loans);
        // The toggle is clicked only when the window is not already shown, because clicking the
        // toggle of a shown window hides it.
        if (!loansWindow() || !loansWindow()->isVisible())
            clickButton(toggle);
        QVERIFY(loansWindow()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(loansWindow()));
    }
    void clickTableRow(int row, bool twice = false)
    {
        // visualRect is in viewport coordinates, so the click is sent to the viewport rather than
        // to the view itself.
        const QPoint at = table()->visualRect(table()->model()->index(row, 0)).center();
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
        // A double click is preceded by a single click at the same point, so the row is selected
        // before it is activated.
        if (twice)
            QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, at);
    }
    // The book's row clicked in the book list: the book window shows it.
    void showBook(const QString &title)
    {
        run().clickRow(run().rowOfTitle(title));
        // QTRY_COMPARE polls until the book window has caught up with the new selection, or times
        // out.
        QTRY_COMPARE(run().book()->titleBox()->text(), title);
    }
    // The loans file is written before start, so the program reads it when it opens the base.
    void startWithLoans(const QStringList &titles, const QByteArray &loans)
    {
        run().writeBase(books(titles));
        TestSupport::writeAll(run().folder() + LoansFile::FileName, loans);
        run().start();
    }

    std::unique_ptr<MainWindowRun> m_run;
};

void TestLoanWindows::lendInTheBookWindowReturnInTheLoansWindow()
{
    run().writeBase(books(FourTitles));
    run().start();
    showBook(u"Beta"_s);
    frmKniha *book = run().book();
    QCOMPARE(book->loanLine()->text(), QString());
    QCOMPARE(book->loanButton()->text(), u"&Půjčit…"_s);

    clickButton(book->loanButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QVERIFY(lend);
    QTRY_VERIFY(lend->isVisible());
    // The day lent starts at Today, and the due box stays disabled until its check box is ticked.
    QCOMPARE(lend->lentBox()->date(), Today);
    QVERIFY(!lend->dueBox()->isEnabled());
    typeText(lend->borrowerBox(), u"Jana Nováková"_s);
    lend->lentBox()->setDate(QDate(2026, 11, 1));
    clickButton(lend->dueCheck());
    QVERIFY(lend->dueBox()->isEnabled());
    lend->dueBox()->setDate(QDate(2026, 12, 1));
    typeText(lend->noteBox(), u"s obalem"_s);
    clickButton(lend->findChild<QPushButton *>(u"cmdPujcit"_s));
    QTRY_VERIFY(!loansWindow()->lendDialog());

    // The line joins the borrower and the lent date in d. m. yyyy form without leading zeros.
    QCOMPARE(book->loanLine()->text(), u"Půjčeno: Jana Nováková, od 1. 11. 2026"_s);
    // The due date, past by nine days: said in words and in the warning colour.
    QCOMPARE(book->dueLine()->text(), u"vrátit do 1. 12. 2026, po termínu 9 dní"_s);
    QVERIFY(book->dueLine()->isVisible());
    // Overdue is shown in RGB (176, 0, 0); the not-yet-due case below checks that this colour is
    // absent.
    QCOMPARE(book->dueLine()->palette().color(QPalette::WindowText), QColor(176, 0, 0));
    QCOMPARE(book->loanButton()->text(), u"&Vrátit"_s);
    // A loan alone marks the base as modified, so closing will offer to save it.
    QVERIFY(run().state().BaseModified);
    // The line follows the book shown.
    showBook(u"Alfa"_s);
    QCOMPARE(book->loanLine()->text(), QString());
    showBook(u"Beta"_s);
    QCOMPARE(book->loanLine()->text(), u"Půjčeno: Jana Nováková, od 1. 11. 2026"_s);

    // The loans window lists it, marked overdue in colour and in words.
    showLoansWindow();
    QCOMPARE(table()->model()->rowCount(), 1);
    QCOMPARE(cell(0, LoanTableModel::Title), u"Beta"_s);
    QCOMPARE(cell(0, LoanTableModel::Author), u"Autor"_s);
    QCOMPARE(cell(0, LoanTableModel::Borrower), u"Jana Nováková"_s);
    QCOMPARE(cell(0, LoanTableModel::Lent), u"1. 11. 2026"_s);
    QCOMPARE(cell(0, LoanTableModel::Due), u"1. 12. 2026"_s);
    QCOMPARE(cell(0, LoanTableModel::Overdue), u"9 dní"_s);
    QVERIFY(table()->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
    // The main bar counts overdue loans: here one, from 1. 12. to 10. 12.
    QTRY_COMPARE(run().main()->loanStatus(), u"1 výpůjčka po termínu"_s);

    // Returned through the window: the row clicked, "Vrátit", today's date.
    QVERIFY(!loansWindow()->returnButton()->isEnabled());
    // The return button stays disabled until a row is selected, which this click does.
    clickTableRow(0);
    clickButton(loansWindow()->returnButton());
    frmVratit *giveBack = loansWindow()->returnDialog();
    QVERIFY(giveBack);
    QTRY_VERIFY(giveBack->isVisible());
    QCOMPARE(giveBack->returnedBox()->date(), Today);
    clickButton(giveBack->findChild<QPushButton *>(u"cmdVratit"_s));
    QTRY_VERIFY(!loansWindow()->returnDialog());
    QCOMPARE(table()->model()->rowCount(), 0);
    QCOMPARE(book->loanLine()->text(), QString());
    QCOMPARE(book->dueLine()->text(), QString());
    QCOMPARE(book->loanButton()->text(), u"&Půjčit…"_s);
    QTRY_COMPARE(run().main()->loanStatus(), QString());
    // "Všechny výpůjčky" lists it with its return date.
    loansWindow()->filterBox()->setCurrentIndex(int(LoanTableModel::Filter::All));
    QCOMPARE(table()->model()->rowCount(), 1);
    QCOMPARE(cell(0, LoanTableModel::Returned), u"10. 12. 2026"_s);
    QCOMPARE(cell(0, LoanTableModel::Overdue), QString());

    // Saved on the way out; the file holds the loan on "Beta".
    run().close(true);
    // Saving writes format 2, a borrower line for the remembered name, and the loan with its due
    // date, its return date (Today) and the note, followed by more empty trailing fields than the
    // version 1 lines have.
    QCOMPARE(TestSupport::readAll(run().folder() + LoansFile::FileName),
             QByteArray("svazkovna-loans 2\n"
                        "borrower\tJana Nováková\n"
                        "loan\t1\tBeta\tAutor\tJana Nováková\t2026-11-01\t2026-12-01\t2026-12-10\ts obalem\t\t\t\t\t\n"));
}

void TestLoanWindows::refusedEntryKeepsTheDialog()
{
    run().writeBase(books(FourTitles));
    run().start();
    showBook(u"Gama"_s);
    clickButton(run().book()->loanButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QTRY_VERIFY(lend && lend->isVisible());
    typeText(lend->noteBox(), u"poznámka"_s);
    QPushButton *ok = lend->findChild<QPushButton *>(u"cmdPujcit"_s);

    // No borrower: told, and the dialog keeps what was typed.
    run().dialogs().answerMessage(DialogService::Answer::Ok);
    // The answer is queued before the click because the message box opens while the click is being
    // handled.
    clickButton(ok);
    QCOMPARE(run().dialogs().last().text, u"Zadejte, komu je kniha půjčena."_s);
    QVERIFY(lend->isVisible());
    QCOMPARE(lend->noteBox()->text(), u"poznámka"_s);

    // A due date before the day lent.
    typeText(lend->borrowerBox(), u"Petr"_s);
    clickButton(lend->dueCheck());
    lend->dueBox()->setDate(Today.addDays(-1));
    run().dialogs().answerMessage(DialogService::Answer::Ok);
    clickButton(ok);
    QCOMPARE(run().dialogs().last().text, u"Datum vrácení nesmí předcházet datu půjčení."_s);
    QVERIFY(lend->isVisible());
    // Both refusals leave no loan and an unmodified base.
    QCOMPARE(run().shell().loans().openLoans().size(), 0);
    QVERIFY(!run().state().BaseModified);

    lend->dueBox()->setDate(Today.addDays(14));
    clickButton(ok);
    QTRY_VERIFY(!loansWindow()->lendDialog());
    const LoanBook &loans = run().shell().loans();
    QCOMPARE(loans.openLoans().size(), 1);
    const Loan &loan = loans.loans().first();
    // Book 2 is "Gama" in FourTitles.
    QCOMPARE(loan.book, 2);
    QCOMPARE(loan.borrower, u"Petr"_s);
    QCOMPARE(loan.due, Today.addDays(14));
    QCOMPARE(loan.note, u"poznámka"_s);
    // Not yet due: the date alone, in the strip's own colour.
    QCOMPARE(run().book()->dueLine()->text(), u"vrátit do 24. 12. 2026"_s);
    // Before its due date the line uses the strip's ordinary colour, not the overdue red.
    QVERIFY(run().book()->dueLine()->palette().color(QPalette::WindowText) != QColor(176, 0, 0));
    // The remembered borrower is offered at the next loan.
    showBook(u"Alfa"_s);
    clickButton(run().book()->loanButton());
    QTRY_VERIFY(loansWindow()->lendDialog());
    // The borrower remembered from the last loan is the combo box's first entry.
    QCOMPARE(loansWindow()->lendDialog()->borrowerBox()->findText(u"Petr"_s), 0);
    clickButton(loansWindow()->lendDialog()->findChild<QPushButton *>(u"cmdStorno"_s));
    QTRY_VERIFY(!loansWindow()->lendDialog());
    QCOMPARE(loans.openLoans().size(), 1);
    // The close argument matches whether the base was changed: false where a loan was made, no
    // value where nothing was.
    run().close(false);
}

// An invalid QDate in the "lent" column marks a row the dialog must refuse; the year of partial
// dates is taken from Today.
void TestLoanWindows::datesTypedAsPeopleWriteThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("lent"); // invalid: refused with a message
    QTest::newRow("full") << u"15.11.2026"_s << QDate(2026, 11, 15);
    QTest::newRow("spaced") << u"15. 11. 2026"_s << QDate(2026, 11, 15);
    // "15.11." takes the year 2026 from Today.
    QTest::newRow("this year") << u"15.11."_s << QDate(2026, 11, 15);
    // One-digit day and month are accepted, and the date may lie before Today: 1. 2. 2026.
    QTest::newRow("short day and month") << u"1.2."_s << QDate(2026, 2, 1);
    // A two-digit year is refused rather than expanded.
    QTest::newRow("two-digit year") << u"15.11.26"_s << QDate();
    QTest::newRow("no such day") << u"31.2.2026"_s << QDate();
    QTest::newRow("iso") << u"2026-11-15"_s << QDate();
    QTest::newRow("slashes") << u"15/11/2026"_s << QDate();
    QTest::newRow("words") << u"včera"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

// The day lent is typed into the box and "Půjčit" clicked: a date people
// write is lent on that very day; anything else is refused in Czech and the
// dialog stays with the text selected for retyping.
void TestLoanWindows::datesTypedAsPeopleWriteThem()
{
    QFETCH(QString, typed);
    QFETCH(QDate, lent);
    run().writeBase(books(FourTitles));
    run().start();
    showBook(u"Gama"_s);
    clickButton(run().book()->loanButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QTRY_VERIFY(lend && lend->isVisible());
    typeText(lend->borrowerBox(), u"Petr"_s);
    LoanDateBox *box = lend->lentBox();
    // The box shows Today in the program's spaced form before anything is typed.
    QCOMPARE(box->text(), u"10. 12. 2026"_s);
    box->setFocus();
    // Ctrl+A followed by Delete empties the box, so only the typed text remains.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    typeText(box, typed);
    // An answer is queued only for rows that will be refused; an unused answer would fail cleanup.
    if (!lent.isValid())
        run().dialogs().answerMessage(DialogService::Answer::Ok);
    clickButton(lend->findChild<QPushButton *>(u"cmdPujcit"_s));
    if (lent.isValid()) {
        QTRY_VERIFY(!loansWindow()->lendDialog());
        QCOMPARE(run().shell().loans().loans().size(), 1);
        QCOMPARE(run().shell().loans().loans().first().lent, lent);
    } else {
        // startsWith, because the message continues past the quoted date.
        QVERIFY(run().dialogs().last().text.startsWith(u"Datum „%1“ nelze přečíst."_s.arg(typed)));
        QVERIFY(lend->isVisible());
        QCOMPARE(box->text(), typed);
        // The whole rejected text stays selected, so typing replaces it at once.
        QCOMPARE(box->selectedText(), typed);
        QCOMPARE(run().shell().loans().loans().size(), 0);
        clickButton(lend->findChild<QPushButton *>(u"cmdStorno"_s));
        QTRY_VERIFY(!loansWindow()->lendDialog());
    }
    // A lend made in this test changed the base; a refused date left it unchanged.
    run().close(lent.isValid() ? std::optional<bool>(false) : std::nullopt);
}

// Return in a box of either dialog presses its own button, the default one:
// the book is lent, then given back, without a click.
void TestLoanWindows::returnKeyTakesEachDialogsOwnButton()
{
    run().writeBase(books(FourTitles));
    run().start();
    showBook(u"Delta"_s);
    frmKniha *book = run().book();

    clickButton(book->loanButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QTRY_VERIFY(lend && lend->isVisible());
    QCOMPARE(lend->findChild<QPushButton *>(u"cmdStorno"_s)->text(), u"&Storno"_s);
    typeText(lend->borrowerBox(), u"Jana"_s);
    // Return is pressed in the note box, so the dialog closes through its default button and not
    // through any click.
    lend->noteBox()->setFocus();
    QTest::keyClick(lend->noteBox(), Qt::Key_Return);
    QTRY_VERIFY(!loansWindow()->lendDialog());
    QCOMPARE(run().shell().loans().openLoans().size(), 1);
    QCOMPARE(book->loanButton()->text(), u"&Vrátit"_s);

    clickButton(book->loanButton());
    frmVratit *giveBack = loansWindow()->returnDialog();
    QTRY_VERIFY(giveBack && giveBack->isVisible());
    QCOMPARE(giveBack->findChild<QPushButton *>(u"cmdStorno"_s)->text(), u"&Storno"_s);
    giveBack->returnedBox()->setFocus();
    // The same key in the return dialog's date box gives the book back as of Today.
    QTest::keyClick(giveBack->returnedBox(), Qt::Key_Return);
    QTRY_VERIFY(!loansWindow()->returnDialog());
    QCOMPARE(run().shell().loans().openLoans().size(), 0);
    QCOMPARE(book->loanButton()->text(), u"&Půjčit…"_s);
    run().close(false);
}

void TestLoanWindows::overdueLoansAtStartUp()
{
    // With Today at 10. 12.: Alfa (due 1. 11.) and Beta (due 9. 12.) are overdue, Gama is due
    // today and so not overdue, and Delta is returned. That gives 2 overdue, 3 open and 4 in all.
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "loan\t0\tAlfa\tAutor\tEva\t2026-10-01\t2026-11-01\t\t\n"
                               "loan\t1\tBeta\tAutor\tIva\t2026-10-01\t2026-12-09\t\t\n"
                               "loan\t2\tGama\tAutor\tOta\t2026-12-01\t2026-12-10\t\t\n"
                               "loan\t3\tDelta\tAutor\tEva\t2026-01-01\t2026-02-01\t2026-03-01\t\n");
    // Said in the bar, no box.
    QCOMPARE(run().dialogs().shown().size(), 0);
    // The first book, shown as the base opens, tells its loan.
    QCOMPARE(run().book()->titleBox()->text(), u"Alfa"_s);
    // The loan line is filled for the book shown at start-up, with no click needed.
    QCOMPARE(run().book()->loanLine()->text(), u"Půjčeno: Eva, od 1. 10. 2026"_s);
    QVERIFY(run().book()->loanButton()->isEnabled());
    QCOMPARE(run().main()->loanStatus(), u"2 výpůjčky po termínu"_s);
    // The day's first opening shows the overdue loans in the loans window,
    // and remembers the day so that the next opening does not.
    QTRY_VERIFY(loansWindow() && loansWindow()->isVisible());
    QCOMPARE(loansWindow()->filterBox()->currentIndex(), int(LoanTableModel::Filter::Overdue));
    QCOMPARE(table()->model()->rowCount(), 2);
    // The day is stored as an ISO date under the settings key that blocks a second automatic
    // opening the same day.
    QCOMPARE(run().shell().settings().text(SettingsStore::Key::OverdueShownDay), u"2026-12-10"_s);
    loansWindow()->filterBox()->setCurrentIndex(int(LoanTableModel::Filter::Open));
    // The window is already visible, so this only shows the main window and waits; it does not
    // press the toggle.
    showLoansWindow();
    QCOMPARE(table()->model()->rowCount(), 3);
    int marked = 0;
    // On every open row the background role is set exactly when the overdue column has text, and
    // two rows are marked: Alfa and Beta.
    for (int row = 0; row < 3; ++row) {
        const bool overdue = !cell(row, LoanTableModel::Overdue).isEmpty();
        QCOMPARE(table()->model()->index(row, 0).data(Qt::BackgroundRole).isValid(), overdue);
        marked += overdue;
    }
    QCOMPARE(marked, 2);
    loansWindow()->filterBox()->setCurrentIndex(int(LoanTableModel::Filter::Overdue));
    QCOMPARE(table()->model()->rowCount(), 2);
    loansWindow()->filterBox()->setCurrentIndex(int(LoanTableModel::Filter::All));
    QCOMPARE(table()->model()->rowCount(), 4);
    run().close({});
}

void TestLoanWindows::sortsNamesInCzechAndDatesAsDates()
{
    // Borrowers Iva, Chrudoš and Hana, lent in an order that neither their names nor their date
    // texts follow.
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "loan\t0\tAlfa\tAutor\tIva\t2026-03-20\t\t\t\n"
                               "loan\t1\tBeta\tAutor\tChrudoš\t2026-01-05\t\t\t\n"
                               "loan\t2\tGama\tAutor\tHana\t2026-02-14\t\t\t\n");
    showLoansWindow();
    QHeaderView *header = table()->header();
    // Clicks the middle of a column's header section, in the header viewport's coordinates.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    };
    const auto columnTexts = [&](int column) {
        QStringList texts;
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            texts << cell(row, column);
        return texts;
    };
    clickHeader(LoanTableModel::Borrower);
    // The first click's sort direction is not known in advance, so a second click is made when it
    // gave descending order.
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        clickHeader(LoanTableModel::Borrower);
    // Czech order places "Ch" after "H", giving Hana, Chrudoš, Iva; plain character order would
    // put Chrudoš first.
    QCOMPARE(columnTexts(LoanTableModel::Borrower), (QStringList{u"Hana"_s, u"Chrudoš"_s, u"Iva"_s}));
    clickHeader(LoanTableModel::Lent);
    if (header->sortIndicatorOrder() == Qt::DescendingOrder)
        clickHeader(LoanTableModel::Lent);
    // Sorted as dates: as text, "14. 2." and "20. 3." would come before "5. 1.".
    QCOMPARE(columnTexts(LoanTableModel::Lent), (QStringList{u"5. 1. 2026"_s, u"14. 2. 2026"_s, u"20. 3. 2026"_s}));
    run().close({});
}

void TestLoanWindows::doubleClickShowsTheBook()
{
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "loan\t2\tGama\tAutor\tEva\t2026-11-01\t\t\t\n");
    showBook(u"Alfa"_s);
    showLoansWindow();
    // Starting from "Alfa", the double click must move both the book window and the list's
    // selection to the loan's book.
    clickTableRow(0, true);
    QTRY_COMPARE(run().book()->titleBox()->text(), u"Gama"_s);
    // Record 2 is "Gama".
    QCOMPARE(run().list()->selectedRecord(), 2);
    QCOMPARE(run().book()->loanLine()->text(), u"Půjčeno: Eva, od 1. 11. 2026"_s);
    run().close({});
}

void TestLoanWindows::newLoanLendsTheSelectedBook()
{
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "borrower\tEva\n"
                               "loan\t2\tGama\tAutor\tEva\t2026-11-01\t\t\t\n");
    showLoansWindow();
    // A lent book is not lent again.
    showBook(u"Gama"_s);
    // "Nová výpůjčka" on a lent book only shows a message and opens no dialog, so the answer is
    // queued first.
    run().dialogs().answerMessage(DialogService::Answer::Ok);
    clickButton(loansWindow()->newButton());
    QCOMPARE(run().dialogs().last().text, u"Kniha je již půjčena: Eva, od 1. 11. 2026."_s);
    QVERIFY(!loansWindow()->lendDialog());

    showBook(u"Delta"_s);
    clickButton(loansWindow()->newButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QTRY_VERIFY(lend && lend->isVisible());
    // The remembered borrower picked from the list.
    lend->borrowerBox()->setCurrentIndex(lend->borrowerBox()->findText(u"Eva"_s));
    clickButton(lend->findChild<QPushButton *>(u"cmdPujcit"_s));
    QTRY_VERIFY(!loansWindow()->lendDialog());
    // The new loan on Delta joins Gama's in the open list.
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(run().book()->loanLine()->text(), u"Půjčeno: Eva, od 10. 12. 2026"_s);
    run().close(false);
}

void TestLoanWindows::deletingALentBookAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps the book") << false;
    QTest::newRow("Yes deletes it") << true;
}

void TestLoanWindows::deletingALentBookAsksFirst()
{
    QFETCH(bool, yes);
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "loan\t1\tBeta\tAutor\tEva\t2026-11-01\t\t\t\n");
    // Right-click "Beta" and choose "Smazat knihu" from its menu.
    run().clickRow(run().rowOfTitle(u"Beta"_s), Qt::RightButton);
    QMenu *menu = run().list()->popupMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"&Smazat knihu"_s)
            remove = action;
    }
    QVERIFY(remove);
    // The count before the click lets the check below confirm that exactly one question was asked.
    const qsizetype asked = run().dialogs().shown().size();
    run().dialogs().answerMessage(yes ? DialogService::Answer::Yes : DialogService::Answer::No);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    // Polled, because the menu action runs after the click returns.
    QTRY_COMPARE(run().dialogs().shown().size(), asked + 1);
    QCOMPARE(run().dialogs().last().text, u"Kniha je půjčena (Eva, od 1. 11. 2026). Opravdu ji chcete smazat?"_s);
    QCOMPARE(run().rowOfTitle(u"Beta"_s) >= 0, !yes);
    // A deleted record stays in the base's array, marked as deleted, so books[1] is still Beta.
    QCOMPARE(isDeleted(run().state().base.books[1]), yes);
    // A deleted book's loan shows that its book is gone.
    showLoansWindow();
    // Once its book is deleted, the loan's title cell reads "kniha nenalezena" with the stored
    // title in parentheses.
    QCOMPARE(cell(0, LoanTableModel::Title), yes ? u"kniha nenalezena (Beta)"_s : u"Beta"_s);
    run().close(yes ? std::optional<bool>(false) : std::nullopt);
}

void TestLoanWindows::bulkDeleteNamesTheLentCount()
{
    startWithLoans(FourTitles, "svazkovna-loans 1\n"
                               "loan\t1\tBeta\tAutor\tEva\t2026-11-01\t\t\t\n"
                               "loan\t3\tDelta\tAutor\tOta\t2026-11-02\t\t\t\n");
    frmFiltr *filter = run().windows().filtr();
    run().windows().setToggle(ToolWindows::Filter, true);
    QVERIFY(QTest::qWaitForWindowExposed(filter));
    // Finds a toolbar action by its object name and returns the widget that shows it, or null if
    // there is none.
    const auto toolButton = [filter](const char *name) {
        auto *action = filter->toolBar()->findChild<QAction *>(QLatin1String(name));
        return action ? filter->toolBar()->widgetForAction(action) : nullptr;
    };
    // "Aktualizovat seznam" makes a new list; every row selected; "Smazat".
    QWidget *newList = toolButton("toolAktual");
    QVERIFY(newList);
    QTest::mouseClick(newList, Qt::LeftButton, {}, QPoint(4, newList->height() / 2));
    QTreeView *view = filter->table();
    QTRY_COMPARE(view->model()->rowCount(), 4);
    view->setFocus();
    // Ctrl+A in the focused view selects every row of the new list.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(filter->selectedRows().size(), 4);
    const qsizetype asked = run().dialogs().shown().size();
    run().dialogs().answerMessage(DialogService::Answer::No);
    QWidget *remove = toolButton("toolDelete");
    QVERIFY(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(run().dialogs().shown().size(), asked + 1);
    // Two of the four selected books are lent, Beta and Delta, and the question gives that count.
    QCOMPARE(run().dialogs().last().text,
             u"Mezi vybranými knihami jsou půjčené (2 knihy). Opravdu je chcete smazat?"_s);
    // "No" deletes nothing: all four rows stay, and no record is marked as deleted.
    QCOMPARE(view->model()->rowCount(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!isDeleted(run().state().base.books[i]));
    run().close({});
}

// A loan is saved with the base but is no step of the edit history: undoing
// every record edit must leave the base changed, so closing still saves it.
void TestLoanWindows::undoBackToTheSavedRecordsKeepsALoan()
{
    run().writeBase(books(FourTitles));
    run().start();
    run().main()->show();
    QVERIFY(QTest::qWaitForWindowExposed(run().main()));
    showBook(u"Gama"_s);
    frmKniha *book = run().book();
    QLineEdit *year = book->findChild<QLineEdit *>(u"txtRok"_s);
    QVERIFY(year);
    QVERIFY(QTest::qWaitForWindowExposed(book));
    book->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), book);
    // Typing a year and leaving the box with Tab makes one record edit, which the Ctrl+Z below
    // undoes.
    QTest::mouseClick(year, Qt::LeftButton);
    QTRY_VERIFY(year->hasFocus());
    QTest::keyClicks(year, u"1999"_s);
    QTest::keyClick(year, Qt::Key_Tab);

    // The lend comes after the edit, so undoing the edit would otherwise take the base back to its
    // saved records.
    clickButton(book->loanButton());
    frmPujcit *lend = loansWindow()->lendDialog();
    QVERIFY(lend);
    QTRY_VERIFY(lend->isVisible());
    typeText(lend->borrowerBox(), u"Petr"_s);
    clickButton(lend->findChild<QPushButton *>(u"cmdPujcit"_s));
    QTRY_VERIFY(!loansWindow()->lendDialog());
    QCOMPARE(book->loanLine()->text(), u"Půjčeno: Petr, od 10. 12. 2026"_s);
    QVERIFY(run().state().BaseModified);

    book->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), book);
    QTest::keyClick(book, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(year->text(), QString());
    // With the one edit undone the undo action is disabled, so the loan was not added to the
    // history.
    QVERIFY(!run().main()->undoAction()->isEnabled());
    // The loan alone still keeps the base modified, so the save on close happens.
    QVERIFY(run().state().BaseModified);

    run().close(true);
    // The saved line holds Gama's index 2, the borrower and Today as the day lent.
    QVERIFY(TestSupport::readAll(run().folder() + LoansFile::FileName).contains("loan\t2\tGama\tAutor\tPetr\t2026-12-10"));
}

QTEST_MAIN(TestLoanWindows)
#include "test_loanwindows.moc"
