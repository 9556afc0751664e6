/*
 * Checks BookSearch, which matches a book record's fields against typed text within a chosen set
 * of items, and its narrow(), which filters a list of record indexes in place. In the default
 * matching, capitals and diacritics are ignored and decomposed input counts the same as composed.
 * Matching::Exact keeps capitals and accents as typed. Records are built with the BookFixture
 * helpers book, setRaw, fill and allRecords.
 */
#include "BookFixture.h"
#include "core/search/BookSearch.h"

#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestBookSearch final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void itemRules_data();
    void itemRules();
    void unsearchableItemsNeverMatch();
    void rawFieldsAreCleanedFirst_data();
    void rawFieldsAreCleanedFirst();
    void foldsTheText();
    void exactMatching_data();
    void exactMatching();
    void firstMatchingAreaDecides();
    void narrowsInPlaceAndTwice();
    void areasLeaveOutUnsearchableItems();
};

void TestBookSearch::itemRules_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    // Contiguous; capitals and diacritics ignored.
    QTest::newRow("Pří in Příklad")   << 1 << u"Zdeněk Příklad"_s << u"Pří"_s << true;
    QTest::newRow("Pří in capitals")  << 1 << u"PŘÍBRAM JAN"_s << u"Pří"_s << true;
    QTest::newRow("PŘÍ in lower")     << 1 << u"jan přibyl příhoda"_s << u"PŘÍ"_s << true;
    QTest::newRow("Pri finds Pří")    << 1 << u"Příklad"_s << u"Pri"_s << true;
    QTest::newRow("babicka")          << 0 << u"Babička"_s << u"babicka"_s << true;
    QTest::newRow("accents typed")    << 0 << u"Hrad"_s << u"hrád"_s << true;
    QTest::newRow("Ł folds to ł")     << 0 << u"ŁÓDŹ"_s << u"łodz"_s << true;
    // The typed text uses combining marks, and it still matches the composed Pří in the field.
    QTest::newRow("decomposed Pří")   << 1 << u"Zdeněk Příklad"_s << u"Pr\u030Ci\u0301"_s << true;
    // The text must occur as one contiguous run; it is not split into words.
    QTest::newRow("not contiguous")   << 0 << u"Válka s mloky"_s << u"válka mloky"_s << false;
    QTest::newRow("middle of words")  << 0 << u"Válka s mloky"_s << u"a s m"_s << true;
    QTest::newRow("angl in language") << 4 << u"anglicky"_s << u"angl"_s << true;
    QTest::newRow("194 in year")      << 5 << u"1948"_s << u"194"_s << true;
    QTest::newRow("binding")          << 24 << u"vázaná"_s << u"VÁZ"_s << true;
    // Empty text and empty values.
    QTest::newRow("empty text")       << 0 << u"Babička"_s << QString() << true;
    // An empty or blank field never matches, even empty text, while empty text matches any field
    // with content.
    QTest::newRow("empty value")      << 0 << QString() << QString() << false;
    QTest::newRow("blank value")      << 0 << u"   "_s << QString() << false;
    // Trailing blanks of the field are dropped, so "c " cannot match the end of abc; leading
    // blanks stay, so " a" matches "  abc".
    QTest::newRow("trailing blank")   << 0 << u"abc"_s << u"c "_s << false;
    QTest::newRow("leading blank")    << 0 << u"  abc"_s << u" a"_s << true;
    // A character no field can hold finds nothing, not even a '?'.
    QTest::newRow("outside the code page") << 0 << u"Co? Kdo?"_s << u"日"_s << false;
    QTest::newRow("question mark")    << 0 << u"Co? Kdo?"_s << u"?"_s << true;
    // Accession number: leading numbers compared.
    QTest::newRow("accession 12")     << 23 << u"12"_s << u"12"_s << true;
    QTest::newRow("accession 012")    << 23 << u"012"_s << u"12"_s << true;
    QTest::newRow("accession 12a")    << 23 << u"12a"_s << u"12"_s << true;
    // The leading number of the field is compared as a number: 012 and 12a both give 12, 123 does
    // not.
    QTest::newRow("accession 123")    << 23 << u"123"_s << u"12"_s << false;
    QTest::newRow("accession empty")  << 23 << QString() << u"12"_s << false;
    // Text with no leading number matches only fields without one: empty and x5 match, 5 does not.
    QTest::newRow("no number, empty") << 23 << QString() << u"abc"_s << true;
    QTest::newRow("no number, x5")    << 23 << u"x5"_s << u"abc"_s << true;
    QTest::newRow("no number, 5")     << 23 << u"5"_s << u"abc"_s << false;
    // Copies: the variable text, same rule.
    QTest::newRow("copies 2")         << 25 << u"2"_s << u"2"_s << true;
    QTest::newRow("copies 2 ks")      << 25 << u"2 ks"_s << u"2"_s << true;
    // 20 does not match 2, even though the text 2 occurs in it.
    QTest::newRow("copies 20")        << 25 << u"20"_s << u"2"_s << false;
    QTest::newRow("copies empty")     << 25 << QString() << u"2"_s << false;
}

void TestBookSearch::itemRules()
{
    QFETCH(int, item);
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // A null value stands for a default record whose field was never set.
    const BookRecord record = value.isNull() ? BookRecord{} : book({{item, value}});
    // The single-item check and the whole-search check must agree when only that item is searched.
    const BookSearch search(text, {item});
    QCOMPARE(search.itemMatches(record, item), matches);
    QCOMPARE(search.matches(record), matches);
}

