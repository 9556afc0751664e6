/*
 * Tests the frmHledat search window through a WindowRun fixture, which opens a list of books with
 * a set of visible items and gives access to the search window, the book list (seznam) and the
 * shared state. Each test fills the window's area list, text box and exact check box, starts a
 * search with the button, with Enter, with a typing pause or with the whole-list button, and reads
 * the result back from the book list's titles and author selector. The helpers areaNames and check
 * read and tick area entries by their shown text. Every test that searches calls MakeAuthorIndex
 * on the book list before its first search.
 */
#include "Typing.h"
#include "WindowFixture.h"

#include "core/search/BookSearch.h"
#include "ui/search/ItemPictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestFrmHledat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void areaListFollowsVisibleItems();
    void everyAreaShowsItsOwnPicture();
    void twoSearchesNarrowTheList();
    void noAreaTickedSearchesTitlesAndAuthors();
    void typingNarrowsAndWidensAfterAPause();
    void looseByDefaultExactWhenTicked_data();
    void looseByDefaultExactWhenTicked();
    void searchInsideAResultSaysSoAndOffersTheWholeList();

private:
    // Reads column 0 of the top-level entries in their order, so a comparison checks the order as
    // well as the names.
    static QStringList areaNames(const frmHledat &window)
    {
        QStringList names;
        for (int i = 0; i < window.areaList()->topLevelItemCount(); ++i)
            names << window.areaList()->topLevelItem(i)->text(0);
        return names;
    }
    // The name must match exactly one entry; a failed QCOMPARE returns from this helper only, and
    // the calling test goes on.
    static void check(frmHledat &window, const QString &name, bool on = true)
    {
        const QList<QTreeWidgetItem *> found = window.areaList()->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        found.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
};

void TestFrmHledat::areaListFollowsVisibleItems()
{
    WindowRun run;
    // Of the nine visible items only four are offered as areas, and they keep the order of
    // VisibleItems: the later rebuild with 4, 0, 23 reads Jazyk, Jméno knihy, Přírůstkové číslo.
    run.open({book({{0, u"Alfa"_s}})}, {0, 6, 1, 8, 11, 13, 14, 4, 23});
    frmHledat *window = run.hledat();
    QCOMPARE(window->objectName(), u"frmHledat"_s);
    QCOMPARE(window->areaList()->headerItem()->text(0), u"Pole"_s);
    QCOMPARE(areaNames(*window),
             (QStringList{u"Jméno knihy"_s, u"Jméno autora"_s, u"Jazyk"_s, u"Přírůstkové číslo"_s}));
    QVERIFY(window->checkedAreas().isEmpty());

    check(*window, u"Přírůstkové číslo"_s);
    check(*window, u"Jméno knihy"_s);
    // Přírůstkové číslo (23) was ticked first, yet the result is {0, 23}, because checkedAreas
    // follows the list's order and not the order of ticking.
    QCOMPARE(window->checkedAreas(), (QVector<int>{0, 23})); // in the list's order

    // A change of the visible items rebuilds the list and clears every mark.
    run.state.base.VisibleItems.reset();
    for (int item : {4, 0, 23})
        run.state.base.VisibleItems.append(item);
    // Without this call the window keeps the old list; editing VisibleItems alone does not rebuild
    // it.
    run.applyVisibleItems();
    QCOMPARE(areaNames(*window), (QStringList{u"Jazyk"_s, u"Jméno knihy"_s, u"Přírůstkové číslo"_s}));
    QVERIFY(window->checkedAreas().isEmpty());
}

void TestFrmHledat::everyAreaShowsItsOwnPicture()
{
    WindowRun run;
    QVector<int> items;
    // Item numbers 0 to 25 are all made visible; only 21 of them become entries.
    for (int item = 0; item < 26; ++item)
        items.append(item);
    run.open({book({{0, u"Alfa"_s}})}, items);
    const QTreeWidget *areas = run.hledat()->areaList();
    QCOMPARE(areas->topLevelItemCount(), 21); // the searchable items
    QSet<QByteArray> seen;
    for (int i = 0; i < areas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = areas->topLevelItem(i);
        // Each entry keeps its item number in Qt::UserRole of column 0, which selects the expected
        // picture.
        const int item = entry->data(0, Qt::UserRole).toInt();
        // The icon is drawn at ItemPictures::Size and converted to the premultiplied ARGB32 format
        // so it can be compared with ItemPictures::image.
        const QImage shown = entry->icon(0).pixmap(ItemPictures::Size).toImage().convertToFormat(
            QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown, ItemPictures::image(item));
        // The raw pixel bytes serve as the set key, so equal pictures collapse into one element.
        seen.insert(QByteArray(reinterpret_cast<const char *>(shown.constBits()), shown.sizeInBytes()));
    }
    // No two areas share a picture.
    QCOMPARE(seen.size(), areas->topLevelItemCount());
}

