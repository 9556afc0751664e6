#include "core/stats/BaseStatistics.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Book {
    const char16_t *author;
    const char16_t *publisher;
    const char16_t *genre;
    const char16_t *language;
    const char16_t *year;
    qint16 rating;
    qint16 pages;
    const char16_t *cover;
};

BookRecord record(const Book &book)
{
    BookRecord record;
    SetFixed(record.title, u"Kniha");
    SetFixed(record.author, book.author);
    SetFixed(record.publisher, book.publisher);
    SetFixed(record.genre, book.genre);
    SetFixed(record.language, book.language);
    SetFixed(record.year, book.year);
    record.rating = book.rating;
    record.pages = book.pages;
    SetFixed(record.coverImage, book.cover);
    return record;
}

// Five live books, a deleted one that must not count, and two live writers
// of three. Letter case, blanks and out-of-range values on purpose.
BaseState smallBase()
{
    BaseState base;
    const Book books[] = {
        // author            publisher        genre        language        year     rating pages  cover
        {u"Čapek Karel",     u"Odeon",        u"Román",    u"čeština",     u"1995",  7,    300,   u"a.jpg"},
        {u"čapek karel",     u"Odeon",        u"román",    u"Čeština",     u" 199",  9,    120,   u""},
        {u"Hrabal Bohumil",  u"Mladá fronta", u"Historie", u"slovenština", u"2001",  0,    0,     u""},
        {u"Chalupa Jan",     u"",             u"Cestopis", u"",            u"",      5,    -3,    u"   "},
        {u"",                u"Albatros",     u"Chemie",   u"angličtina",  u"abc",   12,   50,    u"c.png"},
        {u"Čapek Karel",     u"Odeon",        u"Román",    u"čeština",     u"1920",  9,    1000,  u"d.jpg"},
    };
    for (const Book &book : books)
        base.books.append(record(book));
    markDeleted(base.books[5]);
    // A field never assigned (all NULs) counts as empty, as a typed one does.
    base.books[3].year = {};
    for (const char16_t *name : {u"Čapek Karel", u"Hrabal Bohumil", u"Smazaný"}) {
        WriterRecord writer;
        SetFixed(writer.name, name);
        base.writers.append(writer);
    }
    markDeleted(base.writers[2]);
    return base;
}

using Rows = QVector<BaseStatistics::Row>;

} // namespace

// The statistics of a base against numbers counted by hand.
class TestStatistics final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbersOfASmallBase();
    void tables_data();
    void tables();
    void topTwentyBreaksTiesInCzechOrder();
    void emptyBase();
};

void TestStatistics::numbersOfASmallBase()
{
    const BaseStatistics stats = BaseStatistics::of(smallBase());
    QCOMPARE(stats.books, 5);
    QCOMPARE(stats.writers, 2);
    QCOMPARE(BaseStatistics::booksOf(smallBase(), stats.byGenre, stats.byGenre.rows.last()), (QVector<int>{0, 1}));
    QCOMPARE(stats.authors, 3);
    QCOMPARE(stats.pages, qint64(470));
    QCOMPARE(stats.withCover, 2);
    QCOMPARE(stats.rated, 3);
    QCOMPARE(stats.averageRating, 7.0);
}

