/*
 * Qt Test suite for the book list window (frmSeznam), the book window and the author index window
 * (frmAutorList), driven through a BookRun fixture that init builds fresh for each test and
 * cleanup destroys. Each test adds records or writes a base to disk, opens it, then checks the
 * author selector, the book window's author box, the index list, the listed rows and the AppState
 * flags. Most tests call window methods directly. Some show the windows and send real clicks and
 * keys, because title and author edits only take effect when the edit is finished. Dialog answers
 * are scripted up front, and cleanup fails the test if any answer went unused.
 */
#include "BookWindowsFixture.h"
#include "Typing.h"

#include "core/books/BookSelection.h"
#include "core/storage/AppState.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/writers/frmAutor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStringListModel>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using Answer = DialogService::Answer;

namespace {

// Collects the combo box's item texts in order, so a whole box can be checked with one QCOMPARE;
// an empty box gives an empty list.
QStringList entries(const QComboBox *box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list.append(box->itemText(i));
    return list;
}

// Reads the column 0 display text of every row of the view's model, in row order, for the same
// one-line comparison.
QStringList entries(const QListView *view)
{
    QStringList list;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        list.append(view->model()->index(row, 0).data().toString());
    return list;
}

} // namespace

// The book list, the author selector, adding and deleting books and the
// author index window, headless.
class TestFrmSeznam final : public QObject {
    Q_OBJECT

    std::unique_ptr<BookRun> m_run;
    // Dereferences m_run, so it is valid only between init and cleanup.
    BookRun &run() { return *m_run; }

    // Books of three authors, one of them in two spellings, a deleted one and
    // one without an author.
    void addSample()
    {
        // The trailing numbers are the record numbers the tests rely on. Records 0, 2 and 5 differ
        // only in case and trailing spaces, and the tests expect them to make a single "Karel
        // Čapek" entry. Record 3 (no author) and record 4 (deleted) should appear in no author
        // list.
        run().add(QStringLiteral("Krakatit"), QStringLiteral("Karel Čapek"));        // 0
        run().add(QStringLiteral("Babička"), QStringLiteral("Božena Němcová"));      // 1
        run().add(QStringLiteral("Válka s mloky"), QStringLiteral("KAREL ČAPEK"));  // 2
        run().add(QStringLiteral("Bez autora"));                                    // 3
        BookFixture::addDeletedBook(run().base(), QStringLiteral("Smazaný Autor")); // 4
        run().add(QStringLiteral("Hordubal"), QStringLiteral("karel čapek  "));      // 5
        run().add(QStringLiteral("Zbabělci"), QStringLiteral("Josef Škvorecký"));    // 6
    }

private Q_SLOTS:
    // A new BookRun for every test, so base, state and scripted dialogs never carry over from one
    // test to the next.
    void init() { m_run = std::make_unique<BookRun>(); }
    void cleanup()
    {
        // Every scripted answer was asked for.
        QCOMPARE(run().dialogs().pendingAnswers(), qsizetype(0));
        // The pending-answer check above must run before the run, and with it the dialog service,
        // is destroyed.
        m_run.reset();
    }

    // With no records the selector holds only the all-authors entry, the other lists are empty,
    // and editing stays off because no book is shown.
    void emptyBase()
    {
        run().open();
        QCOMPARE(entries(run().list()->authorSelector()), QStringList{AllAuthorsEntry});
        QCOMPARE(run().book()->authorBox()->count(), 0);
        QCOMPARE(entries(run().index()->authorList()), QStringList());
        QCOMPARE(run().list()->rowCount(), 0);
        QVERIFY(!run().state().EditingEnabled);
    }

