/*
 * Tests AuthorIndex::build and booksForSelector on small bases made with BookFixture. The slots
 * check which author spellings are kept, the sort order, the excluded selector entry, the progress
 * callback, and that selector lists match index names. Each slot builds its own BaseState, so no
 * state passes between slots.
 */
#include "BookFixture.h"

#include "core/books/AuthorIndex.h"
#include "core/books/BookSelection.h"

#include <QTest>

using namespace BookFixture;

class TestAuthorIndex final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyBase()
    {
        BaseState base;
        QVERIFY(AuthorIndex::build(base).isEmpty());
    }

    void firstLiveSpellingWins()
    {
        BaseState base;
        // The deleted book comes first, so its upper-case spelling would win if deleted records
        // counted. The expected result holds only the first live spelling; the case-differing copy
        // and the null and blank authors are left out.
        addDeletedBook(base, QStringLiteral("ZDENĚK PŘÍKLAD"));
        addBook(base, QStringLiteral("A"), QStringLiteral("Zdeněk Příklad"));
        addBook(base, QStringLiteral("B"), QStringLiteral("Zdeněk Příklad"));
        addBook(base, QStringLiteral("C"), QStringLiteral("zdeněk příklad"));
        addBook(base, QStringLiteral("D"), QString());        // never assigned
        addBook(base, QStringLiteral("E"), QStringLiteral("   "));
        addDeletedBook(base, QStringLiteral("Jen Smazaný"));
        QCOMPARE(AuthorIndex::build(base), QStringList{QStringLiteral("Zdeněk Příklad")});
    }

    void namesSortInCzechOrderAndKeepLeadingBlanks()
    {
        BaseState base;
        // The expected order puts the name with a leading blank first and lower-case adam before
        // Cibulka. C comes before Č, and Chalupa comes after Hrabal, as Czech sorting places Ch
        // after H.
        for (const char16_t *name : {u"Hrabal", u"Chalupa", u"Čapek", u"Cibulka", u"Dvořák", u"adam", u" Zíma"})
            addBook(base, QStringLiteral("x"), QString::fromUtf16(name));
        const QStringList expected = {QStringLiteral(" Zíma"), QStringLiteral("adam"), QStringLiteral("Cibulka"),
                                      QStringLiteral("Čapek"), QStringLiteral("Dvořák"), QStringLiteral("Hrabal"),
                                      QStringLiteral("Chalupa")};
        QCOMPARE(AuthorIndex::build(base), expected);
    }

    void allAuthorsEntryIsNoAuthor()
    {
        // The selector's first entry takes part in the duplicate test.
        BaseState base;
        addBook(base, QStringLiteral("x"), QStringLiteral(" >>> VŠICHNI AUTOŘI <<<"));
        QVERIFY(AuthorIndex::build(base).isEmpty());
    }

    void progressRunsToHundredWithoutDividingByZero()
    {
        BaseState base;
        QVector<double> seen;
        // With three books the callback gets 0, 50 and 100, one value per book spread over count -
        // 1 steps. With a single book that count is zero, and nothing is reported.
        const ProgressFn record = [&seen](double percent) { seen.append(percent); };
        addBook(base, QStringLiteral("a"), QStringLiteral("X"));
        AuthorIndex::build(base, record);
        QVERIFY(seen.isEmpty());
        addBook(base, QStringLiteral("b"), QStringLiteral("Y"));
        addBook(base, QStringLiteral("c"), QStringLiteral("Z"));
        AuthorIndex::build(base, record);
        QCOMPARE(seen, (QVector<double>{0.0, 50.0, 100.0}));
    }

    void selectionMatchesIndexNames()
    {
        // Every name of the index lists exactly its live books, whatever the
        // case or trailing blanks of the records.
        BaseState base;
        addBook(base, QStringLiteral("a"), QStringLiteral("Karel Čapek"));
        addBook(base, QStringLiteral("b"), QStringLiteral("KAREL ČAPEK  "));
        addDeletedBook(base, QStringLiteral("Karel Čapek"));
        addBook(base, QStringLiteral("c"), QStringLiteral("Jiný"));
        // Matching ignores case and trailing blanks and skips the deleted record 2. With true and
        // an empty name, the live books 0, 1 and 3 are listed, and the search-results entry
        // selects nothing.
        QCOMPARE(booksForSelector(base, false, QStringLiteral("karel čapek")), (QVector<int>{0, 1}));
        QCOMPARE(booksForSelector(base, true, QString()), (QVector<int>{0, 1, 3}));
        QVERIFY(booksForSelector(base, false, QStringLiteral(">> Výsledky hledání <<")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAuthorIndex)
#include "test_authorindex.moc"