void TestStatistics::tables_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("item");
    QTest::addColumn<Rows>("rows");

    // Czech order: "Ch" comes after "H"; a name keeps its first spelling.
    QTest::newRow("genre") << 0 << 3 << Rows{{u"Cestopis"_s, u"Cestopis"_s, 1}, {u"Historie"_s, u"Historie"_s, 1},
                                             {u"Chemie"_s, u"Chemie"_s, 1}, {u"Román"_s, u"Román"_s, 2}};
    QTest::newRow("language") << 1 << 4 << Rows{{u"angličtina"_s, u"angličtina"_s, 1},
                                                {u"čeština"_s, u"čeština"_s, 2},
                                                {u"slovenština"_s, u"slovenština"_s, 1},
                                                {u"(neuvedeno)"_s, QString(), 1}};
    // " 199" is the year 199, blanks skipped; "abc" and none are no year.
    QTest::newRow("decade") << 2 << 5 << Rows{{u"190–199"_s, u"190"_s, 1}, {u"1990–1999"_s, u"1990"_s, 1},
                                              {u"2000–2009"_s, u"2000"_s, 1}, {u"(neuvedeno)"_s, QString(), 2}};
    // 12 is no rating the book window can give: counted as unrated.
    QTest::newRow("rating") << 3 << 6 << Rows{{u"5"_s, u"5"_s, 1}, {u"7"_s, u"7"_s, 1}, {u"9"_s, u"9"_s, 1},
                                              {u"bez hodnocení"_s, QString(), 2}};
    QTest::newRow("authors") << 4 << 1 << Rows{{u"Čapek Karel"_s, u"Čapek Karel"_s, 2},
                                               {u"Hrabal Bohumil"_s, u"Hrabal Bohumil"_s, 1},
                                               {u"Chalupa Jan"_s, u"Chalupa Jan"_s, 1}};
    QTest::newRow("publishers") << 5 << 2 << Rows{{u"Odeon"_s, u"Odeon"_s, 2}, {u"Albatros"_s, u"Albatros"_s, 1},
                                                  {u"Mladá fronta"_s, u"Mladá fronta"_s, 1}};
}

void TestStatistics::tables()
{
    QFETCH(int, table);
    QFETCH(int, item);
    QFETCH(Rows, rows);

    const BaseState base = smallBase();
    const BaseStatistics stats = BaseStatistics::of(base);
    const BaseStatistics::Table tables[] = {stats.byGenre, stats.byLanguage, stats.byDecade,
                                            stats.byRating, stats.topAuthors, stats.topPublishers};
    QCOMPARE(tables[table].item, item);
    QCOMPARE(tables[table].rows, rows);
    // A bar leads to exactly the books it counts, the deleted one never among them.
    QVector<int> everyBook;
    for (const BaseStatistics::Row &row : std::as_const(rows)) {
        const QVector<int> books = BaseStatistics::booksOf(base, tables[table], row);
        QCOMPARE(books.size(), row.books);
        everyBook += books;
    }
    // Every live book is behind one bar; the top tables leave out the one without a name.
    QCOMPARE(everyBook.size(), item == 1 || item == 2 ? 4 : 5);
    QVERIFY(!everyBook.contains(5));
}

void TestStatistics::topTwentyBreaksTiesInCzechOrder()
{
    BaseState base;
    // 25 authors of one book each, listed backwards, and one of three.
    for (int i = 25; i >= 1; --i) {
        BookRecord book = record({u"", u"", u"", u"", u"", 0, 0, u""});
        SetFixed(book.author, QStringLiteral("Autor %1").arg(i, 2, 10, QLatin1Char('0')));
        base.books.append(book);
    }
    for (int i = 0; i < 3; ++i)
        base.books.append(record({u"Žák Jan", u"", u"", u"", u"", 0, 0, u""}));

    const BaseStatistics stats = BaseStatistics::of(base);
    QCOMPARE(stats.authors, 26);
    QCOMPARE(stats.topAuthors.rows.size(), BaseStatistics::TopCount);
    QCOMPARE(stats.topAuthors.rows.first(), (BaseStatistics::Row{u"Žák Jan"_s, u"Žák Jan"_s, 3}));
    QCOMPARE(stats.topAuthors.rows[1].name, u"Autor 01"_s);
    QCOMPARE(stats.topAuthors.rows.last().name, u"Autor 19"_s);
    QVERIFY(stats.topPublishers.rows.isEmpty());
    QCOMPARE(stats.byGenre.rows, (Rows{{u"(neuvedeno)"_s, QString(), 28}}));
}

void TestStatistics::emptyBase()
{
    const BaseStatistics stats = BaseStatistics::of(BaseState());
    QCOMPARE(stats.books, 0);
    QCOMPARE(stats.rated, 0);
    QCOMPARE(stats.averageRating, 0.0);
    QVERIFY(stats.byDecade.rows.isEmpty());
    QVERIFY(stats.byRating.rows.isEmpty());
    QVERIFY(stats.topAuthors.rows.isEmpty());
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"
