/*
 * Tests FilterTableModel over a BaseState filled by BookFixture. Each test builds the state,
 * constructs the model on it and calls applyVisibleItems before giving rows through newList,
 * addRecords or updateList. Rows hold record indices into the state's books, so the tests read
 * rowRecords and cellText back to see which books are shown, in what order and with what text.
 * Hiding removes rows and counts them, deleting marks books in the state, and baseReplaced drops
 * every row once the state holds another base. Totals and hidden counts also pass through
 * FilterTexts to check the Czech status texts.
 */
#include "BookFixture.h"
#include "core/items/ItemText.h"
#include "core/search/BookSearch.h"
#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestFilterTableModel final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cellTexts_data();
    void cellTexts();
    void columnsLeaveOutTheCover_data();
    void columnsLeaveOutTheCover();
    void newListFromASearchResult();
    void addingAndUpdating();
    void emptyBookListChangesNothing();
    void sortsInCzechOrder();
    void headerClicksFlipTheOrder();
    void sortsNumberItemsByTheirTexts_data();
    void sortsNumberItemsByTheirTexts();
    void hidingCountsRows();
    void deletingMarksBooksOnce();
    void rowsOfBooksDeletedElsewhereLeave();
    void quickSearchFindsFirstRow();
    void rowsOfAReplacedBaseLeave();

private:
    // Reads one column's cell texts from top to bottom, in the model's current sort order.
    static QStringList column(const FilterTableModel &model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.cellText(row, column);
        return texts;
    }
};

void TestFilterTableModel::cellTexts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");

    // Leading blanks stay and trailing blanks go, so "  Alfa   " shows as "  Alfa".
    QTest::newRow("title, blanks cut")  << 0 << QByteArray("  Alfa   ") << u"  Alfa"_s;
    // NUL bytes are dropped from the shown text, so the five-byte field reads as Alfa.
    QTest::newRow("title, NULs")        << 0 << QByteArray("Al\0fa", 5) << u"Alfa"_s;
    // The part's four bytes read as two two-character numbers, blanks allowed: "2 3 " gives 2 and
    // 3, and "1220" gives 12 and 20.
    QTest::newRow("part 2 of 3")        << 8 << QByteArray("2 3 ") << u"2 z 3"_s;
    QTest::newRow("part 12 of 20")      << 8 << QByteArray("1220") << u"12 z 20"_s;
    // A field of four NULs shows as 0 z 0.
    QTest::newRow("part never set")     << 8 << QByteArray(4, '\0') << u"0 z 0"_s;
    // Leading zeros go from each half, so "0101" shows as 1 z 1.
    QTest::newRow("part 0101")          << 8 << QByteArray("0101") << u"1 z 1"_s;
    // An empty field converts to 0 through toInt, and a rating of 0 still shows as "0".
    QTest::newRow("rating unset")       << 6 << QByteArray() << u"0"_s;
    QTest::newRow("rating 7")           << 6 << QByteArray("7") << u"7"_s;
    QTest::newRow("rating negative")    << 6 << QByteArray("-2") << u"-2"_s;
    QTest::newRow("pages 321")          << 14 << QByteArray("321") << u"321"_s;
    QTest::newRow("copies, blanks cut") << 25 << QByteArray("2 ks  ") << u"2 ks"_s;
    // The accession number keeps its leading zero, so it is shown as text, not as a number.
    QTest::newRow("accession")          << 23 << QByteArray("012") << u"012"_s;
    QTest::newRow("Czech letters")      << 1 << QByteArray("\x8a\x9e\xe8") << u"Šžč"_s;
}

