/*
 * Drives a running main window through real mouse and keyboard events, then saves the base and
 * reads the records back to find which book took each edit. Every test slot gets a fresh
 * MainWindowRun from init. It writes the four-book base, starts the window, performs one gesture
 * on the book list, the filter table, the search window or the book window, and compares the
 * highlighted row, the shown record and the saved file. Dialog answers are queued before the click
 * that raises them. Cleanup demands that none are left over while the window still runs. Cover and
 * note tests close and start again to see what survives.
 */
#include "BookFixture.h"
#include "MainWindowRun.h"

#include "core/items/ItemNames.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/AppState.h"
#include "ui/books/frmEditor.h"
#include "ui/books/frmNovaZIsbn.h"
#include "ui/books/frmSeznam.h"
#include "ui/search/frmFiltr.h"
#include "ui/search/frmHledat.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

using Answer = DialogService::Answer;

namespace {

// In file order; the list and the filter table show Alfa, Beta, Delta, Gama.
QList<BookRecord> fourBooks()
{
    // File order puts Alfa at index 1 and Delta at index 2, which the cover tests rely on when
    // they patch books[1] and books[2] directly, while the sorted view order differs from these
    // indices.
    QList<BookRecord> books;
    for (const QString &title : {QStringLiteral("Gama"), QStringLiteral("Alfa"), QStringLiteral("Delta"),
                                 QStringLiteral("Beta")})
        books.append(BookFixture::book({{Item::Title, title}, {Item::Part, QStringLiteral("0101")}}));
    return books;
}

// Returns a pointer into the caller's list, so it is only usable while that list lives; a title
// that matches no record gives nullptr.
const BookRecord *savedBook(const QList<BookRecord> &books, const QString &title)
{
    for (const BookRecord &record : books) {
        // Saved fields are compared after CleanFixed, as everywhere else in this file, so the raw
        // stored value never meets the plain title.
        if (CleanFixed(record.title) == title)
            return &record;
    }
    return nullptr;
}

void writePicture(const QString &path, Qt::GlobalColor color)
{
    // An 8×8 picture of one colour; later checks read only pixel (0, 0), red for an old cover and
    // blue for a newly picked one.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(color);
    // The cover folder may not exist yet, so it is created first; a failed QVERIFY here returns
    // from this helper only, not from the calling test.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(picture.save(path, "BMP"));
}

// bookListGestures uses every value; filterTableGestures uses the first four and sends
// SearchKeepsRow through its default branch as a quick search.
enum class Gesture {
    LeftClick,
    RightClick,
    PressDragRelease,
    ArrowKeys,
    SearchKeepsRow,
    SearchRemovesRow,
    CtrlClickDeselects,
    DeleteBook,
};

} // namespace

