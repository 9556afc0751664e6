/*
 * Drives the frmFiltr window through a WindowRun fixture. The fixture opens a book base, gives
 * access to the book list, search and wizard windows, and records every dialog shown. Tests reach
 * commands in three ways: by triggering a QAction found by its object name, by calling the
 * window's slots directly, or by real mouse clicks and keys on the shown table. They then read the
 * filter model's cells and the status bar, where field 1 holds the total, field 2 the hidden count
 * and field 3 the selection count. A dialog's answer must be queued on run.dialogs before the call
 * that shows the dialog.
 */
#include "WindowFixture.h"

#include "TestSupport.h"
#include "core/books/BookListModel.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/RecordFiles.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/frmAutor.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace BookFixture;
using namespace Qt::StringLiterals;
using Answer = DialogService::Answer;
using Icon = DialogService::Icon;
using Buttons = DialogService::Buttons;

class TestFrmFiltr final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newListFromASearchResult();
    void addingTwiceAndUpdating();
    void emptyBookListIsRefused();
    void coverItemHasNoColumn();
    void headerClicksFlipTheOrder();
    void hidingThreeRows();
    void deleting_data();
    void deleting();
    void bookDeletedInTheBookListLeavesTheTable();
    void quickSearchSelectsOneRow();
    void countsFollowDeletesAndTheSelection();
    void quickSearchBringsTheMatchToTheMiddle();
    void totalFollowsAScatteredDelete();
    void rowsOfAnotherBaseChangeNothing();
    void noteAndAuthorOfTheSelectedRow();
    void exportNeedsRows();
    void sizeRules();