void TestBookSearch::unsearchableItemsNeverMatch()
{
    const BookRecord record = book({{Item::Rating, u"5"_s}, {Item::Part, u"1 2 "_s},
                                    {Item::EditionNumber, u"3"_s}, {Item::CoverImage, u"a.jpg"_s},
                                    {Item::Pages, u"100"_s}});
    for (int item : {Item::Rating, Item::Part, Item::EditionNumber, Item::CoverImage, Item::Pages}) {
        // Empty text matches any filled searchable field, so even it finding nothing proves these
        // items are never searched.
        const BookSearch search(QString(), {item});
        QVERIFY2(!search.matches(record), qPrintable(ItemNames().at(item)));
    }
}

void TestBookSearch::rawFieldsAreCleanedFirst_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    // A field made only of NUL bytes counts as empty.
    QTest::newRow("never assigned")  << QByteArray(50, '\0') << QString() << false;
    // The NUL byte is dropped rather than ending the text, so the field reads abcd and bc matches.
    QTest::newRow("NUL inside")      << QByteArray("ab\0cd", 5) << u"bc"_s << true;
    // Without the NUL the field is "ab  ", and its trailing blanks are cut, so "b " does not
    // match.
    QTest::newRow("NUL then blanks") << QByteArray("ab \0 ", 5) << u"b "_s << false;
}

void TestBookSearch::rawFieldsAreCleanedFirst()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    BookRecord record;
    setRaw(record.title, field);
    QCOMPARE(BookSearch(text, {Item::Title}).matches(record), matches);
}

void TestBookSearch::foldsTheText()
{
    // loweredText exposes the folded text: lower case, diacritics removed, spaces kept; in exact
    // mode it stays as typed.
    QCOMPARE(BookSearch(u"Pří ČEŘ ůŽ"_s, {}).loweredText(), u"pri cer uz"_s);
    QCOMPARE(BookSearch(u"Pří"_s, {}, BookSearch::Matching::Exact).loweredText(), u"Pří"_s);
}

void TestBookSearch::exactMatching_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("as written")    << u"Babička"_s << u"Babička"_s << true;
    QTest::newRow("no accents")    << u"Babička"_s << u"Babicka"_s << false;
    QTest::newRow("lower case")    << u"Babička"_s << u"babička"_s << false;
    // Even in exact mode, a decomposed č matches the composed one.
    QTest::newRow("decomposed č")  << u"Babička"_s << u"Babic\u030Cka"_s << true;
}

// Exact matching: the text as typed, capitals and accents included.
void TestBookSearch::exactMatching()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    const BookRecord record = book({{Item::Title, value}});
    QCOMPARE(BookSearch(text, {Item::Title}, BookSearch::Matching::Exact).matches(record), matches);
}

void TestBookSearch::firstMatchingAreaDecides()
{
    const BookRecord record = book({{Item::Title, u"Babička"_s}, {Item::Author, u"Božena Němcová"_s}});
    // One matching area is enough; a search with no areas matches nothing.
    QVERIFY(BookSearch(u"němc"_s, {Item::Title, Item::Author}).matches(record));
    QVERIFY(!BookSearch(u"němc"_s, {Item::Title, Item::Genre}).matches(record));
    QVERIFY(!BookSearch(u"němc"_s, {}).matches(record));
}

void TestBookSearch::narrowsInPlaceAndTwice()
{
    BaseState base;
    fill(base, {book({{0, u"Válka s mloky"_s}, {5, u"1936"_s}}),
                book({{0, u"Konec války"_s}, {5, u"1945"_s}}),
                book({{0, u"Babička"_s}, {5, u"1855"_s}}),
                book({{0, u"VÁLKA světů"_s}, {5, u"1948"_s}}),
                book({{0, u"Válečník"_s}, {5, u"1940"_s}})});
    // The book list's order, not the record order, is kept.
    QVector<int> list{3, 2, 1, 0, 4};
    BookSearch(u"válk"_s, {Item::Title}).narrow(base, list);
    // Babička and Válečník do not contain válk and are dropped; the other three keep their list
    // order 3, 1, 0.
    QCOMPARE(list, (QVector<int>{3, 1, 0}));
    // A second narrow works on the result of the first, leaving only the years starting 194.
    BookSearch(u"194"_s, {Item::Year}).narrow(base, list);
    QCOMPARE(list, (QVector<int>{3, 1}));

    QVector<int> withStale{0, 7, -1, 2};
    // Indexes outside the record range are removed, and with empty text the two filled titles
    // stay.
    BookSearch(QString(), {Item::Title}).narrow(base, withStale);
    QCOMPARE(withStale, (QVector<int>{0, 2}));

    QVector<int> nothingChecked = allRecords(base);
    // A search with no areas empties the whole list.
    BookSearch(u"válka"_s, {}).narrow(base, nothingChecked);
    QVERIFY(nothingChecked.isEmpty());
}

void TestBookSearch::areasLeaveOutUnsearchableItems()
{
    BaseState base;
    // fill's second argument sets the visible items. searchAreaItems keeps them in visible order,
    // minus the items that cannot be searched.
    fill(base, {}, {0, 6, 8, 1, 11, 13, 14, 25, 23});
    QCOMPARE(searchAreaItems(base), (QVector<int>{0, 1, 25, 23}));
}

QTEST_GUILESS_MAIN(TestBookSearch)
#include "test_booksearch.moc"