void TestFrmHledat::twoSearchesNarrowTheList()
{
    WindowRun run;
    // Five books, each with a title (item 0) and a year (item 5); the visible items are 0, 1 and
    // 5.
    run.open({book({{0, u"Válka s mloky"_s}, {5, u"1936"_s}}), book({{0, u"Velká válka"_s}, {5, u"1946"_s}}),
              book({{0, u"Válka a mír"_s}, {5, u"1869"_s}}), book({{0, u"Babička"_s}, {5, u"1855"_s}}),
              book({{0, u"VÁLKA SVĚTŮ"_s}, {5, u"1947"_s}})},
             {0, 1, 5});
    frmHledat *window = run.hledat();
    run.seznam()->MakeAuthorIndex();
    QComboBox *selector = run.seznam()->authorSelector();

    // The upper-case VÁLKA still matches four titles whatever their case, including Velká válka;
    // only Babička is left out.
    window->textBox()->setText(u"VÁLKA"_s);
    check(*window, u"Jméno knihy"_s);
    QTest::mouseClick(window->findChild<QPushButton *>(u"cmdHledat"_s), Qt::LeftButton);
    QCOMPARE(window->textBox()->text(), u"VÁLKA"_s); // as typed
    QCOMPARE(selector->currentText(), SearchResultsCaption);
    QCOMPARE(run.listedTitles(),
             (QStringList{u"Válka a mír"_s, u"Válka s mloky"_s, u"VÁLKA SVĚTŮ"_s, u"Velká válka"_s}));

    // The second search starts from the first one's result; Enter in the
    // text box presses the search button.
    check(*window, u"Jméno knihy"_s, false);
    check(*window, u"Rok vydání"_s);
    // Inside the four books of the first result, 194 matches only 1946 and 1947; 1869 drops out.
    window->textBox()->setText(u"194"_s);
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(run.listedTitles(), (QStringList{u"VÁLKA SVĚTŮ"_s, u"Velká válka"_s}));
    QCOMPARE(selector->currentText(), SearchResultsCaption);
    QVERIFY(run.seznam()->list()->isVisibleTo(run.seznam()));
    // Searching neither marks the base as modified nor shows any dialog.
    QVERIFY(!run.state.BaseModified);
    QVERIFY(run.dialogs.shown().isEmpty());

    // Picking all authors in the selector lists every book again.
    run.seznam()->selectAuthorPosition(0);
    QCOMPARE(run.seznam()->rowCount(), 5);
}