private:
    // A base folder on disk with one book per title and the items 0, 1, 5.
    static void writeBase(const QString &folder, const QStringList &titles)
    {
        QVERIFY(QDir().mkpath(folder));
        const QString base = withTrailingSeparator(folder);
        // The header, the visible items 0, 1 and 5, the books and an empty writer file are all
        // written, so OpenBase can load the folder like any other base.
        TestSupport::writeAll(base + BaseFiles::HeaderFile, headerBytes(newHeader(u"Knihy"_s, u"Jan"_s)));
        TestSupport::writeAll(base + BaseFiles::ItemsFile, visibleItemsBytes({0, 1, 5}));
        RecordArray<BookRecord> books;
        for (const QString &title : titles)
            books.append(book({{0, title}}));
        QFile bookFile(base + BaseFiles::BookFile);
        QVERIFY(bookFile.open(QIODevice::WriteOnly) && writeBookFile(bookFile, books));
        QFile writerFile(base + BaseFiles::WriterFile);
        QVERIFY(writerFile.open(QIODevice::WriteOnly) && writeWriterFile(writerFile, RecordArray<WriterRecord>()));
    }
    static QStringList column(const frmFiltr &window, int column)
    {
        QStringList texts;
        // Reads cell texts through the window's model, in its current order.
        for (int row = 0; row < window.model()->rowCount(); ++row)
            texts << window.model()->cellText(row, column);
        return texts;
    }
    static void select(frmFiltr &window, const QList<int> &rows)
    {
        QItemSelectionModel *selection = window.table()->selectionModel();
        // The selection is cleared first, so the given rows become the whole selection; an empty
        // list leaves nothing selected.
        selection->clearSelection();
        for (int row : rows)
            selection->select(window.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static void trigger(frmFiltr &window, const QString &action)
    {
        // Actions are found by object name, and the name goes into the failure message.
        auto *found = window.findChild<QAction *>(action);
        QVERIFY2(found, qPrintable(action));
        found->trigger();
    }
};

void TestFrmFiltr::newListFromASearchResult()
{
    WindowRun run;
    run.open({book({{0, u"Válka s mloky"_s}}), book({{0, u"Alfa"_s}}), book({{0, u"Velká válka"_s}}),
              book({{0, u"Beta"_s}})});
    frmFiltr *window = run.filtr();
    // mnuNewAktual fills the table from the book list; row 0 is then hidden through the menu
    // action.
    trigger(*window, u"mnuNewAktual"_s);
    select(*window, {0});
    trigger(*window, u"mnuHide"_s);
    // QTRY_COMPARE keeps processing events until the hidden count is shown.
    QTRY_COMPARE(window->statusText(2), u"1 položka schována"_s);

    run.hledat()->textBox()->setText(u"válka"_s);
    run.hledat()->areaList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The search text and the first area, now checked, feed SearchBookList, whose result the
    // toolbar's new list then takes.
    run.hledat()->SearchBookList();
    // The toolbar's first button starts a new list.
    window->findChild<QAction *>(u"toolAktual"_s)->trigger();
    // Only the two titles containing "válka" come in, and the new list resets the hidden count to
    // zero.
    QCOMPARE(column(*window, 0), (QStringList{u"Válka s mloky"_s, u"Velká válka"_s}));
    QCOMPARE(window->statusText(1), u"Celkem 2 položky"_s);
    QTRY_COMPARE(window->statusText(2), u"0 položek schováno"_s);
}

void TestFrmFiltr::addingTwiceAndUpdating()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}}), book({{0, u"Beta"_s}}), book({{0, u"Gama"_s}})});
    frmFiltr *window = run.filtr();
    // Adding twice doubles every row, and the total counts all six.
    trigger(*window, u"mnuAddAktual"_s);
    trigger(*window, u"mnuAddAktual"_s);
    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Alfa"_s, u"Beta"_s, u"Beta"_s, u"Gama"_s, u"Gama"_s}));
    QCOMPARE(window->statusText(1), u"Celkem 6 položek"_s);

    // "smazat" empties the table and leaves the panels alone.
    QTest::mouseClick(window->findChild<QPushButton *>(u"Command1"_s), Qt::LeftButton);
    QCOMPARE(window->model()->rowCount(), 0);
    QCOMPARE(window->statusText(1), u"Celkem 6 položek"_s);

    trigger(*window, u"mnuAddAktual"_s);
    // After one add, all three books already have rows, so mnuAktualControl adds none and the
    // total reads 3.
    trigger(*window, u"mnuAktualControl"_s);
    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Beta"_s, u"Gama"_s}));
    QCOMPARE(window->statusText(1), u"Celkem 3 položky"_s);
    // None of these steps shows a dialog.
    QVERIFY(run.dialogs.shown().isEmpty());
}

void TestFrmFiltr::emptyBookListIsRefused()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}})});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    // The book list is emptied after the table got its one row, so the next fill finds nothing.
    run.seznam()->clearRows();
    // The Ok answer must be queued before FillFilter shows its message.
    run.dialogs.answerMessage(Answer::Ok);
    // With an empty book list, the fill shows an information message and keeps the existing row
    // and total.
    window->FillFilter(false);
    QCOMPARE(run.dialogs.last().text, u"Do filtru není co přidat"_s);
    QCOMPARE(run.dialogs.last().title, u"Chyba"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Information);
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->statusText(1), u"Celkem 1 položka"_s);
}

void TestFrmFiltr::coverItemHasNoColumn()
{
    WindowRun run;
    // The second list names the visible items; 13 is the cover, so it gets no column.
    run.open({book({{0, u"Alfa"_s}, {1, u"Novák"_s}, {13, u"alfa.jpg"_s}})}, {0, 1, 13});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    QHeaderView *header = window->table()->header();
    QCOMPARE(window->model()->columnCount(), 2);
    QCOMPARE(window->model()->headerData(0, Qt::Horizontal).toString(), u"Jméno knihy"_s);
    QCOMPARE(window->model()->headerData(1, Qt::Horizontal).toString(), u"Jméno autora"_s);
    // Column widths are given in twips, 11 and 12 times 210, and converted with
    // ScreenMetrics::toPixels.
    QCOMPARE(header->sectionSize(0), ScreenMetrics::toPixels(11 * 210));
    QCOMPARE(header->sectionSize(1), ScreenMetrics::toPixels(12 * 210));
    // The header's indicator starts on the title column, ascending.
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(*window, 1), QStringList{u"Novák"_s});
}