void TestFilterTableModel::cellTexts()
{
    QFETCH(int, item);
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    BookRecord record;
    // Rating and pages are numbers, so the field text goes through toInt into qint16. Copies is
    // stored as given. The part, title and author go through setRaw, and every other item, here
    // only the accession number, falls to the last branch.
    if (item == Item::Rating)
        record.rating = qint16(field.toInt());
    else if (item == Item::Pages)
        record.pages = qint16(field.toInt());
    else if (item == Item::Copies)
        record.copies = field;
    else if (item == Item::Part)
        setRaw(record.part, field);
    else if (item == Item::Title)
        setRaw(record.title, field);
    else if (item == Item::Author)
        setRaw(record.author, field);
    else
        setRaw(record.accessionNumber, field);
    // The text is taken first from itemText on the bare record and then from the model's first
    // cell, so both paths must give the same string.
    QCOMPARE(itemText(record, item), text);

    BaseState base;
    // Only the tested item is visible, so it becomes the model's single column 0.
    fill(base, {record}, {item});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList({0});
    QCOMPARE(model.data(model.index(0, 0)).toString(), text);
}

void TestFilterTableModel::columnsLeaveOutTheCover_data()
{
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<int>("sortColumn");

    // Item 13 is the cover and never gets a column, so two headers remain.
    QTest::newRow("title, author, cover") << QList<int>{0, 1, 13} << QStringList{u"Jméno knihy"_s, u"Jméno autora"_s} << 0;
    // The title's column is the first sort column wherever it stands: with the cover first, the
    // title lands at column 1.
    QTest::newRow("cover first")          << QList<int>{13, 1, 0} << QStringList{u"Jméno autora"_s, u"Jméno knihy"_s} << 1;
    // With no title visible, sorting starts on column 0.
    QTest::newRow("no title")             << QList<int>{6, 1} << QStringList{u"Hodnocení"_s, u"Jméno autora"_s} << 0;
}

void TestFilterTableModel::columnsLeaveOutTheCover()
{
    QFETCH(QList<int>, visible);
    QFETCH(QStringList, headers);
    QFETCH(int, sortColumn);
    BaseState base;
    fill(base, {book({{0, u"Alfa"_s}, {1, u"Novák"_s}, {6, u"3"_s}, {13, u"a.jpg"_s}})}, visible);
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList({0});
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    QCOMPARE(model.sortColumn(), sortColumn);
    QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
    // Each cell belongs to its own header, whatever stands first.
    const int author = int(headers.indexOf(u"Jméno autora"_s));
    QCOMPARE(model.cellText(0, author), u"Novák"_s);
}