    void openingABaseFillsTheBookWindows()
    {
        // This test opens through the shell's BaseOpener from files on disk, not from records
        // added in memory, so the real opening path rebuilds the windows.
        const QString folder = run().fx.path(QStringLiteral("disk"));
        TestBases::write(folder, {{QStringLiteral("Zbabělci"), QStringLiteral("Josef Škvorecký")},
                                  {QStringLiteral("Babička"), QStringLiteral("Božena Němcová")},
                                  {QStringLiteral("Saturnin"), QStringLiteral("")}});
        run().base().folder = folder;
        QCOMPARE(run().fx.shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
        // Rows come out sorted by title rather than in written order. Saturnin has an empty
        // author, so it is listed but adds no selector entry.
        QCOMPARE(run().rowTexts(), (QStringList{QStringLiteral("Babička"), QStringLiteral("Saturnin"),
                                                QStringLiteral("Zbabělci")}));
        QCOMPARE(run().list()->selectedRow(), 0);
        QCOMPARE(entries(run().list()->authorSelector()),
                 (QStringList{AllAuthorsEntry, QStringLiteral("Božena Němcová"), QStringLiteral("Josef Škvorecký")}));
        // The window was rebuilt for the items 0, 1 and 5 and shows the
        // highlighted book, ready for editing.
        QVERIFY(!run().book()->panel(5)->isHidden());
        QVERIFY(run().book()->panel(2)->isHidden());
        QVERIFY(run().state().EditingEnabled);
        QCOMPARE(run().book()->titleBox()->text(), QStringLiteral("Babička"));
        // The book window shows exactly the record highlighted in the list.
        QCOMPARE(run().book()->shownRecord(), run().list()->selectedRecord());
    }

    // The sample gives three distinct names, sorted. The selector has the same names shifted down
    // by one behind the all-authors entry, so index position k is selector entry k + 1.
    void authorIndexFillsThreeListsAlike()
    {
        addSample();
        run().open();
        const QStringList names = {QStringLiteral("Božena Němcová"), QStringLiteral("Josef Škvorecký"),
                                   QStringLiteral("Karel Čapek")};
        QCOMPARE(entries(run().list()->authorSelector()), QStringList{AllAuthorsEntry} + names);
        QCOMPARE(entries(run().book()->authorBox()), names);
        QCOMPARE(entries(run().index()->authorList()), names);
        QCOMPARE(run().list()->authorSelector()->currentIndex(), 0);
        QVERIFY(!run().state().IndexBuilding);
    }

    void indexBuildKeepsListAndShownBook()
    {
        addSample();
        run().open();
        // Selector position 3 is the third name (0 is all authors), which lists records 0, 2 and
        // 5.
        run().list()->selectAuthorPosition(3); // Karel Čapek
        const QVector<int> rows = run().list()->model()->records();
        // Cleared so the check below shows that rebuilding the index writes nothing to the base.
        run().state().BaseModified = false;
        run().list()->MakeAuthorIndex();
        // The selector falls back to all authors; the list keeps its rows and
        // the shown book keeps its author without any edit being stored.
        QCOMPARE(run().list()->authorSelector()->currentIndex(), 0);
        QCOMPARE(run().list()->model()->records(), rows);
        // The shown book is record 5 (Hordubal sorts first). Its box keeps that record's own
        // spelling, trimmed, and does not take the index's "Karel Čapek".
        QCOMPARE(run().book()->authorBox()->currentText(), QStringLiteral("karel čapek"));
        QVERIFY(!run().state().BaseModified);
        QVERIFY(run().state().EditingEnabled);
    }

    void selectingAnAuthorListsItsLiveBooks()
    {
        addSample();
        run().open();
        // Changing the selector refills at once: records 0, 2 and 5 sorted by title. The first
        // row, record 5, is selected and shown.
        run().list()->authorSelector()->setCurrentIndex(3);
        QCOMPARE(run().rowTexts(), (QStringList{QStringLiteral("Hordubal"), QStringLiteral("Krakatit"),
                                                QStringLiteral("Válka s mloky")}));
        QCOMPARE(run().list()->selectedRecord(), 5);
        QCOMPARE(run().book()->titleBox()->text(), QStringLiteral("Hordubal"));
        QVERIFY(run().state().EditingEnabled);

        run().list()->authorSelector()->setCurrentIndex(0);
        // Six rows means all seven records except deleted record 4.
        QCOMPARE(run().list()->rowCount(), 6); // the deleted book is in no fill

        // Picking the entry already selected refills as well (after a search).
        run().list()->model()->keepRecords([](int record) { return record == 1; });
        QCoreApplication::processEvents();
        Q_EMIT run().list()->authorSelector()->activated(0);
        QCOMPARE(run().list()->rowCount(), 6);
    }

    void typedSelectorTextListsNothing()
    {
        addSample();
        run().open();
        // The caption matches no author. Setting it triggers no refill, while an explicit
        // FillBookList lists nothing, and ShowBook with no row then turns editing off.
        run().list()->setSelectorText(QStringLiteral(">> Výsledky hledání <<"));
        QCOMPARE(run().list()->rowCount(), 6); // writing the caption refills nothing
        run().list()->FillBookList();
        QCOMPARE(run().list()->rowCount(), 0);
        run().book()->ShowBook();
        QVERIFY(!run().state().EditingEnabled);

        // A typed author's name lists the author's books ignoring case.
        run().list()->setSelectorText(QStringLiteral("josef škvorecký"));
        run().list()->FillBookList();
        // Only record 6 has that author; the comparison ignores case.
        QCOMPARE(run().list()->model()->records(), QVector<int>{6});
    }

    // Runs addBook twice, with the multi-add box off and on.
    void addBook_data()
    {
        QTest::addColumn<bool>("multiAdd");
        QTest::newRow("single") << false;
        QTest::newRow("multiple insertion") << true;
    }

    void addBook()
    {
        QFETCH(bool, multiAdd);
        addSample();
        run().open();
        // Position 1 lists only Babička, so after the add the list should hold two rows.
        run().list()->selectAuthorPosition(1); // Božena Němcová: the list shows one book
        // Texts typed into the author, genre and language boxes before adding: with multi-add on
        // they are copied into the new record, otherwise the new record leaves them empty.
        run().book()->authorBox()->setEditText(QStringLiteral("Jan Neruda"));
        run().book()->genreBox()->setEditText(QStringLiteral("Povídky - soubor"));
        run().book()->languageBox()->setEditText(QStringLiteral("česky"));
        run().list()->multiAddBox()->setChecked(multiAdd);
        // Cleared so the check below proves cmdPridat marks the base modified.
        run().state().BaseModified = false;

        run().list()->cmdPridat();
        // The sample uses records 0 to 6, so the new book becomes record 7 and upperBound grows to
        // 8.
        const int record = 7;
        QCOMPARE(run().base().books.upperBound(), 8);
        const BookRecord &added = run().base().books[record];
        QCOMPARE(CleanFixed(added.title), QStringLiteral("Nový záznam"));
        // The first four bytes of the new record's part field hold "0101".
        QCOMPARE(QByteArray(added.part.bytes.data(), 4), QByteArray("0101"));
        QCOMPARE(CleanFixed(added.author), multiAdd ? QStringLiteral("Jan Neruda") : QString());
        QCOMPARE(CleanFixed(added.genre), multiAdd ? QStringLiteral("Povídky - soubor") : QString());
        QCOMPARE(CleanFixed(added.language), multiAdd ? QStringLiteral("česky") : QString());
        if (!multiAdd)
            QCOMPARE(added.author.bytes[0], '\0'); // never assigned
        QVERIFY(added.copies.isEmpty());
        QVERIFY(run().state().BaseModified);
        // Listed whatever the selector shows, selected and shown.
        QCOMPARE(run().list()->rowCount(), 2);
        QCOMPARE(run().list()->selectedRecord(), record);
        QCOMPARE(run().book()->titleBox()->text(), QStringLiteral("Nový záznam"));
        QVERIFY(run().state().EditingEnabled);
    }

    // Both windows on screen and active, so clicks and keys reach the boxes
    // as they reach them for the user.
    void showWindows()
    {
        // Showing both windows and waiting for the book window to become active is needed before
        // any real key can reach its boxes.
        run().list()->show();
        run().book()->show();
        run().book()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(run().book()));
    }