namespace {

// Two books by Božena Němcová, two by Karel Čapek and one by Jan Novák, with accented titles for
// the loose and exact cases.
const QList<BookRecord> Books{
    book({{0, u"Babička"_s}, {1, u"Božena Němcová"_s}}), book({{0, u"Válka s mloky"_s}, {1, u"Karel Čapek"_s}}),
    book({{0, u"Velká válka"_s}, {1, u"Jan Novák"_s}}), book({{0, u"Krakatit"_s}, {1, u"Karel Čapek"_s}}),
    book({{0, u"Divá Bára"_s}, {1, u"Božena Němcová"_s}})};

// Waits up to 5000 ms for the selector to read SearchResultsCaption. Once an earlier search has
// set that caption, the wait ends at once, so callers that type again retry their own comparison
// with QTRY_COMPARE.
void typeAndWait(WindowRun &run, const QString &text)
{
    Typing::typeText(run.hledat()->textBox(), text);
    // Nothing moves before the pause; then the list follows.
    QTRY_VERIFY_WITH_TIMEOUT(run.seznam()->authorSelector()->currentText() == SearchResultsCaption, 5000);
}

// Fails unless the widget is visible in its window, then clicks its centre.
void clickWidget(QWidget *widget)
{
    QVERIFY(widget->isVisibleTo(widget->window()));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Nothing ticked: the titles and the authors are searched, not nothing.
void TestFrmHledat::noAreaTickedSearchesTitlesAndAuthors()
{
    WindowRun run;
    run.open(Books);
    run.seznam()->MakeAuthorIndex();
    QVERIFY(run.hledat()->checkedAreas().isEmpty());
    // With no area ticked, the lower-case čapek finds both books by Karel Čapek through the
    // author.
    run.hledat()->textBox()->setText(u"čapek"_s);
    QTest::keyClick(run.hledat()->textBox(), Qt::Key_Return);
    QCOMPARE(run.listedTitles(), (QStringList{u"Krakatit"_s, u"Válka s mloky"_s}));
    run.hledat()->textBox()->setText(u"divá"_s);
    // The search runs over all five books, not the two Čapek books, so divá still finds Divá Bára.
    run.hledat()->searchWholeList();
    QCOMPARE(run.listedTitles(), (QStringList{u"Divá Bára"_s}));
    QVERIFY(run.dialogs.shown().isEmpty());
}

// Keys typed into the box: after a short pause the list shows the books that
// match; a key taken back widens it again, to the list it started from.
void TestFrmHledat::typingNarrowsAndWidensAfterAPause()
{
    WindowRun run;
    run.open(Books);
    run.seznam()->MakeAuthorIndex();
    run.hledat()->show();
    QLineEdit *box = run.hledat()->textBox();
    box->setFocus();
    typeAndWait(run, u"valk"_s);
    QCOMPARE(run.listedTitles(), (QStringList{u"Válka s mloky"_s, u"Velká válka"_s}));
    // The text becomes valka s, which only Válka s mloky matches.
    Typing::typeText(box, u"a s"_s);
    QTRY_COMPARE(run.listedTitles(), (QStringList{u"Válka s mloky"_s}));
    // Three backspaces turn valka s back into valk.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    QTRY_COMPARE(run.listedTitles(), (QStringList{u"Válka s mloky"_s, u"Velká válka"_s}));
    // The whole list was searched, so the window says nothing of an earlier result.
    QVERIFY(!run.hledat()->scopeNote()->isVisible());
    QVERIFY(!run.state.BaseModified);
}

void TestFrmHledat::looseByDefaultExactWhenTicked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("found");
    // Loose matching ignores both case and accents. In exact mode válka matches Velká válka but
    // not Válka s mloky, whose capital V differs.
    QTest::newRow("no accents, lower case") << u"babicka"_s << false << QStringList{u"Babička"_s};
    QTest::newRow("capitals") << u"BOZENA"_s << false << QStringList{u"Babička"_s, u"Divá Bára"_s};
    QTest::newRow("accents the other way") << u"vÁlká"_s << false << QStringList{u"Válka s mloky"_s, u"Velká válka"_s};
    QTest::newRow("exact: no accents finds none") << u"babicka"_s << true << QStringList{};
    QTest::newRow("exact: as written") << u"Babička"_s << true << QStringList{u"Babička"_s};
    QTest::newRow("exact: case counts") << u"válka"_s << true << QStringList{u"Velká válka"_s};
}

void TestFrmHledat::looseByDefaultExactWhenTicked()
{
    QFETCH(QString, typed);
    QFETCH(bool, exact);
    QFETCH(QStringList, found);
    WindowRun run;
    run.open(Books);
    run.seznam()->MakeAuthorIndex();
    run.hledat()->show();
    // The exact box starts unticked and is clicked only for the exact rows.
    QVERIFY(!run.hledat()->exactCheck()->isChecked());
    if (exact)
        clickWidget(run.hledat()->exactCheck());
    QCOMPARE(run.hledat()->exactCheck()->isChecked(), exact);
    typeAndWait(run, typed);
    QCOMPARE(run.listedTitles(), found);
}

// "Hledat" narrows the list as it stands; the window then says the next
// search runs inside that result and offers the whole list in one click.
void TestFrmHledat::searchInsideAResultSaysSoAndOffersTheWholeList()
{
    WindowRun run;
    run.open(Books);
    run.seznam()->MakeAuthorIndex();
    frmHledat *window = run.hledat();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->scopeNote()->isVisible());
    window->textBox()->setFocus();
    // karel matches the two Čapek books; the note then reports 2 of the 5 books.
    Typing::typeText(window->textBox(), u"karel"_s);
    QTest::keyClick(window->textBox(), Qt::Key_Return);
    QCOMPARE(run.listedTitles(), (QStringList{u"Krakatit"_s, u"Válka s mloky"_s}));
    QVERIFY(window->scopeNote()->isVisible());
    QCOMPARE(window->scopeNote()->text(), u"Hledá se ve výsledku předchozího výběru (2 z 5 knih)."_s);

    // A new text searches inside the two books only...
    window->textBox()->selectAll();
    typeAndWait(run, u"bozena"_s);
    // Neither of the two Čapek books matches bozena, so the list is empty.
    QTRY_COMPARE(run.listedTitles(), QStringList{});
    // ...until the whole list is asked for: one click.
    clickWidget(window->wholeListButton());
    QCOMPARE(run.listedTitles(), (QStringList{u"Babička"_s, u"Divá Bára"_s}));
    QVERIFY(!window->scopeNote()->isVisible());
    QVERIFY(!window->wholeListButton()->isVisible());
}

QTEST_MAIN(TestFrmHledat)
#include "test_frmhledat.moc"