void TestFilterTableModel::newListFromASearchResult()
{
    BaseState base;
    fill(base, {book({{0, u"Válka s mloky"_s}}), book({{0, u"Babička"_s}}), book({{0, u"Konec války"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.addRecords(allRecords(base));
    // The hidden row makes hiddenCount 1 before the new list, which must reset it to 0.
    model.hideRows({0});
    QCOMPARE(model.hiddenCount(), 1);

    QVector<int> found = allRecords(base);
    // narrow keeps only the records whose title contains "válk", whatever the case: Válka s mloky
    // and Konec války stay, and Babička drops out.
    BookSearch(u"válk"_s, {Item::Title}).narrow(base, found);
    // newList replaces every row with the found records and sorts them by title.
    const auto result = model.newList(found);
    QVERIFY(result.filled);
    QCOMPARE(result.total, 2);
    QCOMPARE(FilterTexts::totalText(result.total), u"Celkem 2 položky"_s);
    QCOMPARE(model.hiddenCount(), 0);
    QCOMPARE(model.rowRecords(), (QVector<int>{2, 0})); // "Konec" sorts before "Válka"
}

void TestFilterTableModel::addingAndUpdating()
{
    BaseState base;
    fill(base, {book({{0, u"A"_s}}), book({{0, u"B"_s}}), book({{0, u"C"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();

    model.addRecords({0, 1, 2});
    // addRecords does not skip books already shown: adding the same three again reports 3 added
    // and doubles each row.
    const auto twice = model.addRecords({0, 1, 2});
    QCOMPARE(twice.added, 3);
    QCOMPARE(model.rowRecords(), (QVector<int>{0, 0, 1, 1, 2, 2}));

    model.clearRows();
    model.addRecords({0, 1});
    // updateList adds only records without a row; {0, 1} are both shown, so 0 are added, yet the
    // result still counts as filled.
    const auto nothingNew = model.updateList({0, 1});
    QVERIFY(nothingNew.filled);
    QCOMPARE(nothingNew.added, 0);
    // Of {1, 2, 0} only 2 is new, so one row is added and the title sort puts it last.
    const auto oneNew = model.updateList({1, 2, 0});
    QCOMPARE(oneNew.added, 1);
    QCOMPARE(model.rowRecords(), (QVector<int>{0, 1, 2}));
}

void TestFilterTableModel::emptyBookListChangesNothing()
{
    BaseState base;
    fill(base, {book({{0, u"A"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.addRecords({0});
    // An empty list of rows to hide changes neither the rows nor the hidden count.
    model.hideRows({});
    const auto added = model.addRecords({});
    // Adding no records reports not filled and leaves the total at the one existing row.
    QVERIFY(!added.filled);
    QCOMPARE(added.total, 1);
    QCOMPARE(model.rowCount(), 1);
    // "Nový seznam" empties the table before it finds nothing to add.
    QVERIFY(!model.newList({}).filled);
    QCOMPARE(model.rowCount(), 0);
}

void TestFilterTableModel::sortsInCzechOrder()
{
    const QStringList titles{u"b"_s, u"Ch"_s, u"H"_s, u"a"_s, u"10"_s, u"9"_s, u"Č"_s, u"c"_s, u"novák"_s,
                             u"Novák"_s, u"Řehoř"_s, u"Rudolf"_s, QString()};
    QList<BookRecord> books;
    for (const QString &title : titles)
        books << book({{0, title}, {6, NumberText(int(books.size()))}});
    BaseState base;
    fill(base, books, {0, 6});
    FilterTableModel model(base);
    model.applyVisibleItems();
    // The new list sorts by title, ascending, as the first sort column.
    model.newList(allRecords(base));
    // Numbers as texts, ch after h, case ignored: novák and Novák keep the
    // book list's order.
    const QStringList ascending{QString(), u"10"_s, u"9"_s, u"a"_s, u"b"_s, u"c"_s, u"Č"_s, u"H"_s,
                                u"Ch"_s, u"novák"_s, u"Novák"_s, u"Rudolf"_s, u"Řehoř"_s};
    QCOMPARE(column(model, 0), ascending);

    // A selection follows its row through a sort.
    const QPersistentModelIndex selected(model.index(4, 0));
    QCOMPARE(selected.data().toString(), u"b"_s);
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(column(model, 1).first(), u"9"_s); // "9" > "12" > "11" > "10" > "1"...
    QCOMPARE(selected.data().toString(), u"b"_s);
    // cellText at the index's new row must still give the same title.
    QCOMPARE(model.cellText(selected.row(), 0), u"b"_s);
}

void TestFilterTableModel::headerClicksFlipTheOrder()
{
    BaseState base;
    fill(base, {book({{0, u"Alfa"_s}, {1, u"Čapek"_s}}), book({{0, u"Beta"_s}, {1, u"Adam"_s}}),
                book({{0, u"Gama"_s}, {1, u"Zeman"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList(allRecords(base));
    QCOMPARE(column(model, 0), (QStringList{u"Alfa"_s, u"Beta"_s, u"Gama"_s}));

    // On the model, a click on a column other than the current sort column sorts it descending.
    model.headerClicked(1);
    QCOMPARE(model.sortColumn(), 1);
    QCOMPARE(model.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(model, 1), (QStringList{u"Zeman"_s, u"Čapek"_s, u"Adam"_s}));
    // A second click on the same column turns the order to ascending.
    model.headerClicked(1);
    QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(column(model, 1), (QStringList{u"Adam"_s, u"Čapek"_s, u"Zeman"_s}));
    // A new fill keeps the chosen column and order.
    model.addRecords({2});
    // The sort is kept, so the second Zeman row is placed by it, at the end.
    QCOMPARE(column(model, 1), (QStringList{u"Adam"_s, u"Čapek"_s, u"Zeman"_s, u"Zeman"_s}));
}

// The part, the rating and the pages sort by the texts the column shows;
// books sharing a part field and books with other ones are told apart.
void TestFilterTableModel::sortsNumberItemsByTheirTexts_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("sorted");

    // The part texts sort as characters, so "12 z 20" falls between "1 z 1" and "2 z 3".
    QTest::newRow("part") << int(Item::Part) << QStringList{u"2 3 "_s, u"1220"_s, u"2 3 "_s, u"0101"_s}
                          << QStringList{u"1 z 1"_s, u"12 z 20"_s, u"2 z 3"_s, u"2 z 3"_s};
    // Pages sort as shown texts as well, so 321 comes before 40.
    QTest::newRow("pages") << int(Item::Pages) << QStringList{u"321"_s, u"40"_s, u"-2"_s, u"40"_s}
                           << QStringList{u"-2"_s, u"321"_s, u"40"_s, u"40"_s};
    // Ratings likewise: "10" comes before "7", and "-2" comes first.
    QTest::newRow("rating") << int(Item::Rating) << QStringList{u"7"_s, u"0"_s, u"-2"_s, u"10"_s}
                            << QStringList{u"-2"_s, u"0"_s, u"10"_s, u"7"_s};
}

void TestFilterTableModel::sortsNumberItemsByTheirTexts()
{
    QFETCH(int, item);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, sorted);
    QList<BookRecord> books;
    for (const QString &field : std::as_const(fields))
        books.append(book({{Item::Title, u"Kniha"_s}, {item, field}}));
    BaseState base;
    fill(base, books, {Item::Title, item});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList(allRecords(base));

    model.sort(1, Qt::AscendingOrder);
    QCOMPARE(column(model, 1), sorted);
    model.sort(1, Qt::DescendingOrder);
    // Descending order must give exactly the ascending texts reversed.
    std::reverse(sorted.begin(), sorted.end());
    QCOMPARE(column(model, 1), sorted);
}

void TestFilterTableModel::hidingCountsRows()
{
    BaseState base;
    fill(base, {book({{0, u"A"_s}}), book({{0, u"B"_s}}), book({{0, u"C"_s}}), book({{0, u"D"_s}}),
                book({{0, u"E"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList(allRecords(base));
    // Row 2 is named twice but hidden once, so three rows go and the count is 3.
    model.hideRows({0, 2, 4, 2});
    QCOMPARE(column(model, 0), (QStringList{u"B"_s, u"D"_s}));
    QCOMPARE(model.hiddenCount(), 3);
    QCOMPARE(FilterTexts::hiddenText(model.hiddenCount()), u"3 položky schovány"_s);
    // Hiding never marks a book deleted.
    for (const BookRecord &record : base.books)
        QVERIFY(!isDeleted(record));
    // Many scattered rows at once.
    QVector<int> many;
    // 300 rows over five records, so each record has 60 rows.
    for (int i = 0; i < 300; ++i)
        many << i % 5;
    model.newList(many);
    QList<int> everyOther;
    for (int row = 0; row < 300; row += 2)
        everyOther << row;
    // 150 scattered rows are hidden in one call: the table keeps 150 rows and counts 150 hidden.
    model.hideRows(everyOther);
    QCOMPARE(model.rowCount(), 150);
    QCOMPARE(model.hiddenCount(), 150);
}

void TestFilterTableModel::deletingMarksBooksOnce()
{
    BaseState base;
    fill(base, {book({{0, u"A"_s}}), book({{0, u"B"_s}}), book({{0, u"C"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList({0, 1, 2});
    model.addRecords({1});                            // rows: A B B C
    // deleteBooks takes row numbers and returns the record indices it marked, each only once.
    const QVector<int> marked = model.deleteBooks({0, 1}); // A and one B
    QCOMPARE(marked, (QVector<int>{0, 1}));
    QVERIFY(isDeleted(base.books[0]));
    QVERIFY(isDeleted(base.books[1]));
    QVERIFY(!isDeleted(base.books[2]));
    // Deleted rows do not count as hidden.
    QCOMPARE(model.hiddenCount(), 0);
    // B's other row names a deleted book: it leaves the table too.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.rowRecords(), (QVector<int>{2}));
    QCOMPARE(model.cellText(0, 0), u"C"_s);
}

void TestFilterTableModel::rowsOfBooksDeletedElsewhereLeave()
{
    BaseState base;
    fill(base, {book({{0, u"A"_s}}), book({{0, u"B"_s}}), book({{0, u"C"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList({0, 1, 2});
    model.addRecords({1}); // rows: A B B C
    // The book is marked deleted in the state directly, with no call on the model.
    markDeleted(base.books[1]);
    // The exports never see the deleted book, even before the table is tidied.
    QCOMPARE(model.rowRecords(), (QVector<int>{0, 2}));
    // dropDeadRows removes the rows whose books are marked deleted, here both rows of B.
    model.dropDeadRows();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(column(model, 0), (QStringList{u"A"_s, u"C"_s}));
}

void TestFilterTableModel::quickSearchFindsFirstRow()
{
    BaseState base;
    fill(base, {book({{0, u"Alfa"_s}}), book({{0, u"bAbička"_s}}), book({{0, u"Babylon"_s}}),
                book({{0, u"Čapek"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList(allRecords(base));
    // The match ignores case and takes the first row in the current order: "ba" matches bAbička
    // and Babylon, and row 1 wins.
    QCOMPARE(model.findRowStartingWith(u"ba"_s), 1);
    QCOMPARE(model.cellText(1, 0), u"bAbička"_s);
    QCOMPARE(model.findRowStartingWith(u"BABY"_s), 2);
    // č matches Čapek at row 3, where Czech order put it after the b titles.
    QCOMPARE(model.findRowStartingWith(u"č"_s), 3);
    // A text that starts no title gives -1.
    QCOMPARE(model.findRowStartingWith(u"x"_s), -1);
}

void TestFilterTableModel::rowsOfAReplacedBaseLeave()
{
    BaseState base;
    fill(base, {book({{0, u"Starý A"_s}}), book({{0, u"Starý B"_s}})});
    FilterTableModel model(base);
    model.applyVisibleItems();
    model.newList({0, 1});

    // Another base is opened in the same state; index 0 now names its book.
    fill(base, {book({{0, u"Nový X"_s}}), book({{0, u"Nový Y"_s}}), book({{0, u"Nový Z"_s}})});
    // The old rows still stand and now point at the new books; hiding one of them still counts
    // before baseReplaced.
    model.hideRows({0});
    QCOMPARE(model.hiddenCount(), 1);
    // The spy is set before baseReplaced, which must emit modelReset exactly once.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.baseReplaced();
    QCOMPARE(reset.size(), 1);
    // No row of the old base survives, nor its hidden count.
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.hiddenCount(), 0);
    QVERIFY(model.rowRecords().isEmpty());
    // Dropping the old rows marks none of the new base's books deleted.
    QVERIFY(!isDeleted(base.books[0]) && !isDeleted(base.books[1]));

    // "Aktualizovat" lists the new base's books.
    const auto updated = model.updateList({0, 1, 2});
    // With no rows left, all three records are new to updateList.
    QCOMPARE(updated.added, 3);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(column(model, 0), (QStringList{u"Nový X"_s, u"Nový Y"_s, u"Nový Z"_s}));
}

QTEST_GUILESS_MAIN(TestFilterTableModel)
#include "test_filtertablemodel.moc"