    void clickNewBook()
    {
        // Finds the toolbar action by its visible text and clicks its button, as a user would,
        // instead of calling cmdPridat.
        auto *bar = run().list()->findChild<QToolBar *>();
        QVERIFY(bar);
        QAction *add = nullptr;
        for (QAction *action : bar->actions()) {
            if (action->text() == QStringLiteral("Nová kniha"))
                add = action;
        }
        QVERIFY(add);
        QTest::mouseClick(bar->widgetForAction(add), Qt::LeftButton);
    }

    // Replaces a box's text as the user does: click, select all, type.
    static void retype(QWidget *box, const QString &text)
    {
        // The focus may arrive only through the event loop, so QTRY_VERIFY waits for it. Ctrl+A
        // then selects the old text so typing replaces it.
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        Typing::typeText(box, text);
    }

    // Four rows: a new or an existing record, each finished with Enter or with Tab.
    void finishedTitleMovesItsRow_data()
    {
        QTest::addColumn<bool>("newBook");
        QTest::addColumn<int>("endKey"); // Enter, or Tab: the box loses focus
        QTest::newRow("new book, Enter") << true << int(Qt::Key_Return);
        QTest::newRow("new book, focus leaves") << true << int(Qt::Key_Tab);
        QTest::newRow("edited title, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("edited title, focus leaves") << false << int(Qt::Key_Tab);
    }

    void finishedTitleMovesItsRow()
    {
        QFETCH(bool, newBook);
        QFETCH(int, endKey);
        // Enough books that the list scrolls.
        for (int i = 0; i < 60; ++i)
            run().add(QStringLiteral("Kniha %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("Autor"));
        // The two-digit padding keeps title order equal to number order (Kniha 05 before Kniha
        // 10). Zebra sorts after all 60 of them, at the end of a list long enough to scroll.
        const int zebra = run().add(QStringLiteral("Zebra"), QStringLiteral("Autor"));
        run().open();
        showWindows();
        int record = zebra;
        if (newBook) {
            // The clicked action appends a record, so the new book is the last record number.
            clickNewBook();
            record = run().base().books.upperBound() - 1;
        } else {
            // Zebra's row starts out of view, and a click at its visualRect would miss the
            // viewport unless the row is scrolled into view first.
            QTreeView *view = run().list()->list();
            const QModelIndex row = run().list()->model()->index(run().list()->model()->rowOfRecord(zebra));
            view->scrollTo(row);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        }
        QCOMPARE(run().list()->selectedRecord(), record);
        QCOMPARE(run().book()->shownRecord(), record);

        // "Alenka" sorts before every "Kniha" title, so once the edit is finished the row must
        // move to 0.
        retype(run().book()->titleBox(), QStringLiteral("Alenka"));
        // While typing the row stays where it was.
        QVERIFY(run().list()->model()->rowOfRecord(record) > 0);
        // Enter or Tab ends the edit; only then is the row moved and the list resorted.
        QTest::keyClick(run().book()->titleBox(), Qt::Key(endKey));

        QCOMPARE(run().list()->model()->rowOfRecord(record), 0);
        QCOMPARE(run().rowTexts().first(), QStringLiteral("Alenka"));
        // A renamed new book leaves Zebra last. A renamed Zebra leaves Kniha 59 last.
        QCOMPARE(run().rowTexts().last(), newBook ? QStringLiteral("Zebra") : QStringLiteral("Kniha 59"));
        QCOMPARE(run().list()->selectedRecord(), record);
        QCOMPARE(run().book()->shownRecord(), record);
        QTreeView *view = run().list()->list();
        // Row 0 must be inside the viewport, so the list scrolled along with the moved row.
        QVERIFY(view->viewport()->rect().contains(view->visualRect(run().list()->model()->index(0))));
        // A further edit reaches the same record.
        retype(run().book()->titleBox(), QStringLiteral("Alenka II"));
        // No end key was sent this time, yet the record already holds the new title: typing writes
        // to the record, and only the re-sort waits for the edit to end.
        QCOMPARE(CleanFixed(run().base().books[record].title), QStringLiteral("Alenka II"));
        QCOMPARE(run().list()->selectedRecord(), record);
    }

    // Three cases: a new name that sorts between known ones (Jan after Božena, before Josef), a
    // new name that sorts after all of them, and a known name in other case, which leaves the
    // lists unchanged.
    void newAuthorJoinsTheThreeLists_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QStringList known = {QStringLiteral("Božena Němcová"), QStringLiteral("Josef Škvorecký"),
                                   QStringLiteral("Karel Čapek")};
        QTest::newRow("new name") << QStringLiteral("Jan Neruda")
                                  << QStringList{known[0], QStringLiteral("Jan Neruda"), known[1], known[2]};
        QTest::newRow("new last name") << QStringLiteral("Žofie Zelená")
                                       << known + QStringList{QStringLiteral("Žofie Zelená")};
        QTest::newRow("known in another case") << QStringLiteral("KAREL čapek") << known;
    }

    void newAuthorJoinsTheThreeLists()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        addSample();
        run().open();
        showWindows();
        // Position 2 lists only record 6.
        run().list()->selectAuthorPosition(2); // Josef Škvorecký: Zbabělci
        QCOMPARE(run().rowTexts(), QStringList{QStringLiteral("Zbabělci")});
        QComboBox *authorBox = run().book()->authorBox();
        retype(authorBox, typed);
        // Typing alone changes no list.
        QCOMPARE(entries(run().index()->authorList()).size(), 3);
        // Tab ends the author edit; that stores the author and rebuilds the three lists.
        QTest::keyClick(authorBox, Qt::Key_Tab);

        // The record keeps the author as typed, even when the index spells the same author
        // differently.
        QCOMPARE(CleanFixed(run().base().books[6].author), typed);
        QCOMPARE(entries(run().list()->authorSelector()), QStringList{AllAuthorsEntry} + names);
        QCOMPARE(entries(authorBox), names);
        QCOMPARE(entries(run().index()->authorList()), names);
        // The selector's choice and the list it made stay.
        QCOMPARE(run().list()->authorSelector()->currentText(), QStringLiteral("Josef Škvorecký"));
        QCOMPARE(run().rowTexts(), QStringList{QStringLiteral("Zbabělci")});
        QCOMPARE(run().book()->shownRecord(), 6);
        QCOMPARE(authorBox->currentText(), typed);
        // Position k of the index is still entry k of the selector.
        const int k = int(names.indexOf(typed));
        if (k >= 0)
            QCOMPARE(run().list()->authorSelector()->itemText(k + 1), typed);
    }

    // noQuery is the options flag that skips the question. answer -1 scripts no dialog, and
    // deleted is the expected outcome.
    void deleteBook_data()
    {
        QTest::addColumn<int>("noQuery");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("deleted");
        QTest::newRow("no question") << 0 << -1 << true;
        QTest::newRow("asked, yes") << 1 << int(Answer::Yes) << true;
        QTest::newRow("asked, no") << 1 << int(Answer::No) << false;
    }

    void deleteBook()
    {
        QFETCH(int, noQuery);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        addSample();
        run().open();
        run().list()->selectAuthorPosition(1); // Božena Němcová's only book
        run().state().options.NoQuery = qint16(noQuery);
        run().state().BaseModified = false;
        // Scripted before cmdSmazat because the question is asked inside that call; an answer
        // never asked for fails cleanup.
        if (answer >= 0)
            run().dialogs().answerMessage(Answer(answer));

        run().list()->cmdSmazat();
        if (answer >= 0) {
            const ScriptedDialogService::Shown &asked = run().dialogs().last();
            QCOMPARE(asked.text, QStringLiteral("Opravdu si přejete smazat vybranou knihu?"));
            QCOMPARE(asked.title, QStringLiteral("Smazat"));
            QCOMPARE(asked.icon, DialogService::Icon::Question);
            QCOMPARE(asked.buttons, DialogService::Buttons::YesNo);
        } else {
            QVERIFY(run().dialogs().shown().isEmpty());
        }
        // Record 1 is Babička, the book being deleted.
        QCOMPARE(isDeleted(run().base().books[1]), deleted);
        QCOMPARE(run().state().BaseModified, deleted);
        if (!deleted) {
            // Declined: the list still shows just her book.
            QCOMPARE(run().list()->model()->records(), QVector<int>{1});
            return;
        }
        // All live books listed again, the first one shown; the author left
        // the index with her only book.
        QCOMPARE(run().list()->authorSelector()->currentIndex(), 0);
        // Five rows are the six live books minus Babička.
        QCOMPARE(run().list()->rowCount(), 5);
        QCOMPARE(run().list()->selectedRow(), 0);
        QCOMPARE(run().book()->titleBox()->text(), run().list()->model()->textAt(0));
        QCOMPARE(run().list()->authorSelector()->findText(QStringLiteral("Božena Němcová")), -1);
        // Three entries are the all-authors entry and the two authors left.
        QCOMPARE(run().list()->authorSelector()->count(), 3);
    }

    void deleteNeedsAShownBook()
    {
        addSample();
        run().open();
        // A row no longer highlighted shows no book, so nothing is deleted.
        run().list()->list()->clearSelection();
        // -1 means no record is shown.
        QCOMPARE(run().book()->shownRecord(), -1);
        QVERIFY(!run().state().EditingEnabled);
        run().list()->cmdSmazat();
        QCOMPARE(run().list()->rowCount(), 6);
        QVERIFY(!run().state().BaseModified);
    }

    void popupMenuFollowsSelection()
    {
        addSample();
        run().open();
        QMenu *menu = run().list()->popupMenu();
        const QList<QAction *> actions = menu->actions();
        // Eight entries in a fixed order, with separators at 3 and 5. The delete entry is index 2.
        QCOMPARE(actions.size(), 8);
        QCOMPARE(actions[0]->text(), QStringLiteral("&Přidat knihu"));
        QCOMPARE(actions[1]->text(), QStringLiteral("&Nová kniha z ISBN…"));
        QCOMPARE(actions[2]->text(), QStringLiteral("&Smazat knihu"));
        QVERIFY(actions[3]->isSeparator());
        QCOMPARE(actions[4]->text(), QStringLiteral("Sestavit &index autorů"));
        QVERIFY(actions[5]->isSeparator());
        QCOMPARE(actions[6]->text(), QStringLiteral("&Doplnit knihy z ISBN"));
        QCOMPARE(actions[7]->text(), QStringLiteral("Doplnit &obálky…"));
        QWidget *viewport = run().list()->list()->viewport();
        run().list()->list()->clearSelection();
        // Releasing the mouse over the list updates the menu: delete is enabled only while a row
        // is selected.
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(1, 300));
        QVERIFY(!actions[2]->isEnabled());
        run().list()->selectFirstRow();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(1, 300));
        QVERIFY(actions[2]->isEnabled());
    }

    void windowWidensButNeverNarrows()
    {
        frmSeznam *list = run().list();
        list->show();
        // Sizes are given in twips and converted with ScreenMetrics. The window starts 3000 twips
        // wide.
        QCOMPARE(list->width(), ScreenMetrics::toPixels(3000));
        // Wider for long titles: the list follows the window's width.
        list->resizeTwips(5000, 7200);
        QCOMPARE(list->width(), ScreenMetrics::toPixels(5000));
        // The list widget follows the window's width, within 500 twips of it.
        QVERIFY(list->list()->width() > ScreenMetrics::toPixels(4500));
        // Never below the width it starts with, nor below 2500 twips high.
        list->resizeTwips(1500, 1000);
        // Asking for 1500 by 1000 is clamped up to the starting width of 3000 and a height of 2500
        // twips.
        QCOMPARE(list->width(), ScreenMetrics::toPixels(3000));
        QCOMPARE(list->height(), ScreenMetrics::toPixels(2500));
        list->resizeTwips(3000, 7200);
        // The list's height is the window's height minus a fixed 2055 twips.
        QCOMPARE(list->list()->height(), ScreenMetrics::toPixels(7200) - ScreenMetrics::toPixels(2055));
    }

    void authorIndexTypeAhead()
    {
        run().add(QStringLiteral("a"), QStringLiteral("Adam Bernau"));
        run().add(QStringLiteral("b"), QStringLiteral("zdeněk Malý"));
        run().add(QStringLiteral("c"), QStringLiteral("Zdeněk Příklad"));
        run().add(QStringLiteral("d"), QStringLiteral("Zuzana Nová"));
        // The index sorts ignoring case: Adam Bernau, zdeněk Malý, Zdeněk Příklad, Zuzana Nová.
        run().open();
        frmAutorList *index = run().index();
        index->searchBox()->setText(QStringLiteral("zd"));
        // "zd" is a prefix of rows 1 and 2, and the first match, row 1, is chosen.
        QCOMPARE(index->selectedRow(), 1);
        index->searchBox()->setText(QStringLiteral("ZDENĚK P"));
        // The longer prefix, in other case, matches only row 2.
        QCOMPARE(index->selectedRow(), 2);
        index->searchBox()->setText(QStringLiteral("x"));
        QCOMPARE(index->selectedRow(), 2); // nothing matches: nothing moves
    }

    void authorIndexDoubleClick_data()
    {
        QTest::addColumn<int>("autoClose");
        QTest::newRow("stays") << 0;
        QTest::newRow("closes") << 1;
    }

    void authorIndexDoubleClick()
    {
        QFETCH(int, autoClose);
        addSample();
        run().open();
        // With AutoClose 1 the index window hides after listing an author's books.
        run().state().options.AutoClose = qint16(autoClose);
        frmAutorList *index = run().index();
        index->show();
        index->listAuthorBooks(); // nothing selected: nothing happens
        QCOMPARE(run().list()->authorSelector()->currentIndex(), 0);
        // Index row 2 is Karel Čapek, so the selector moves to entry 3, lists his three books and
        // shows Hordubal first.
        index->authorList()->setCurrentIndex(index->authorList()->model()->index(2, 0));
        index->listAuthorBooks();
        QCOMPARE(run().list()->authorSelector()->currentIndex(), 3);
        QCOMPARE(run().list()->rowCount(), 3);
        QCOMPARE(run().book()->titleBox()->text(), QStringLiteral("Hordubal"));
        QCOMPARE(index->isVisible(), autoClose == 0);
    }

    void authorIndexShowsTheWriter()
    {
        addSample();
        // A writer record whose name differs from the books' author only in case.
        // setWriterRows({0}) puts that record in the author window's list.
        WriterRecord writer;
        SetFixed(writer.name, u"Josef ŠKVORECKÝ");
        run().base().writers.append(writer);
        run().windows().autor()->setWriterRows({0});
        run().open();
        frmAutorList *index = run().index();
        index->cmdShowAutor(); // nothing selected: nothing happens
        QVERIFY(run().dialogs().shown().isEmpty());

        index->authorList()->setCurrentIndex(index->authorList()->model()->index(1, 0)); // Josef Škvorecký
        index->cmdShowAutor();
        // The writer is found despite the case difference, so no question is asked.
        QVERIFY(run().dialogs().shown().isEmpty());
        QCOMPARE(run().windows().autor()->selectedWriter(), 0);
        QVERIFY(run().windows().autor()->isVisible());

        // An author without a writer record: the offer to add one.
        index->authorList()->setCurrentIndex(index->authorList()->model()->index(0, 0)); // Božena Němcová
        // No declines the offer, so no writer record is added and the count stays 1.
        run().dialogs().answerMessage(Answer::No);
        index->cmdShowAutor();
        QCOMPARE(run().dialogs().last().text, QStringLiteral("Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"));
        QCOMPARE(run().dialogs().last().title, QStringLiteral("Nenalezen"));
        QCOMPARE(run().dialogs().last().icon, DialogService::Icon::None);
        QCOMPARE(run().base().writers.count(), 1);
    }

    // The index window opens near the cmdListuj button: 500 twips to the right of the button's
    // left edge and 100 twips above its top. For example, with the window at 1500 twips and the
    // button 300 twips in, left is 1500 + 300 + 500 = 2300.
    void authorIndexWindowPlacedBesideTheButton()
    {
        frmSeznam *list = run().list();
        list->moveTwips(1500, 3000);
        list->show();
        list->findChild<QToolButton *>(QStringLiteral("cmdListuj"))->click();
        QVERIFY(run().index()->isVisible());
        const QWidget *button = list->findChild<QToolButton *>(QStringLiteral("cmdListuj"));
        const QPoint at = button->mapTo(list, QPoint(0, 0));
        // Within a pixel: twips and pixels do not divide evenly.
        const int onePixel = ScreenMetrics::toTwips(1);
        QVERIFY(qAbs(run().index()->leftTwips() - (1500 + ScreenMetrics::toTwips(at.x()) + 500)) <= onePixel);
        QVERIFY(qAbs(run().index()->topTwips() - (3000 + ScreenMetrics::toTwips(at.y()) - 100)) <= onePixel);
    }
};

// QTEST_MAIN supplies main and runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestFrmSeznam)
#include "test_frmseznam.moc"