void TestFrmFiltr::headerClicksFlipTheOrder()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}, {1, u"Čapek"_s}}), book({{0, u"Beta"_s}, {1, u"Adam"_s}}),
              book({{0, u"Gama"_s}, {1, u"Zeman"_s}})});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    // The window must be shown and exposed so the header sections have positions to click on.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QHeaderView *header = window->table()->header();
    const auto clickHeader = [header](int section) {
        // Each click lands 5 pixels inside the section at half the header's height, clear of the
        // section borders.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };

    // A column clicked anew sorts ascending; a second click turns the order.
    clickHeader(1);
    QCOMPARE(column(*window, 1), (QStringList{u"Adam"_s, u"Čapek"_s, u"Zeman"_s}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(1);
    QCOMPARE(column(*window, 1), (QStringList{u"Zeman"_s, u"Čapek"_s, u"Adam"_s}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Back on the titles after a descending column: ascending again.
    clickHeader(0);
    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Beta"_s, u"Gama"_s}));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(0);
    QCOMPARE(column(*window, 0), (QStringList{u"Gama"_s, u"Beta"_s, u"Alfa"_s}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

void TestFrmFiltr::hidingThreeRows()
{
    WindowRun run;
    run.open({book({{0, u"A"_s}}), book({{0, u"B"_s}}), book({{0, u"C"_s}}), book({{0, u"D"_s}}),
              book({{0, u"E"_s}})});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    window->show();
    // The window must be active for Ctrl+H to reach the table's shortcut.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    select(*window, {0, 2, 3});
    window->table()->setFocus();
    // Ctrl+H, the pop-up menu's key for "Schovat knihu(y)".
    QTest::keyClick(window->table(), Qt::Key_H, Qt::ControlModifier);
    // Rows 0, 2 and 3 were A, C and D, which leaves B and E.
    QCOMPARE(column(*window, 0), (QStringList{u"B"_s, u"E"_s}));
    QTRY_COMPARE(window->statusText(2), u"3 položky schovány"_s);
    QCOMPARE(window->statusText(1), u"Celkem 5 položek"_s);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!isDeleted(run.state.base.books[i]));
    // Hiding neither marks books deleted nor marks the base modified.
    QVERIFY(!run.state.BaseModified);

    // Nothing selected: nothing hidden.
    select(*window, {});
    window->mnuHide();
    QCOMPARE(window->model()->rowCount(), 2);
}

void TestFrmFiltr::deleting_data()
{
    QTest::addColumn<int>("noQuery");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("deleted");

    // NoQuery 1 asks before deleting, and the answer decides; NoQuery 0 deletes without asking.
    QTest::newRow("asked, yes") << 1 << true  << true  << true;
    QTest::newRow("asked, no")  << 1 << true  << false << false;
    QTest::newRow("not asked")  << 0 << false << false << true;
}

void TestFrmFiltr::deleting()
{
    QFETCH(int, noQuery);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(bool, deleted);

    WindowRun run;
    run.open({book({{0, u"Alfa"_s}, {1, u"Novák"_s}}), book({{0, u"Beta"_s}, {1, u"Svoboda"_s}}),
              book({{0, u"Gama"_s}, {1, u"Novák"_s}}), book({{0, u"Delta"_s}, {1, u"Dvořák"_s}})});
    // The author index and the book list are built first, so the author selector and the listed
    // titles can be checked after the delete.
    run.seznam()->MakeAuthorIndex();
    run.seznam()->FillBookList();
    run.state.options.NoQuery = qint16(noQuery);
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Beta"_s, u"Delta"_s, u"Gama"_s}));
    // In title order, rows 1 and 2 are Beta and Delta, which are books 1 and 3.
    select(*window, {1, 2});
    if (asked)
        run.dialogs.answerMessage(yes ? Answer::Yes : Answer::No);
    window->mnuDelete();

    if (asked) {
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.last().text, u"Opravdu si přejete smazat vybrané knihy?"_s);
        QCOMPARE(run.dialogs.last().title, u"Smazat"_s);
        QCOMPARE(run.dialogs.last().icon, Icon::Error);
        QCOMPARE(run.dialogs.last().buttons, Buttons::YesNo);
    } else {
        QVERIFY(run.dialogs.shown().isEmpty());
    }
    QCOMPARE(isDeleted(run.state.base.books[1]), deleted);
    QCOMPARE(isDeleted(run.state.base.books[3]), deleted);
    QVERIFY(!isDeleted(run.state.base.books[0]) && !isDeleted(run.state.base.books[2]));
    QCOMPARE(run.state.BaseModified, deleted);
    QStringList authors;
    QComboBox *selector = run.seznam()->authorSelector();
    // Entry 0 of the selector is left out; the rest are compared as the author names.
    for (int i = 1; i < selector->count(); ++i)
        authors << selector->itemText(i);
    if (deleted) {
        QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Gama"_s}));
        QCOMPARE(run.listedTitles(), (QStringList{u"Alfa"_s, u"Gama"_s}));
        // Only Novák's books remain, so Svoboda and Dvořák leave the selector.
        QCOMPARE(authors, QStringList{u"Novák"_s});
    } else {
        QCOMPARE(window->model()->rowCount(), 4);
        QCOMPARE(run.listedTitles(), (QStringList{u"Alfa"_s, u"Beta"_s, u"Delta"_s, u"Gama"_s}));
        QCOMPARE(authors, (QStringList{u"Dvořák"_s, u"Novák"_s, u"Svoboda"_s}));
    }
    QTRY_COMPARE(window->statusText(2), u"0 položek schováno"_s); // deleting does not count
}

void TestFrmFiltr::bookDeletedInTheBookListLeavesTheTable()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}}), book({{0, u"Beta"_s}}), book({{0, u"Gama"_s}})});
    // NoQuery 0 lets the book list's menu delete without a question.
    run.state.options.NoQuery = 0;
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    window->mnuAddAktual(); // every book twice
    QCOMPARE(window->model()->rowCount(), 6);

    // The user right-clicks "Beta" in the book list and deletes it.
    frmSeznam *list = run.seznam();
    list->show();
    QTreeView *view = list->list();
    const QModelIndex beta = list->model()->index(1);
    QCOMPARE(list->model()->textAt(1), u"Beta"_s);
    // The left click selects Beta, so the right click opens the menu for it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(beta).center());
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->visualRect(beta).center());
    QMenu *menu = list->popupMenu();
    // QTRY_VERIFY keeps processing events until the menu is visible.
    QTRY_VERIFY(menu->isVisible());
    QAction *remove = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == u"&Smazat knihu"_s)
            remove = action;
    }
    QVERIFY(remove);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
    // The delete is waited for in the same way after the menu item is clicked.
    QTRY_VERIFY(isDeleted(run.state.base.books[1]));

    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Alfa"_s, u"Gama"_s, u"Gama"_s}));
    // Both rows of Beta leave, and rowRecords shows the remaining record indices.
    QCOMPARE(window->model()->rowRecords(), (QVector<int>{0, 0, 2, 2}));
}

