/*
 * Drives the main window through MainWindowRun with scripted dialogs. Before triggering an action,
 * a test queues its answers (a file path, a message button, or a callback for the print preview),
 * and cleanup checks that every queued answer was used. Filter tests start a generated base, fill
 * the filter, then either save a PDF or open the preview with a keyboard shortcut. Loan tests also
 * write a loans file holding four loans, one of them returned, and print either the open loans or
 * one borrower's slip. LoanClock is pinned to a fixed day for the whole class, and the PDFs are
 * read back with poppler's tools.
 */
#include "MainWindowRun.h"
#include "PdfText.h"

#include "core/loans/LoanClock.h"
#include "core/loans/LoansFile.h"
#include "core/print/PrintedTable.h"
#include "core/search/FilterTableModel.h"
#include "ui/loans/LoanTableModel.h"
#include "ui/loans/frmVypujcky.h"
#include "ui/search/frmFiltr.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The day LoanClock reports for every test; it decides which loans count as overdue, and the slip
// prints it as today's date.
const QDate Today(2026, 12, 10);

QList<BookRecord> books(int count)
{
    QList<BookRecord> list;
    for (int i = 1; i <= count; ++i) {
        BookRecord book;
        // Titles carry a three-digit, zero-padded number and match, character for character, the
        // titles in the loans file that startWithLoans writes.
        SetFixed(book.title, u"Kniha č. %1 – Žluťoučký kůň"_s.arg(i, 3, 10, QChar(u'0')));
        // Odd-numbered books get one author and even-numbered books the other, so any listing of
        // two or more books shows both authors.
        SetFixed(book.author, i % 2 ? u"Čapek Karel"_s : u"Němcová Božena"_s);
        SetFixed(book.publisher, u"Odeon"_s);
        list.append(book);
    }
    return list;
}

// If the action is missing or disabled, QVERIFY returns from this helper before the trigger, and
// the test records a failure instead of dereferencing null.
void trigger(QWidget &window, const QString &name)
{
    auto *action = window.findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    QVERIFY(action->isEnabled());
    action->trigger();
}

// The preview's own "next page" button, as a user pages with it.
QAction *nextPageAction(QDialog &preview)
{
    for (QAction *action : preview.findChildren<QAction *>()) {
        // The button is matched by its English or Czech text, so the test works whichever
        // translation the preview dialog loads. When neither matches, the function returns null
        // and the caller's QVERIFY fails.
        if (action->text() == u"Next page"_s || action->text() == u"Další stránka"_s)
            return action;
    }
    return nullptr;
}

} // namespace

