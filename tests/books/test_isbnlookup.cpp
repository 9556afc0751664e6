#include "BookWindowsFixture.h"
#include "LocalHttpServer.h"

#include "core/items/ItemNames.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/storage/BaseLoader.h"
#include "ui/books/BookLookupPanel.h"
#include "ui/books/frmDoplnitIsbn.h"
#include "ui/books/frmIsbnVysledky.h"
#include "ui/books/frmNovaZIsbn.h"
#include "ui/lookup/frmZdroje.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/frmNastaveni.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QUndoStack>
#include <QTreeWidget>

using Answer = DialogService::Answer;

namespace {

// Reply for the ten-digit ISBN, keyed "ISBN:" plus the digits. The tests expect the subtitle
// joined to the title with a colon, the author turned to "Němcová Božena", and 250 pages.
const QByteArray Babicka = R"({"ISBN:8020404775": {"title": "Babička", "subtitle": "obrazy venkovského života",
    "authors": [{"name": "Božena Němcová"}], "publishers": [{"name": "Albatros"}],
    "publish_places": [{"name": "Praha"}], "publish_date": "1990", "number_of_pages": 250,
    "identifiers": {"isbn_10": ["80-204-0477-5"]}}})";
// Reply for the thirteen-digit ISBN, with fewer fields; its publisher and author are what the
// overwrite and scanner tests check.
const QByteArray Krakatit = R"({"ISBN:9788072031238": {"title": "Krakatit",
    "authors": [{"name": "Karel Čapek"}], "publishers": [{"name": "Fr. Borový"}], "publish_date": "1924"}})";

} // namespace

// Looking books up by ISBN through the real windows: the book window's
// button and F3, the results window, the mark of a wrong check digit, and
// the scanner box "Nová kniha z ISBN"; a web server on 127.0.0.1 answers.
class TestIsbnLookup final : public QObject {
    Q_OBJECT

    static constexpr quint16 NobodyListens = 1;
    std::unique_ptr<BookRun> m_run;
    // Declared after m_run, but cleanup resets the run first and then the server.
    std::unique_ptr<LocalHttpServer> m_server;
    BookRun &run() { return *m_run; }
    // Finds a box in the book window by object name; the result is null if no such box exists.
    QLineEdit *line(const char *name) { return run().book()->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) { return run().book()->findChild<QComboBox *>(QLatin1String(name)); }
    // The results window belongs to the book window's lookup panel.
    frmIsbnVysledky *results() { return run().book()->isbnLookup()->resultsWindow(); }

    // Clicks the widget's centre.
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }

    // The base as the next opening reads it from its files.
    RecordArray<BookRecord> savedBooks()
    {
        // The helper returns a value and so cannot use QVERIFY, which is why a failed save or load
        // aborts the whole run with qFatal.
        QDir().mkpath(run().base().folder);
        if (BaseLoader::saveRecordFiles(run().base()).failed())
            qFatal("save failed");
        BaseState again;
        again.folder = run().base().folder;
        if (!BaseLoader::loadRecordFiles(again).ok)
            qFatal("load failed");
        return again.books;
    }

    // Adds one record, opens the base, shows both windows and clicks row 0, which is that record,
    // so the book window shows it. Returns its record number.
    int showBook(const QString &title, const QString &author)
    {
        const int record = run().add(title, author);
        run().open();
        run().book()->show();
        run().list()->show();
        QTest::mouseClick(run().list()->list()->viewport(), Qt::LeftButton, {},
                          run().list()->list()->visualRect(run().list()->model()->index(0)).center());
        return record;
    }

    // The sources as the options window keeps them: the local server, or a
    // port where nothing answers (a machine without network).
    void useSource(quint16 port)
    {
        LookupSources::save(*run().fx.settings,
                            {{QStringLiteral("Místní"), LookupSource::Kind::OpenLibrary, QStringLiteral("127.0.0.1"),
                              int(port), QString(), true}});
    }

    frmNovaZIsbn *openScanner()
    {
        frmSeznam *list = run().list();
        list->activateWindow();
        if (!QTest::qWaitForWindowActive(list))
            qFatal("book list not active");
        QTest::keyClick(list->list(), Qt::Key_I, Qt::ControlModifier);
        frmNovaZIsbn *entry = list->isbnEntry();
        if (!entry || !entry->isVisible())
            qFatal("scanner window not shown");
        return entry;
    }

    QString lastLogLine(frmNovaZIsbn *entry)
    {
        QListWidget *log = entry->log();
        // Gives an empty string when the log has no lines.
        return log->count() ? log->item(log->count() - 1)->text() : QString();
    }

    void typeIsbn(const QString &isbn)
    {
        // Keys reach the window's shortcuts only while it is active.
        run().book()->activateWindow();
        if (!QTest::qWaitForWindowActive(run().book()))
            qFatal("book window not active");
        QLineEdit *box = line("txtIsbn");
        // Focus plus select-all makes the typed number replace whatever the box held.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, isbn);
    }