void TestFrmFiltr::quickSearchSelectsOneRow()
{
    WindowRun run;
    run.open({book({{0, u"Cyklus"_s}}), book({{0, u"bažant"_s}}), book({{0, u"Alfa"_s}}),
              book({{0, u"BAJKY"_s}}), book({{0, u"Babička"_s}})});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    // Case is ignored in sorting, so Babička, BAJKY and bažant sort by their letters alone.
    QCOMPARE(column(*window, 0), (QStringList{u"Alfa"_s, u"Babička"_s, u"BAJKY"_s, u"bažant"_s, u"Cyklus"_s}));
    // Two rows are selected before typing, so the test sees quick search replace them with one.
    select(*window, {0, 4});

    // Typing "ba" selects only the first matching row, 1.
    QTest::keyClicks(window->quickSearchBox(), u"ba"_s);
    QCOMPARE(window->selectedRows(), QList<int>{1});
    // The box now holds "baJ", so the match moves to BAJKY at row 2, which also becomes the
    // current row.
    QTest::keyClicks(window->quickSearchBox(), u"J"_s);
    QCOMPARE(window->selectedRows(), QList<int>{2});
    QCOMPARE(window->table()->currentIndex().row(), 2);
}

// Rows clicked with Ctrl and deleted with Shift+Delete: the status bar
// counts the selection and, at once, the books left; an undo counts back.
void TestFrmFiltr::countsFollowDeletesAndTheSelection()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}}), book({{0, u"Beta"_s}}), book({{0, u"Gama"_s}}), book({{0, u"Delta"_s}}),
              book({{0, u"Epsilon"_s}})});
    // NoQuery 0 lets Shift+Delete delete without a dialog.
    run.state.options.NoQuery = 0;
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->statusText(1), u"Celkem 5 položek"_s);
    // Field 3 is empty while nothing is selected.
    QCOMPARE(window->statusText(3), QString());
    QTreeView *table = window->table();
    // Maps a row to the centre of its first cell in the viewport, for mouse clicks.
    const auto rowPoint = [table](int row) { return table->visualRect(table->model()->index(row, 0)).center(); };
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QCOMPARE(window->statusText(3), u"Vybráno: 1"_s);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
    QCOMPARE(window->statusText(3), u"Vybráno: 2"_s);
    // One hidden row stays counted in the total.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(4));
    // Rows 1, 3 and 4 are hidden, which leaves two rows and clears the selection count.
    QTest::keyClick(table, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(window->statusText(1), u"Celkem 5 položek"_s);
    QCOMPARE(window->statusText(3), QString());

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(1));
    QCOMPARE(window->statusText(3), u"Vybráno: 2"_s);
    // Both remaining rows are deleted, so two books go and the total drops to 3 at once.
    QTest::keyClick(table, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(window->model()->rowCount(), 0);
    QCOMPARE(window->statusText(1), u"Celkem 3 položky"_s);
    QCOMPARE(window->statusText(3), QString());

    // Undo brings back the two deleted books, and with them both rows and the total of 5.
    run.shell->history().undo();
    QCOMPARE(window->model()->rowCount(), 2);
    QCOMPARE(window->statusText(1), u"Celkem 5 položek"_s);
}