// Printing from the windows as a user does it: the print preview opened
// from the keyboard and paged through, the PDF written where the save
// dialog says and read back with poppler's tools.
class TestPrintWindows final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode points QStandardPaths at separate test locations, so the files of a real
        // installation are not touched.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(PdfText::toolsPresent(), "pdftotext and pdfinfo (poppler-utils) are needed");
        // Every date the loan code asks for is now the fixed day, so overdue filtering and the
        // slip's printed day do not follow the real calendar.
        LoanClock::setSource([] { return Today; });
    }
    void cleanupTestCase() { LoanClock::setSource({}); }
    // Each test gets a fresh MainWindowRun, built before the test and destroyed after it.
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    void cleanup()
    {
        // Only a run that was started checks for unused answers; a leftover answer means a dialog
        // the test expected was never shown.
        if (m_run->running())
            QCOMPARE(m_run->dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    void filterPdfHoldsTheRowsShown();
    void filterPreviewOpensAndPages();
    void printingAnEmptyFilterSaysSo();
    void loansPrintedAsShown();
    void loanSlipOfTheSelectedBorrower();
    void loanSlipNeedsASelectedLoan();

private:
    MainWindowRun &run() { return *m_run; }
    frmFiltr *filterWindow()
    {
        run().main()->show();
        // Clicking the main window's toggle opens the filter window, as a user would open it.
        QTest::mouseClick(run().main()->toggle(ToolWindows::Filter), Qt::LeftButton);
        frmFiltr *window = run().windows().filtr();
        // The lambda lets QVERIFY run here while the helper still returns the window; a failure
        // leaves only the lambda.
        [&] {
            QVERIFY(window && window->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }();
        return window;
    }
    frmVypujcky *loansWindow()
    {
        run().main()->show();
        // The day's first opening shows the overdue loans by itself; then the
        // user only switches the filter back to the open loans.
        if (!run().windows().isShown(ToolWindows::Loans))
            QTest::mouseClick(run().main()->toggle(ToolWindows::Loans), Qt::LeftButton);
        frmVypujcky *window = run().windows().program().vypujcky();
        if (window)
            window->filterBox()->setCurrentIndex(int(LoanTableModel::Filter::Open));
        [&] {
            QVERIFY(window && window->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }();
        return window;
    }
    void startWithLoans()
    {
        run().writeBase(books(4));
        // Two open loans belong to one borrower, on books 1 and 3, and the loan on book 3 carries
        // a note. Another borrower has book 2. The loan on book 4 has a date in the field left
        // empty in the other loans, and it is the returned loan that the tests expect to be left
        // out.
        TestSupport::writeAll(run().folder() + LoansFile::FileName,
                              "svazkovna-loans 1\n"
                              "loan\t0\tKniha č. 001 – Žluťoučký kůň\tČapek Karel\tEva Růžičková\t2026-10-01\t2026-11-01\t\t\n"
                              "loan\t1\tKniha č. 002 – Žluťoučký kůň\tNěmcová Božena\tIva\t2026-10-01\t2026-12-09\t\t\n"
                              "loan\t2\tKniha č. 003 – Žluťoučký kůň\tČapek Karel\tEva Růžičková\t2026-12-01\t2026-12-20\t\tobal natržený\n"
                              "loan\t3\tKniha č. 004 – Žluťoučký kůň\tNěmcová Božena\tEva Růžičková\t2026-01-01\t2026-02-01\t2026-03-01\t\n");
        run().start();
    }
    int rowOfLoan(frmVypujcky &window, const QString &title)
    {
        // The model's first column is searched for an exact title; the function returns -1 when no
        // row matches, and the caller's QVERIFY catches that.
        for (int row = 0; row < window.table()->model()->rowCount(); ++row) {
            if (window.table()->model()->index(row, 0).data().toString() == title)
                return row;
        }
        return -1;
    }

    std::unique_ptr<MainWindowRun> m_run;
};

void TestPrintWindows::filterPdfHoldsTheRowsShown()
{
    run().writeBase(books(12));
    // Title, author and publisher: three columns, upright pages.
    TestSupport::writeAll(run().folder() + BaseFiles::ItemsFile, visibleItemsBytes({0, 1, 2}));
    run().start();
    frmFiltr *window = filterWindow();
    // The filter opens empty, as printingAnEmptyFilterSaysSo shows with zero rows; this action
    // fills it with every book.
    trigger(*window, u"mnuNewAktual"_s);
    QCOMPARE(window->model()->rowCount(), 12);
    // The third row hidden with a click and the window's hide command.
    const QString hidden = window->model()->cellText(2, 0);
    // Clicking the third row's cell selects it, so the hide action that follows removes exactly
    // that row.
    QTest::mouseClick(window->table()->viewport(), Qt::LeftButton, {},
                      window->table()->visualRect(window->model()->index(2, 0)).center());
    trigger(*window, u"mnuHide"_s);
    QCOMPARE(window->model()->rowCount(), 11);

    const QString pdf = run().outside(u"seznam.pdf"_s);
    // The answer must be queued before the action, which then shows the save dialog and writes the
    // PDF wherever the answer points.
    run().dialogs().answerFile(pdf);
    trigger(*window, u"mnuUlozitPdf"_s);
    QCOMPARE(run().dialogs().last().kind, ScriptedDialogService::Kind::SaveFile);
    QVERIFY(run().dialogs().last().filter.contains(u"*.pdf"_s));

    const QString text = PdfText::flowing(pdf);
    QVERIFY2(!text.startsWith(u'<'), qPrintable(text));
    QVERIFY(text.contains(u"Filtrovací centrum: 11 knih"_s));
    // The filter print uses the real date, not the loan clock, so the check formats today's date
    // the way the printed table does.
    QVERIFY(text.contains(PrintedTable::dateText(QDate::currentDate())));
    QVERIFY(text.contains(u"strana 1 z "_s));
    QVERIFY(!text.contains(hidden));
    qsizetype previous = -1;
    // Each remaining title must follow the previous one, so the PDF keeps the model's row order
    // after the hide.
    for (int row = 0; row < window->model()->rowCount(); ++row) {
        const QString title = window->model()->cellText(row, 0);
        const qsizetype at = text.indexOf(title);
        QVERIFY2(at > previous, qPrintable(title));
        previous = at;
    }
    QVERIFY(text.contains(u"Němcová Božena"_s));
    QVERIFY(text.contains(u"Odeon"_s));
    QVERIFY(!PdfText::landscape(pdf));
    run().close(std::nullopt);
}

void TestPrintWindows::filterPreviewOpensAndPages()
{
    // Ninety books are enough for more than one preview page, so the next-page action has a page
    // to move to.
    run().writeBase(books(90));
    run().start();
    frmFiltr *window = filterWindow();
    trigger(*window, u"mnuNewAktual"_s);
    int pages = 0;
    int pageAfterNext = 0;
    // The callback runs in place of the preview's own event loop while the dialog exists, and its
    // results leave through the captured variables.
    run().dialogs().answerPrintPreview([&](QDialog &preview) {
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto *pagesView = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pagesView);
        // QTRY_VERIFY keeps polling until the preview has laid out more than one page, rather than
        // reading the count once.
        QTRY_VERIFY(pagesView->pageCount() > 1);
        pages = pagesView->pageCount();
        QAction *next = nextPageAction(preview);
        QVERIFY(next);
        next->trigger();
        // Preview pages are numbered from 1, so one step from the first page must give 2.
        pageAfterNext = pagesView->currentPage();
    });
    // The keys go to the active window, as a user's do.
    window->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == window);
    window->table()->setFocus();
    // Ctrl+Shift+P on the focused table must reach the filter window's preview shortcut; the loans
    // window uses plain Ctrl+P.
    QTest::keyClick(window->table(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // Exactly one dialog must have appeared, the preview, with no message before it.
    QCOMPARE(run().dialogs().shown().size(), 1);
    QCOMPARE(run().dialogs().last().kind, ScriptedDialogService::Kind::PrintPreview);
    QCOMPARE(run().dialogs().last().title, u"Náhled tisku"_s);
    QVERIFY(pages > 1);
    QCOMPARE(pageAfterNext, 2);
    run().close(std::nullopt);
}

void TestPrintWindows::printingAnEmptyFilterSaysSo()
{
    run().writeBase(books(2));
    run().start();
    frmFiltr *window = filterWindow();
    QCOMPARE(window->model()->rowCount(), 0);
    // The message is answered in advance. A save dialog after it would have no queued answer, and
    // the count below would be two.
    run().dialogs().answerMessage(DialogService::Answer::Ok);
    trigger(*window, u"mnuUlozitPdf"_s);
    QCOMPARE(run().dialogs().last().text, u"Není co tisknout..."_s);
    QCOMPARE(run().dialogs().shown().size(), 1); // no file dialog after it
    run().close(std::nullopt);
}

void TestPrintWindows::loansPrintedAsShown()
{
    startWithLoans();
    frmVypujcky *window = loansWindow();
    // Three of the four loans are open; the returned one is filtered out.
    QCOMPARE(window->table()->model()->rowCount(), 3); // the open loans

    // Ctrl+P in the window: the preview of one page.
    int pages = 0;
    run().dialogs().answerPrintPreview([&](QDialog &preview) {
        preview.show();
        auto *pagesView = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pagesView);
        QTRY_VERIFY(pagesView->pageCount() > 0);
        pages = pagesView->pageCount();
    });
    window->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == window);
    window->table()->setFocus();
    QTest::keyClick(window->table(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(run().dialogs().shown().size(), 1);
    QCOMPARE(run().dialogs().last().kind, ScriptedDialogService::Kind::PrintPreview);
    QCOMPARE(pages, 1);

    const QString pdf = run().outside(u"výpůjčky.pdf"_s);
    run().dialogs().answerFile(pdf);
    trigger(*window, u"mnuUlozitPdf"_s);
    const QString text = PdfText::flowing(pdf);
    // The subject joins the window's name with the label of the current loan filter.
    QVERIFY2(text.contains(u"Výpůjčky: Půjčené knihy"_s), qPrintable(text));
    // Both borrowers, one title and two of the loan dates show that the printed columns follow the
    // list.
    for (const QString &expected : {u"Eva Růžičková"_s, u"Iva"_s, u"Kniha č. 003 – Žluťoučký kůň"_s,
                                    u"1. 10. 2026"_s, u"20. 12. 2026"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The returned loan is not among the rows shown.
    QVERIFY(!text.contains(u"Kniha č. 004"_s));
    run().close(std::nullopt);
}

void TestPrintWindows::loanSlipOfTheSelectedBorrower()
{
    startWithLoans();
    frmVypujcky *window = loansWindow();
    const int row = rowOfLoan(*window, u"Kniha č. 003 – Žluťoučký kůň"_s);
    QVERIFY(row >= 0);
    // Selecting the loan on book 3 picks its borrower, and the slip is printed for that borrower.
    QTest::mouseClick(window->table()->viewport(), Qt::LeftButton, {},
                      window->table()->visualRect(window->table()->model()->index(row, 0)).center());
    QVERIFY(window->selectedLoan() >= 0);

    const QString pdf = run().outside(u"lístek.pdf"_s);
    run().dialogs().answerFile(pdf);
    trigger(*window, u"mnuListekPdf"_s);
    QCOMPARE(PdfText::pages(pdf), 1);
    const QString text = PdfText::flowing(pdf);
    QVERIFY2(text.contains(u"Výpůjční lístek"_s), qPrintable(text));
    QVERIFY(text.contains(u"Čtenář: Eva Růžičková"_s));
    QVERIFY(text.contains(u"10. 12. 2026"_s)); // printed today
    // Both books Eva has now, lent first first, with their dates; not the
    // one she returned, not Iva's.
    const qsizetype first = text.indexOf(u"Kniha č. 001 – Žluťoučký kůň"_s);
    const qsizetype second = text.indexOf(u"Kniha č. 003 – Žluťoučký kůň"_s);
    // The slip lists the borrower's loans with the earlier-lent one first, so book 1's loan comes
    // before book 3's.
    QVERIFY(first >= 0 && second > first);
    QVERIFY(!text.contains(u"Kniha č. 004"_s));
    QVERIFY(!text.contains(u"Kniha č. 002"_s));
    // The closing line carries the due day of book 1's loan, the earlier of the borrower's two due
    // days, and the note of book 3's loan is printed too.
    for (const QString &expected : {u"1. 10. 2026"_s, u"1. 11. 2026"_s, u"1. 12. 2026"_s, u"20. 12. 2026"_s,
                                    u"obal natržený"_s, u"Vraťte prosím knihy nejpozději 1. 11. 2026."_s,
                                    u"Převzal(a)"_s})
        QVERIFY2(text.contains(expected), qPrintable(expected));

    // The same slip in the print preview.
    int pages = 0;
    run().dialogs().answerPrintPreview([&](QDialog &preview) {
        preview.show();
        auto *pagesView = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pagesView);
        QTRY_VERIFY(pagesView->pageCount() > 0);
        pages = pagesView->pageCount();
    });
    // The same slip printed through the preview path must also fit on one page.
    trigger(*window, u"mnuListek"_s);
    QCOMPARE(pages, 1);
    run().close(std::nullopt);
}

void TestPrintWindows::loanSlipNeedsASelectedLoan()
{
    startWithLoans();
    frmVypujcky *window = loansWindow();
    // With nothing selected, the slip action must answer with a message instead of printing.
    window->table()->clearSelection();
    run().dialogs().answerMessage(DialogService::Answer::Ok);
    trigger(*window, u"mnuListek"_s);
    QCOMPARE(run().dialogs().last().text, u"Vyberte výpůjčku, ke které chcete vytisknout lístek."_s);
    run().close(std::nullopt);
}

QTEST_MAIN(TestPrintWindows)
#include "test_printwindows.moc"