// Every way a person moves the selection of the book list or the filter
// table, followed by typing and saving: the edit lands in the book the book
// window shows, and the highlighted row is that book. Cover and note edits
// survive closing and starting again.
class TestEditGestures final : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindowRun> m_run;
    // Valid only between init and cleanup, which create and reset m_run around each test function
    // and data row.
    MainWindowRun &run() { return *m_run; }

    // Looks the field up by object name in the book window; a wrong name yields nullptr and the
    // test crashes on use.
    QLineEdit *line(const char *name) { return run().book()->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *bookButton(const char *name)
    {
        return run().book()->findChild<QPushButton *>(QLatin1String(name));
    }

    // The title the list highlights, empty without one.
    QString highlightedTitle()
    {
        // A negative row means the list highlights nothing.
        const int row = run().list()->selectedRow();
        return row < 0 ? QString() : run().list()->model()->textAt(row);
    }

    // The window shows the highlighted book, or nothing when none is.
    void checkWindowAgreesWithList(const QString &expected)
    {
        QCOMPARE(highlightedTitle(), expected);
        QCOMPARE(line("txtJmenoKnihy")->text(), expected);
        // The shown record must be the same record the list has selected, not merely one with the
        // same title.
        const int shown = run().book()->shownRecord();
        if (expected.isEmpty()) {
            // With nothing highlighted the window shows record -1 and editing is switched off, so
            // typing cannot reach any book.
            QCOMPARE(shown, -1);
            QVERIFY(!run().state().EditingEnabled);
        } else {
            QCOMPARE(shown, run().list()->selectedRecord());
            QVERIFY(run().state().EditingEnabled);
        }
    }

    // Types a year into the book window, saves and reads the file back:
    // only the expected book carries it.
    void typeSaveAndCheck(const QString &expected, const QStringList &gone = {})
    {
        // The year is typed whether or not a book is shown; the file read back proves where it
        // went.
        QTest::keyClicks(line("txtRok"), QStringLiteral("1999"));
        // Typing marks the base modified only when a book is shown, and a deletion on the way
        // marks it anyway; after the Ctrl-click row (expected empty, gone empty) it must stay
        // false.
        QCOMPARE(run().state().BaseModified, !expected.isEmpty() || !gone.isEmpty());
        run().main()->saveBase();
        const QList<BookRecord> saved = run().savedBooks();
        // Deleted books are absent from the file: the DeleteBook row (gone = Delta) expects 3
        // records.
        QCOMPARE(saved.size(), 4 - gone.size());
        for (const BookRecord &record : saved) {
            const QString title = CleanFixed(record.title);
            QVERIFY2(!gone.contains(title), qPrintable(title));
            // Only the expected book carries 1999; with expected empty, every saved year must be
            // empty.
            QCOMPARE(CleanFixed(record.year), title == expected ? QStringLiteral("1999") : QString());
        }
    }

    void search(const QString &text)
    {
        // Restricts the search window to the "Jméno knihy" area and searches for text, leaving the
        // list filtered to the matching books.
        frmHledat *window = run().windows().hledat();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *areas = window->findChild<QTreeWidget *>(QStringLiteral("lstKdeHledat"));
        const QList<QTreeWidgetItem *> title = areas->findItems(QStringLiteral("Jméno knihy"), Qt::MatchExactly);
        QCOMPARE(title.size(), 1);
        // The area is ticked from the keyboard: picked, then Space.
        QTest::mouseClick(areas->viewport(), Qt::LeftButton, {}, areas->visualItemRect(title.first()).center());
        QTest::keyClick(areas, Qt::Key_Space);
        // Confirms that Space really toggled the area rather than the click alone.
        QCOMPARE(title.first()->checkState(0), Qt::Checked);
        QTest::keyClicks(window->findChild<QLineEdit *>(QStringLiteral("txtText")), text);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("cmdHledat")), Qt::LeftButton);
    }

    // The book list's toolbar button "Odstranit knihu", the question answered Yes.
    void deleteShownBook()
    {
        // The confirmation is modal, so its answer must be queued before the click that raises it.
        run().dialogs().answerMessage(Answer::Yes);
        auto *tools = run().list()->findChild<QToolBar *>(QStringLiteral("toolKniha"));
        // The remove action is taken by position; the tooltip check guards against the toolbar
        // order changing.
        QAction *remove = tools->actions().at(1);
        QCOMPARE(remove->toolTip(), QStringLiteral("Odstranit knihu"));
        QTest::mouseClick(tools->widgetForAction(remove), Qt::LeftButton);
        // Proves the queued Yes was spent on this question and not on some other message.
        QCOMPARE(run().dialogs().last().text, QStringLiteral("Opravdu si přejete smazat vybranou knihu?"));
    }

    // A tool window counts as active with its owner, so the wait is for the
    // application's own active window: the one its shortcuts go to.
    void activate(QWidget *window)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        // Polls until the application's active window is this one, failing after the QTRY timeout.
        QTRY_COMPARE(QApplication::activeWindow(), window);
    }

    void closeMenu(QMenu *menu)
    {
        // Escape is sent only when the popup is open, then the wait covers a menu that hides
        // asynchronously.
        if (menu->isVisible())
            QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }

private Q_SLOTS:
    // QStandardPaths test mode keeps every run out of the user's real data locations.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_run = std::make_unique<MainWindowRun>(); }
    void cleanup()
    {
        // Checked only while the window runs: an unspent queued answer means a dialog the test
        // expected was never shown.
        if (m_run->running())
            QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        m_run.reset();
    }

    // The scanner's box "Nová kniha z ISBN" opens from the book list's
    // context menu and from the main window's Nástroje menu, not only
    // behind the toolbar's "»".
    void scannerBoxFromTheContextMenuAndTheToolsMenu()
    {
        run().writeBase(fourBooks());
        run().start();
        // A right click on row 0 opens the book list's context menu.
        run().clickRow(0, Qt::RightButton);
        QMenu *menu = run().list()->popupMenu();
        QTRY_VERIFY(menu->isVisible());
        QAction *fromIsbn = menu->findChild<QAction *>(QStringLiteral("mnuNovaZIsbn"));
        QVERIFY(fromIsbn && menu->actions().contains(fromIsbn));
        QCOMPARE(fromIsbn->text(), QStringLiteral("&Nová kniha z ISBN…"));
        // The action is clicked at the centre of its geometry, as a person would, rather than
        // triggered.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(fromIsbn).center());
        // The condition tolerates isbnEntry being null until the box first opens.
        QTRY_VERIFY(run().list()->isbnEntry() && run().list()->isbnEntry()->isVisible());
        run().list()->isbnEntry()->close();
        QTRY_VERIFY(!run().list()->isbnEntry()->isVisible());

        QMenu *tools = run().main()->findChild<QMenu *>(QStringLiteral("mnuNastroje"));
        QVERIFY(tools);
        QAction *entry = run().main()->findChild<QAction *>(QStringLiteral("mnuNovaZIsbn"));
        QVERIFY(entry && tools->actions().contains(entry));
        QVERIFY(entry->isEnabled());
        // Here the action is triggered directly, proving it is wired and enabled without opening
        // the menu bar.
        entry->trigger();
        QTRY_VERIFY(run().list()->isbnEntry()->isVisible());
        run().list()->isbnEntry()->close();
        // close gets std::nullopt wherever the base is unchanged and true where a change waits for
        // saving, matching the question asked on closing.
        run().close(std::nullopt);
    }

    void openingShowsTheHighlightedBook_data()
    {
        QTest::addColumn<bool>("withCover");
        QTest::newRow("first book without a cover") << false;
        QTest::newRow("first book with a cover") << true;
    }

    void openingShowsTheHighlightedBook()
    {
        QFETCH(bool, withCover);
        QList<BookRecord> books = fourBooks();
        if (withCover) {
            // Alfa sorts first, so it is the book shown right after starting; only then does its
            // cover matter.
            SetFixed(books[1].coverImage, u"alfa.bmp");
            writePicture(run().coverFolder() + QStringLiteral("alfa.bmp"), Qt::red);
        }
        run().writeBase(books);
        run().start();
        checkWindowAgreesWithList(QStringLiteral("Alfa"));
        // "&Smazat" only for a shown book that names an existing cover.
        QCOMPARE(bookButton("cmdSmazat")->isEnabled(), withCover);
        QCOMPARE(bookButton("cmdDetail")->isEnabled(), withCover);
        // With no click at all, typing must land in Alfa, the book shown on opening.
        typeSaveAndCheck(QStringLiteral("Alfa"));
    }

    void bookListGestures_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("expected"); // the book shown and edited, empty for none
        QTest::addColumn<QStringList>("gone"); // books deleted on the way
        QTest::newRow("left click") << Gesture::LeftClick << "Delta" << QStringList();
        QTest::newRow("right click") << Gesture::RightClick << "Delta" << QStringList();
        QTest::newRow("press on one row, release on another") << Gesture::PressDragRelease << "Delta"
                                                               << QStringList();
        QTest::newRow("arrow keys") << Gesture::ArrowKeys << "Delta" << QStringList();
        QTest::newRow("search keeps the selected row") << Gesture::SearchKeepsRow << "Delta" << QStringList();
        // The list highlights the next row in its place, which is shown.
        QTest::newRow("search removes the selected row") << Gesture::SearchRemovesRow << "Delta" << QStringList();
        // Empty means no book is shown, so nothing in the file changes.
        QTest::newRow("ctrl click deselects") << Gesture::CtrlClickDeselects << "" << QStringList();
        // After Delta is removed the list highlights Alfa, and the file keeps three records.
        QTest::newRow("deleting a book") << Gesture::DeleteBook << "Alfa" << QStringList{QStringLiteral("Delta")};
    }

    void bookListGestures()
    {
        QFETCH(Gesture, gesture);
        QFETCH(QString, expected);
        QFETCH(QStringList, gone);
        run().writeBase(fourBooks());
        run().start();
        QTreeView *view = run().list()->list();
        QWidget *viewport = view->viewport();
        // Rows are found by title because view order (Alfa, Beta, Delta, Gama) differs from file
        // order.
        const int beta = run().rowOfTitle(QStringLiteral("Beta"));
        const int delta = run().rowOfTitle(QStringLiteral("Delta"));
        switch (gesture) {
        case Gesture::LeftClick:
            run().clickRow(delta);
            break;
        case Gesture::RightClick:
            run().clickRow(delta, Qt::RightButton);
            closeMenu(run().list()->popupMenu());
            break;
        case Gesture::PressDragRelease:
            // Pressing on Beta and releasing on Delta must leave Delta, not Beta, as the shown
            // book.
            QTest::mousePress(viewport, Qt::LeftButton, {}, run().rowCentre(view, beta));
            QTest::mouseMove(viewport, run().rowCentre(view, delta));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, run().rowCentre(view, delta));
            break;
        case Gesture::ArrowKeys:
            // Row 0 is Alfa; two Down presses reach Delta through Beta.
            run().clickRow(0);
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Down);
            break;
        case Gesture::SearchKeepsRow:
            run().clickRow(delta);
            search(QStringLiteral("l")); // Alfa and Delta stay, Delta moves up
            QCOMPARE(run().list()->rowCount(), 2);
            break;
        case Gesture::SearchRemovesRow:
            run().clickRow(beta);
            search(QStringLiteral("l"));
            QCOMPARE(run().list()->rowCount(), 2);
            break;
        case Gesture::CtrlClickDeselects:
            run().clickRow(delta);
            // Ctrl-clicking the already selected row toggles it off, leaving no selection.
            QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, run().rowCentre(view, delta));
            break;
        case Gesture::DeleteBook:
            run().clickRow(delta);
            deleteShownBook();
            break;
        }
        // Checks the window against the list before typing, so a mismatch is reported before any
        // edit.
        checkWindowAgreesWithList(expected);
        typeSaveAndCheck(expected, gone);
    }

    void filterTableGestures_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("left click") << Gesture::LeftClick << QStringList{QStringLiteral("Delta")};
        QTest::newRow("right click") << Gesture::RightClick << QStringList{QStringLiteral("Delta")};
        QTest::newRow("press on one row, release on another")
            << Gesture::PressDragRelease << QStringList{QStringLiteral("Beta"), QStringLiteral("Delta")};
        QTest::newRow("arrow keys") << Gesture::ArrowKeys << QStringList{QStringLiteral("Beta")};
        QTest::newRow("quick search") << Gesture::SearchKeepsRow << QStringList{QStringLiteral("Gama")};
    }

    // The filter table's selection decides which books its delete command
    // takes; the book window then shows the list's first book and takes the
    // typing.
    void filterTableGestures()
    {
        QFETCH(Gesture, gesture);
        QFETCH(QStringList, deleted);
        run().writeBase(fourBooks());
        run().start();
        frmFiltr *filter = run().windows().filtr();
        filter->show();
        activate(filter);
        QTreeView *table = filter->table();
        // Fills the filter table with all four books, in the order Alfa, Beta, Delta, Gama.
        QTest::keyClick(table, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier); // "Nový seznam"
        QCOMPARE(filter->model()->rowCount(), 4);
        QWidget *viewport = table->viewport();
        const auto centre = [&](int row) { return run().rowCentre(table, row); };
        switch (gesture) {
        case Gesture::LeftClick:
            // Row 2 is Delta.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(2));
            break;
        case Gesture::RightClick:
            QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(0));
            // Alfa is selected first; the right click on Delta must move the selection, so only
            // Delta is deleted.
            QTest::mouseClick(viewport, Qt::RightButton, {}, centre(2));
            closeMenu(filter->popupMenu());
            break;
        case Gesture::PressDragRelease:
            // Press on Beta and release on Delta select both rows, and both are deleted.
            QTest::mousePress(viewport, Qt::LeftButton, {}, centre(1));
            QTest::mouseMove(viewport, centre(2));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, centre(2));
            break;
        case Gesture::ArrowKeys:
            // Click on Alfa, then Down moves the selection to Beta alone.
            QTest::mouseClick(viewport, Qt::LeftButton, {}, centre(0));
            QTest::keyClick(table, Qt::Key_Down);
            break;
        default:
            // Typing "ga" in the quick search box selects Gama, the book that gets deleted.
            QTest::keyClicks(filter->quickSearchBox(), QStringLiteral("ga"));
            break;
        }
        // Activated again so the Shift+Delete shortcut reaches the filter window after a menu or
        // the search box had the focus.
        activate(filter);
        run().dialogs().answerMessage(Answer::Yes);
        QTest::keyClick(table, Qt::Key_Delete, Qt::ShiftModifier); // "Smazat knihu(y)"
        QCOMPARE(run().dialogs().last().text, QStringLiteral("Opravdu si přejete smazat vybrané knihy?"));
        QCOMPARE(filter->model()->rowCount(), 4 - deleted.size());
        // No row here deletes Alfa, so the shown book is Alfa each time; Beta would follow only if
        // Alfa were deleted.
        const QString first = deleted.contains(QStringLiteral("Alfa")) ? QStringLiteral("Beta") : QStringLiteral("Alfa");
        checkWindowAgreesWithList(first);
        // The deleted books vanish from the file and the year lands in the first remaining book.
        typeSaveAndCheck(first, deleted);
    }

    void coverChange_data()
    {
        QTest::addColumn<bool>("copyFails");
        QTest::addColumn<int>("removeOld"); // answer to "Přejete si smazat starý obrázek?"
        QTest::newRow("copied, old one removed") << false << int(Answer::Yes);
        QTest::newRow("copied, old one kept") << false << int(Answer::No);
        QTest::newRow("copy fails: nothing changes") << true << int(Answer::Yes);
    }

    // The new picture is copied in before the old one goes; the change is a
    // change of the base, asked about on closing and there after a restart.
    void coverChange()
    {
        QFETCH(bool, copyFails);
        QFETCH(int, removeOld);
        QList<BookRecord> books = fourBooks();
        // books[2] is Delta in file order.
        SetFixed(books[2].coverImage, u"stary.bmp"); // Delta
        run().writeBase(books);
        const QString old = run().coverFolder() + QStringLiteral("stary.bmp");
        writePicture(old, Qt::red);
        // The picked picture lies outside the cover folder, so changing the cover must copy it in.
        const QString picked = run().outside(QStringLiteral("novy.bmp"));
        writePicture(picked, Qt::blue);
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        QVERIFY(bookButton("cmdSmazat")->isEnabled());

        // Queued for the file dialog the change opens, naming the blue picture.
        run().dialogs().answerFile(picked);
        // A failing copy: the picked picture is gone once the question is
        // answered.
        run().dialogs().answerMessage(Answer(removeOld), [picked, copyFails] {
            if (copyFails)
                QFile::remove(picked);
        });
        if (copyFails)
            run().dialogs().answerMessage(Answer::Ok);
        QTest::mouseClick(bookButton("cmdZmenitObrazek"), Qt::LeftButton);
        if (copyFails)
            QCOMPARE(run().dialogs().last().title, QStringLiteral("Chyba"));
        // The old file goes only after the new one is in and named.
        QCOMPARE(QFile::exists(old), copyFails || removeOld == int(Answer::No));
        QCOMPARE(QFile::exists(run().coverFolder() + QStringLiteral("novy.bmp")), !copyFails);
        // Only a successful change counts as a change of the base.
        QCOMPARE(run().state().BaseModified, !copyFails);

        // A successful change must be saved on closing; a failed one leaves nothing to ask about.
        run().close(copyFails ? std::nullopt : std::optional<bool>(true));
        QCOMPARE(CleanFixed(savedBook(run().savedBooks(), QStringLiteral("Delta"))->coverImage),
                 copyFails ? QStringLiteral("stary.bmp") : QStringLiteral("novy.bmp"));
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        // Red means the old cover still shows after restarting, blue means the new one was stored
        // and loaded.
        QCOMPARE(run().book()->coverPicture().pixelColor(0, 0), copyFails ? QColor(Qt::red) : QColor(Qt::blue));
        run().close(std::nullopt);
    }

    void coverRemoval_data()
    {
        QTest::addColumn<int>("fromDisk");
        QTest::newRow("file deleted") << int(Answer::Yes);
        QTest::newRow("file kept") << int(Answer::No);
    }

    void coverRemoval()
    {
        QFETCH(int, fromDisk);
        QList<BookRecord> books = fourBooks();
        SetFixed(books[2].coverImage, u"stary.bmp");
        run().writeBase(books);
        const QString old = run().coverFolder() + QStringLiteral("stary.bmp");
        writePicture(old, Qt::red);
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        // The answer decides whether the picture file is also deleted from disk.
        run().dialogs().answerMessage(Answer(fromDisk));
        QTest::mouseClick(bookButton("cmdSmazat"), Qt::LeftButton);
        // With the cover gone, "&Smazat" has nothing left to remove.
        QVERIFY(!bookButton("cmdSmazat")->isEnabled());
        QCOMPARE(QFile::exists(old), fromDisk == int(Answer::No));
        run().close(true);
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        // The record loses its cover name whichever answer was given; only the file on disk
        // differs.
        QCOMPARE(CleanFixed(savedBook(run().savedBooks(), QStringLiteral("Delta"))->coverImage), QString());
        QVERIFY(run().book()->coverPicture().isNull());
        QVERIFY(!bookButton("cmdSmazat")->isEnabled());
        run().close(std::nullopt);
    }

    // The note editor writes into the book it was opened for, even when the
    // list shows another one by the time "&Ok" is pressed.
    void noteEditorWritesIntoItsBook()
    {
        run().writeBase(fourBooks());
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        QTest::mouseClick(bookButton("Command1"), Qt::LeftButton); // "&Editace"
        frmEditor *editor = run().book()->noteEditor();
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor->textBox(), QStringLiteral("Pro Betu"));
        // The list moves to Delta while the editor still holds Beta's text.
        run().clickRow(run().rowOfTitle(QStringLiteral("Delta")));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QCOMPARE(run().book()->noteBox()->toPlainText(), QString()); // Delta's note
        // Pressing Ok wrote into Beta, which still counts as an unsaved change even though Delta
        // is shown.
        QVERIFY(run().state().BaseModified);

        run().close(true);
        const QList<BookRecord> saved = run().savedBooks();
        QCOMPARE(CleanFixed(savedBook(saved, QStringLiteral("Beta"))->note), QStringLiteral("Pro Betu"));
        // Delta's note stays empty, proving the text did not follow the list.
        QCOMPARE(CleanFixed(savedBook(saved, QStringLiteral("Delta"))->note), QString());
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        QCOMPARE(run().book()->noteBox()->toPlainText(), QStringLiteral("Pro Betu"));
        run().close(std::nullopt);
    }

    void noteEditorRefusesADeletedBook()
    {
        run().writeBase(fourBooks());
        run().start();
        run().clickRow(run().rowOfTitle(QStringLiteral("Beta")));
        QTest::mouseClick(bookButton("Command1"), Qt::LeftButton);
        frmEditor *editor = run().book()->noteEditor();
        QTest::keyClicks(editor->textBox(), QStringLiteral("Pro Betu"));
        // Deletes Beta while its note editor is still open; the list then highlights Alfa.
        deleteShownBook();
        QCOMPARE(highlightedTitle(), QStringLiteral("Alfa"));
        // Ok for the warning that the note cannot be stored in a book that no longer exists.
        run().dialogs().answerMessage(Answer::Ok);
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
        QVERIFY(run().dialogs().last().text.contains(QStringLiteral("Poznámka nebyla uložena")));
        // The text stays where it can still be saved to a file.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Pro Betu"));
        // The deletion is the unsaved change here, so closing saves it.
        run().close(true);
        const QList<BookRecord> saved = run().savedBooks();
        // Three books remain and none got the note, not even Alfa, which was shown when Ok was
        // pressed.
        QCOMPARE(saved.size(), 3);
        for (const BookRecord &record : saved)
            QCOMPARE(CleanFixed(record.note), QString());
    }
};

// QTEST_MAIN builds the application and runs the private slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEditGestures)
#include "test_editgestures.moc"