// Every other row deleted at once (the table drops them in one go): the
// total still follows.
void TestFrmFiltr::totalFollowsAScatteredDelete()
{
    WindowRun run;
    QList<BookRecord> books;
    // Zero-padded numbers, Kniha 000 to Kniha 199, make the text order match the numbers, so row n
    // shows book n.
    for (int i = 0; i < 200; ++i)
        books.append(book({{0, u"Kniha %1"_s.arg(i, 3, 10, QChar(u'0'))}}));
    run.open(books);
    run.state.options.NoQuery = 0;
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QList<int> everyOther;
    for (int row = 0; row < 200; row += 2)
        everyOther.append(row);
    // 100 rows, none of them next to another, are selected at once.
    select(*window, everyOther);
    QCOMPARE(window->statusText(3), u"Vybráno: 100"_s);
    window->table()->setFocus();
    // Half the rows go in one delete, and the total must drop to 100 with them.
    QTest::keyClick(window->table(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(window->model()->rowCount(), 100);
    QCOMPARE(window->statusText(1), u"Celkem 100 položek"_s);
}

// A title found by quick search stands in the middle of the view, not at
// its lower edge.
void TestFrmFiltr::quickSearchBringsTheMatchToTheMiddle()
{
    WindowRun run;
    QList<BookRecord> books;
    // The same padded titles for 300 books, so row 150 holds Kniha 150.
    for (int i = 0; i < 300; ++i)
        books.append(book({{0, u"Kniha %1"_s.arg(i, 3, 10, QChar(u'0'))}}));
    run.open(books);
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Lower-case input still finds "Kniha 150", since case is ignored.
    QTest::keyClicks(window->quickSearchBox(), u"kniha 150"_s);
    QCOMPARE(window->selectedRows(), QList<int>{150});
    QTreeView *table = window->table();
    const QRect found = table->visualRect(table->model()->index(150, 0));
    const int middle = table->viewport()->height() / 2;
    // The row's centre must lie within one row height of the viewport's middle.
    QVERIFY2(qAbs(found.center().y() - middle) <= found.height(),
             qPrintable(u"row at %1, middle %2"_s.arg(found.center().y()).arg(middle)));
}

void TestFrmFiltr::rowsOfAnotherBaseChangeNothing()
{
    WindowRun run;
    // Two real base folders in the run's directory, opened in turn through BaseOpener.
    const QString first = run.dir.filePath(u"prvni"_s);
    const QString second = run.dir.filePath(u"druha"_s);
    writeBase(first, {u"Starý A"_s, u"Starý B"_s});
    writeBase(second, {u"Nový X"_s, u"Nový Y"_s, u"Nový Z"_s});
    run.state.base.folder = first;
    QCOMPARE(run.shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();
    QCOMPARE(column(*window, 0), (QStringList{u"Starý A"_s, u"Starý B"_s}));
    // Opening fills the wizard's items as it fills the columns.
    QCOMPARE(run.wizard()->availableItems(), (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s, u"Rok vydání"_s}));

    // Both rows are hidden, and adding the current list again brings two rows back.
    window->mnuSelectAll();
    window->mnuHide();
    QTRY_COMPARE(window->statusText(2), u"2 položky schovány"_s);
    window->mnuAddAktual();
    QCOMPARE(window->model()->rowCount(), 2);

    // Another base empties the table: no row of the old one stays to show
    // blank cells or to be exported, and the hidden count starts again.
    run.state.base.folder = second;
    // Opening the second base must empty the table and reset the hidden count.
    QCOMPARE(run.shell->opener().OpenBase(), BaseOpener::Outcome::Opened);
    QCOMPARE(window->model()->rowCount(), 0);
    QTRY_COMPARE(window->statusText(2), u"0 položek schováno"_s);
    window->mnuSelectAll();
    // With no rows, delete shows no dialog, marks nothing and leaves the base unmodified.
    window->mnuDelete();
    QVERIFY(run.dialogs.shown().isEmpty());
    QCOMPARE(window->model()->rowCount(), 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!isDeleted(run.state.base.books[i]));
    QVERIFY(!run.state.BaseModified);

    // Update lists the new base's three books.
    window->mnuAktualControl();
    QCOMPARE(column(*window, 0), (QStringList{u"Nový X"_s, u"Nový Y"_s, u"Nový Z"_s}));
}

void TestFrmFiltr::noteAndAuthorOfTheSelectedRow()
{
    WindowRun run;
    // The note holds a CR LF pair, which the message must keep as it is.
    run.open({book({{0, u"Alfa"_s}, {1, u"Neznámý Autor"_s}, {12, u"Přečteno\r\nv létě"_s}}),
              book({{0, u"Beta"_s}, {1, u"Čapek"_s}})});
    WriterRecord writer;
    SetFixed(writer.name, u"Karel Novák");
    run.state.base.writers.append(writer);
    // The author window gets writer row 0, Karel Novák, which does not match the first book's
    // author.
    run.shell->windows().autor()->setWriterRows({0});
    frmFiltr *window = run.filtr();
    window->mnuNewAktual();

    // Nothing selected: neither command shows anything.
    window->mnuShowMemo();
    window->mnuShowAutor();
    QVERIFY(run.dialogs.shown().isEmpty());

    select(*window, {0});
    // Ok is queued for the note's message.
    run.dialogs.answerMessage(Answer::Ok);
    window->mnuShowMemo();
    QCOMPARE(run.dialogs.last().text, u"Přečteno\r\nv létě"_s);
    QCOMPARE(run.dialogs.last().title, u"Popis knihy (Poznámka)"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::Information);

    // An author without a writer record: asked, then offered as the new name.
    run.dialogs.clearShown();
    // Yes to adding the author, then a cancelled input, given as std::nullopt.
    run.dialogs.answerMessage(Answer::Yes);
    run.dialogs.answerInput(std::nullopt);
    window->mnuShowAutor();
    QCOMPARE(run.dialogs.shown().size(), 2);
    QCOMPARE(run.dialogs.shown().at(0).text, u"Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"_s);
    QCOMPARE(run.dialogs.shown().at(0).buttons, Buttons::YesNo);
    QCOMPARE(run.dialogs.shown().at(1).kind, ScriptedDialogService::Kind::Input);
    // The input box proposes the book's author name as written on the book.
    QCOMPARE(run.dialogs.shown().at(1).proposed, u"Neznámý Autor"_s);
}

void TestFrmFiltr::exportNeedsRows()
{
    WindowRun run;
    run.open({book({{0, u"Alfa"_s}})});
    frmFiltr *window = run.filtr();
    run.dialogs.answerMessage(Answer::Ok);
    // Export with an empty table only shows a message and keeps the wizard hidden.
    window->findChild<QAction *>(u"toolExport"_s)->trigger();
    QCOMPARE(run.dialogs.last().text, u"Není co exportovat..."_s);
    QCOMPARE(run.dialogs.last().title, u"Chyba"_s);
    QCOMPARE(run.dialogs.last().icon, Icon::None);
    QVERIFY(run.wizard()->isHidden());

    window->mnuNewAktual();
    window->cmdExport();
    // Once a list is filled, cmdExport shows the wizard without making it modal.
    QVERIFY(run.wizard()->isVisible());
    QVERIFY(!run.wizard()->isModal());
}

void TestFrmFiltr::sizeRules()
{
    WindowRun run;
    frmFiltr *window = run.filtr();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Opened below the main bar, beside the book list's place, on the screen.
    QVERIFY(window->leftTwips() >= frmSeznam::WidthTwips);
    QVERIFY(window->topTwips() >= ToolWindows::DefaultMainHeightTwips);
    QVERIFY(QRect(QPoint(0, 0), ScreenMetrics::screenSize()).contains(window->geometry()));
    // A resize to 50 by 50 is held at a minimum of 4000 twips in each direction.
    window->resize(50, 50);
    QCOMPARE(window->width(), ScreenMetrics::toPixels(4000));
    QCOMPARE(window->height(), ScreenMetrics::toPixels(4000));

    // At 9000 by 6000 twips, the table fills the width less 120 twips and the height less the
    // status bar, 315 and 450 twips.
    window->resizeTwips(9000, 6000);
    auto *status = window->findChild<QWidget *>(u"sBar"_s);
    QCOMPARE(window->table()->width(), window->width() - ScreenMetrics::toPixels(120));
    QCOMPARE(window->table()->height(), window->height() - status->height() - ScreenMetrics::toPixels(315)
                                            - ScreenMetrics::toPixels(450));
    // geometry().bottom() is the status bar's last pixel row, so the bar ends one pixel above the
    // window's last row.
    QCOMPARE(status->geometry().bottom(), window->height() - 2);
}

QTEST_MAIN(TestFrmFiltr)
#include "test_frmfiltr.moc"