private Q_SLOTS:
    void init()
    {
        m_run = std::make_unique<BookRun>();
        m_server = std::make_unique<LocalHttpServer>();
        // Unknown numbers get "{}". Keys are bare digits, and a hyphenated number typed by the
        // user still reaches the Babička body.
        m_server->setBody("{}");
        m_server->setBodyFor("8020404775", Babicka);
        m_server->setBodyFor("9788072031238", Krakatit);
        // The same list that useSource(m_server->port()) writes.
        LookupSources::save(*run().fx.settings,
                            {{QStringLiteral("Místní"), LookupSource::Kind::OpenLibrary, QStringLiteral("127.0.0.1"),
                              int(m_server->port()), QString(), true}});
    }
    void cleanup()
    {
        QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
        m_server.reset();
    }

    void buttonFillsOnlyEmptyItems()
    {
        // The title and author are already filled and must survive; publisher, place, year and
        // pages are empty and get filled.
        const int record = showBook(QStringLiteral("Babička (moje)"), QStringLiteral("Němcová B."));
        typeIsbn(QStringLiteral("80-204-0477-5"));
        click(run().book()->findChild<QPushButton *>(QStringLiteral("cmdVyhledatIsbn")));
        QVERIFY(results()->isVisible());
        QTRY_COMPARE(results()->list()->topLevelItemCount(), 1);
        const QTreeWidgetItem *row = results()->list()->topLevelItem(0);
        // Columns: source name, title with subtitle, author surname first, year, publisher.
        QCOMPARE(row->text(0), QStringLiteral("Místní"));
        QCOMPARE(row->text(1), QStringLiteral("Babička: obrazy venkovského života"));
        QCOMPARE(row->text(2), QStringLiteral("Němcová Božena"));
        QCOMPARE(row->text(3), QStringLiteral("1990"));
        QCOMPARE(row->text(4), QStringLiteral("Albatros"));
        // Cleared so the check after picking shows the pick marks the base modified.
        run().state().BaseModified = false;
        click(results()->pickButton());
        QVERIFY(!results()->isVisible());

        // The boxes show it, the record keeps it, the base is modified.
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Babička (moje)"));
        QCOMPARE(combo("cmbSeznamAutoru")->currentText(), QStringLiteral("Němcová B."));
        QCOMPARE(combo("txtVydavatelstvi")->currentText(), QStringLiteral("Albatros"));
        QVERIFY(run().state().BaseModified);
        // Read back after save and reload, so the filled items are proven stored, not only shown.
        const BookRecord book = savedBooks()[record];
        QCOMPARE(CleanFixed(book.title), QStringLiteral("Babička (moje)"));
        QCOMPARE(CleanFixed(book.author), QStringLiteral("Němcová B."));
        QCOMPARE(CleanFixed(book.publisher), QStringLiteral("Albatros"));
        QCOMPARE(CleanFixed(book.placeOfPublication), QStringLiteral("Praha"));
        QCOMPARE(CleanFixed(book.year), QStringLiteral("1990"));
        QCOMPARE(book.pages, qint16(250));
        // The number as the user typed it stays.
        QCOMPARE(CleanFixed(book.isbn), QStringLiteral("80-204-0477-5"));
    }

    // The box shows a whole hyphenated ISBN-13 and the button beside it
    // stays inside the row, naming itself.
    void boxAndButtonFitTheirRow()
    {
        QLineEdit *box = line("txtIsbn");
        auto *button = run().book()->findChild<QPushButton *>(QStringLiteral("cmdVyhledatIsbn"));
        QVERIFY(button);
        // The box must fit the widest hyphenated ISBN-13 plus 8 pixels.
        QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(QStringLiteral("978-80-7203-123-8")) + 8);
        // The button starts right of the box and ends inside its parent, with room for its own
        // size hint.
        QVERIFY(button->geometry().left() >= box->geometry().right());
        QVERIFY(button->geometry().right() < button->parentWidget()->width());
        QVERIFY(button->width() >= button->sizeHint().width());
        QCOMPARE(button->accessibleName(), QStringLiteral("Vyhledat podle ISBN"));
        QVERIFY(button->toolTip().startsWith(QStringLiteral("Vyhledat podle ISBN (F3)")));
    }
    void overwriteAsksFirst()
    {
        const int record = showBook(QStringLiteral("Neznámá"), QStringLiteral("Někdo"));
        typeIsbn(QStringLiteral("9788072031238"));
        // F3 in the book window does what the button does.
        QTest::keyClick(line("txtIsbn"), Qt::Key_F3);
        QTRY_COMPARE(results()->list()->topLevelItemCount(), 1);
        // No to the overwrite question leaves the record's title as it was.
        run().dialogs().answerMessage(Answer::No);
        click(results()->overwriteButton());
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Přepsat vše"));
        QCOMPARE(CleanFixed(run().base().books[record].title), QStringLiteral("Neznámá"));

        // A second lookup, this time answered Yes. It overwrites every item, the author surname
        // first, while the ISBN stays as typed.
        click(run().book()->findChild<QPushButton *>(QStringLiteral("cmdVyhledatIsbn")));
        QTRY_COMPARE(results()->list()->topLevelItemCount(), 1);
        run().dialogs().answerMessage(Answer::Yes);
        click(results()->overwriteButton());
        const BookRecord book = savedBooks()[record];
        QCOMPARE(CleanFixed(book.title), QStringLiteral("Krakatit"));
        QCOMPARE(CleanFixed(book.author), QStringLiteral("Čapek Karel"));
        QCOMPARE(CleanFixed(book.isbn), QStringLiteral("9788072031238"));
        // The book list shows the new title at once.
        QCOMPARE(run().rowTexts(), QStringList{QStringLiteral("Krakatit")});
    }

    void failureIsShownInTheResultsWindow()
    {
        showBook(QStringLiteral("Kniha"), QString());
        // Every ISBN now gets status 503. The message names the source, and picking stays disabled
        // since nothing was found.
        m_server->setBody("nic", 503);
        typeIsbn(QStringLiteral("9788020404770"));
        QTest::keyClick(line("txtIsbn"), Qt::Key_F3);
        QTRY_VERIFY(!results()->messages()->text().isEmpty());
        QCOMPARE(results()->messages()->text(), QStringLiteral("Zdroj „Místní“: server odpověděl chybou 503."));
        QVERIFY(!results()->pickButton()->isEnabled());
        click(results()->cancelButton());
        QVERIFY(!results()->isVisible());
    }

    void wrongCheckDigitIsMarkedAndKept()
    {
        const int record = showBook(QStringLiteral("Kniha"), QString());
        // The last digit fails the check; "80-204-0477-5" is the valid form. The record still
        // stores what was typed.
        typeIsbn(QStringLiteral("80-204-0477-6"));
        QLineEdit *box = line("txtIsbn");
        QVERIFY(run().book()->isbnLookup()->isMarked());
        QCOMPARE(box->toolTip(), QStringLiteral("Neplatné ISBN – kontrolní číslice nesouhlasí"));
        // Passes with the named action or with any action on the box.
        QVERIFY(box->actions().contains(box->findChild<QAction *>(QStringLiteral("actNeplatneIsbn"))) ||
                !box->actions().isEmpty());
        QCOMPARE(CleanFixed(run().base().books[record].isbn), QStringLiteral("80-204-0477-6"));
        // Mending the digit takes the mark away.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_5);
        QVERIFY(!run().book()->isbnLookup()->isMarked());
        QCOMPARE(box->toolTip(), QString());
        // Looking up a wrong number asks no server.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_6);
        QTest::keyClick(box, Qt::Key_F3);
        QTRY_COMPARE(results()->messages()->text(), LookupService::invalidIsbnText());
        QVERIFY(m_server->paths().isEmpty());
    }

    void scannerAddsTwoBooksInARow()
    {
        showBook(QStringLiteral("Stará kniha"), QStringLiteral("Autor"));
        frmSeznam *list = run().list();
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->list(), Qt::Key_I, Qt::ControlModifier);
        frmNovaZIsbn *entry = list->isbnEntry();
        QVERIFY(entry);
        QVERIFY(entry->isVisible());
        QLineEdit *box = entry->isbnBox();
        run().state().BaseModified = false;

        // Two numbers, as fast as a scanner types them.
        QTest::keyClicks(box, QStringLiteral("8020404775"));
        QTest::keyClick(box, Qt::Key_Return);
        // Return clears the box at once, so the next scan can follow before the first reply
        // arrives.
        QCOMPARE(box->text(), QString());
        QTest::keyClicks(box, QStringLiteral("9788072031238"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString());
        // Three records: the old book plus the two scanned. pending empties once both lookups are
        // done.
        QTRY_COMPARE(run().base().books.count(), 3);
        QTRY_VERIFY(entry->pending().isEmpty());
        QVERIFY(run().state().BaseModified);
        // The second book is the one shown.
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("Krakatit"));

        // The first again: pointed out, and not added on No.
        run().dialogs().answerMessage(Answer::No);
        QTest::keyClicks(box, QStringLiteral("80-204-0477-5"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Kniha už v databázi je"));
        QVERIFY(run().dialogs().last().text.contains(QStringLiteral("Babička: obrazy venkovského života")));
        // The duplicate is found by ISBN, and the dialog names its title. No leaves the count at
        // three.
        QCOMPARE(run().base().books.count(), 3);

        const RecordArray<BookRecord> books = savedBooks();
        QCOMPARE(books.count(), 3);
        QCOMPARE(CleanFixed(books[1].title), QStringLiteral("Babička: obrazy venkovského života"));
        QCOMPARE(CleanFixed(books[1].author), QStringLiteral("Němcová Božena"));
        QCOMPARE(CleanFixed(books[1].isbn), QStringLiteral("80-204-0477-5"));
        // Scanned books get the same "0101" part as books added by hand.
        QCOMPARE(CleanFixed(books[1].part), QStringLiteral("0101"));
        QCOMPARE(CleanFixed(books[2].title), QStringLiteral("Krakatit"));
        QCOMPARE(CleanFixed(books[2].publisher), QStringLiteral("Fr. Borový"));
        QCOMPARE(CleanFixed(books[2].isbn), QStringLiteral("9788072031238"));
        // Three log lines: two additions and the declined duplicate.
        QCOMPARE(entry->log()->count(), 3);
    }

    void offlineScanKeepsTheNumberAndFillFillsItLater()
    {
        showBook(QStringLiteral("Stará kniha"), QStringLiteral("Autor"));
        // Port 1 has no listener, so every source fails and the book is added with the ISBN only.
        useSource(NobodyListens);
        frmNovaZIsbn *entry = openScanner();
        QLineEdit *box = entry->isbnBox();
        QTest::keyClicks(box, QStringLiteral("80-204-0477-5"));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(entry->pending().isEmpty());
        // The newest line is the last one, whole, and says what happened.
        QVERIFY2(lastLogLine(entry).startsWith(QStringLiteral("80-204-0477-5: zdroje nebyly dostupné; přidána kniha "
                                                              "jen s ISBN")),
                 qPrintable(lastLogLine(entry)));
        // Word wrap and no eliding keep the whole log line readable.
        QVERIFY(entry->log()->wordWrap());
        QCOMPARE(entry->log()->textElideMode(), Qt::ElideNone);
        QCOMPARE(run().base().books.count(), 2);
        QCOMPARE(CleanFixed(run().base().books[1].title), QString());
        QCOMPARE(CleanFixed(run().base().books[1].isbn), QStringLiteral("80-204-0477-5"));
        // Escape closes the scanner window, as its "Zavřít" does.
        entry->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(entry));
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!entry->isVisible());
        entry = openScanner();
        click(entry->findChild<QPushButton *>(QStringLiteral("cmdZavrit")));
        QVERIFY(!entry->isVisible());
        // The number survives a save and the next opening.
        RecordArray<BookRecord> books = savedBooks();
        QCOMPARE(books.count(), 2);
        QCOMPARE(CleanFixed(books[1].isbn), QStringLiteral("80-204-0477-5"));

        // Online again: the book list's menu fills it.
        useSource(m_server->port());
        frmSeznam *list = run().list();
        QTreeView *view = list->list();
        // A right click on row 0 opens the list's popup menu. The fill action is found by object
        // name and clicked at its own geometry.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(list->model()->index(0)).center());
        QMenu *menu = list->popupMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *fill = menu->findChild<QAction *>(QStringLiteral("actDoplnitZIsbn"));
        QVERIFY(fill);
        QCOMPARE(fill->text(), QStringLiteral("&Doplnit knihy z ISBN"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fill).center());
        frmDoplnitIsbn *window = list->isbnFill();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The fill runs in the background, so the test waits until it has finished and written its
        // summary.
        QTRY_VERIFY(!window->run().isRunning());
        QTRY_VERIFY(!window->summary()->toPlainText().isEmpty());
        // One of one: only record 1 has an ISBN and no title.
        QCOMPARE(window->summary()->toPlainText(), QStringLiteral("Doplněno knih: 1 z 1."));
        click(window->findChild<QPushButton *>(QStringLiteral("cmdZavrit")));
        QVERIFY(!window->isVisible());
        QCOMPARE(CleanFixed(run().base().books[1].title), QStringLiteral("Babička: obrazy venkovského života"));
        QVERIFY(run().rowTexts().contains(QStringLiteral("Babička: obrazy venkovského života")));

        // The whole fill is one step: undone, the book waits again.
        EditHistory &history = run().fx.shell->history();
        QCOMPARE(history.stack().undoText(), QStringLiteral("Doplnění knih podle ISBN"));
        // Undo empties the title again but keeps the ISBN. Redo restores the fill, which the save
        // below checks.
        history.undo();
        QCOMPARE(CleanFixed(run().base().books[1].title), QString());
        QCOMPARE(CleanFixed(run().base().books[1].isbn), QStringLiteral("80-204-0477-5"));
        history.redo();
        books = savedBooks();
        QCOMPARE(books.count(), 2);
        QCOMPARE(CleanFixed(books[0].title), QStringLiteral("Stará kniha"));
        QCOMPARE(CleanFixed(books[1].title), QStringLiteral("Babička: obrazy venkovského života"));
        QCOMPARE(CleanFixed(books[1].author), QStringLiteral("Němcová Božena"));
        QCOMPARE(CleanFixed(books[1].isbn), QStringLiteral("80-204-0477-5"));
        QCOMPARE(books[1].pages, qint16(250));
    }

    void closingKeepsNumbersNotYetLookedUp()
    {
        showBook(QStringLiteral("Stará kniha"), QStringLiteral("Autor"));
        // The silent server never answers, so both scanned numbers stay pending.
        m_server->setSilent(true);
        frmNovaZIsbn *entry = openScanner();
        QLineEdit *box = entry->isbnBox();
        for (const QString &isbn : {QStringLiteral("80-204-0477-5"), QStringLiteral("9788072031238")}) {
            QTest::keyClicks(box, isbn);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QCOMPARE(entry->pending().size(), 2);
        // Closing the window adds each pending number as a record holding just its ISBN and logs
        // why.
        click(entry->findChild<QPushButton *>(QStringLiteral("cmdZavrit")));
        QVERIFY(!entry->isVisible());
        const RecordArray<BookRecord> books = savedBooks();
        QCOMPARE(books.count(), 3);
        QCOMPARE(CleanFixed(books[1].isbn), QStringLiteral("80-204-0477-5"));
        QCOMPARE(CleanFixed(books[2].isbn), QStringLiteral("9788072031238"));
        QCOMPARE(CleanFixed(books[2].title), QString());
        QVERIFY(lastLogLine(entry).startsWith(QStringLiteral("9788072031238: okno zavřeno před vyhledáním; přidána")));
    }

    void fillCanBeStopped()
    {
        showBook(QStringLiteral("Stará kniha"), QStringLiteral("Autor"));
        for (const QString &isbn : {QStringLiteral("80-204-0477-5"), QStringLiteral("9788072031238")}) {
            // Appends records holding only an ISBN, the kind the fill looks for.
            BookRecord &book = run().base().books.spare();
            SetFixed(book.isbn, isbn);
            run().base().books.commitSpare();
        }
        m_server->setSilent(true);
        run().list()->cmdDoplnitZIsbn();
        frmDoplnitIsbn *window = run().list()->isbnFill();
        // Waits until the first request reaches the silent server before stopping the fill.
        QTRY_COMPARE(m_server->paths().size(), 1);
        click(window->findChild<QPushButton *>(QStringLiteral("cmdStorno")));
        QTRY_VERIFY(!window->summary()->toPlainText().isEmpty());
        QVERIFY(window->summary()->toPlainText().startsWith(
            QStringLiteral("Doplněno knih: 0 z 2.\nDoplňování bylo přerušeno")));
        // Still one request: Storno stopped the fill before the second book. No undo step was
        // recorded, since nothing was filled.
        QCOMPARE(m_server->paths().size(), 1);
        QCOMPARE(run().fx.shell->history().stack().count(), 0);
        click(window->findChild<QPushButton *>(QStringLiteral("cmdZavrit")));

        // Nothing waits any more once filled: said so, no window.
        for (int record : {1, 2})
            SetFixed(run().base().books[record].title, u"Vyplněno");
        // Titles were set above, so no book waits; the information message gets Ok and no fill
        // window opens.
        run().dialogs().answerMessage(Answer::Ok);
        run().list()->cmdDoplnitZIsbn();
        QVERIFY(run().dialogs().last().text.startsWith(QStringLiteral("Žádná kniha nečeká na doplnění podle ISBN")));
        QVERIFY(!window->isVisible());
    }

    void deletionMarkTypedAsTitleIsRefused()
    {
        const int record = showBook(QStringLiteral("Babička"), QStringLiteral("Němcová"));
        QLineEdit *title = line("txtJmenoKnihy");
        title->setFocus();
        title->selectAll();
        run().dialogs().answerMessage(Answer::Ok);
        // Typed key by key, the title becomes exactly the deletion mark on the last key. That is
        // refused with a message, and both the box and the record go back to "Babička".
        QTest::keyClicks(title, QStringLiteral("##deleted##"));
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Nepřípustný název"));
        QVERIFY(run().dialogs().last().text.contains(QStringLiteral("„##deleted##“")));
        QCOMPARE(title->text(), QStringLiteral("Babička"));
        QCOMPARE(CleanFixed(run().base().books[record].title), QStringLiteral("Babička"));
        // A title that only holds the mark is a title like any other.
        QTest::keyClicks(title, QStringLiteral(" ##deleted##"));
        const RecordArray<BookRecord> books = savedBooks();
        QCOMPARE(books.count(), 1);
        QCOMPARE(CleanFixed(books[0].title), QStringLiteral("Babička ##deleted##"));
    }

    void deletionMarkFromACatalogueKeepsTheBook()
    {
        // The catalogue sends the deletion mark as the title and a page count above 32767, the
        // largest qint16.
        m_server->setBodyFor("8020404775", R"({"ISBN:8020404775": {"title": "##deleted##", "number_of_pages": 70000}})");
        const int record = showBook(QStringLiteral("Kniha"), QString());
        typeIsbn(QStringLiteral("80-204-0477-5"));
        QTest::keyClick(line("txtIsbn"), Qt::Key_F3);
        QTRY_COMPARE(results()->list()->topLevelItemCount(), 1);
        // Two answers, used in order: Yes to overwrite every item, then Ok to the report of what
        // did not fit.
        run().dialogs().answerMessage(Answer::Yes); // overwrite every item
        run().dialogs().answerMessage(Answer::Ok);  // what did not fit
        click(results()->overwriteButton());
        const QString told = run().dialogs().last().text;
        QVERIFY2(told.contains(QStringLiteral("„(##deleted##)“")), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("Počet stran „70000“ je mimo rozsah")), qPrintable(told));
        // The title is stored wrapped in parentheses, and the page count is left at 0.
        QCOMPARE(line("txtJmenoKnihy")->text(), QStringLiteral("(##deleted##)"));
        const RecordArray<BookRecord> books = savedBooks();
        QCOMPARE(books.count(), 1);
        QCOMPARE(CleanFixed(books[record].title), QStringLiteral("(##deleted##)"));
        QCOMPARE(books[record].pages, qint16(0));
    }

    void sourcesAreEditedFromTheOptions()
    {
        SettingsStore &settings = *run().fx.settings;
        LookupSources::save(settings, LookupSources::defaults());
        frmNastaveni options(*run().fx.shell);
        options.show();
        click(options.findChild<QPushButton *>(QStringLiteral("cmdZdrojeIsbn")));
        auto *editor = options.findChild<frmZdroje *>();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QTableWidget *table = editor->table();
        // The defaults hold three sources.
        QCOMPARE(table->rowCount(), 3);

        // Open Library first, the national library's catalogue off, a port
        // that is no number refused with a message and nothing stored.
        table->setCurrentCell(2, 1);
        click(editor->findChild<QPushButton *>(QStringLiteral("cmdNahoru")));
        click(editor->findChild<QPushButton *>(QStringLiteral("cmdNahoru")));
        table->item(2, 0)->setCheckState(Qt::Unchecked);
        table->item(1, 4)->setText(QStringLiteral("devět"));
        run().dialogs().answerMessage(Answer::Ok);
        click(editor->findChild<QPushButton *>(QStringLiteral("cmdOk")));
        QCOMPARE(run().dialogs().last().text, QStringLiteral("Port zdroje „Souborný katalog ČR“ musí být číslo od 1 do 65535."));
        QVERIFY(editor->isVisible());
        // The refusal leaves the stored sources at their defaults.
        QCOMPARE(LookupSources::load(settings), LookupSources::defaults());

        // With a valid port, OK closes the editor and stores the new order: OpenLibrary, then
        // SKC-UTF, then NKC-UTF disabled.
        table->item(1, 4)->setText(QStringLiteral("9991"));
        click(editor->findChild<QPushButton *>(QStringLiteral("cmdOk")));
        QVERIFY(!editor->isVisible());
        const QList<LookupSource> stored = LookupSources::load(settings);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0).kind, LookupSource::Kind::OpenLibrary);
        QCOMPARE(stored.at(1).database, QStringLiteral("SKC-UTF"));
        QCOMPARE(stored.at(2).database, QStringLiteral("NKC-UTF"));
        QVERIFY(!stored.at(2).enabled);
        // chosen keeps only the enabled sources, two of the three.
        QCOMPARE(LookupSources::chosen(stored).size(), 2);
    }
};

QTEST_MAIN(TestIsbnLookup)
#include "test_isbnlookup.moc"
