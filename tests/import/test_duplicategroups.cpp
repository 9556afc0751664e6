/*
 * Tests duplicate handling on in-memory books. It covers DuplicateGroups::find over a RecordArray
 * built from pipe-separated lines, the character folding behind title comparison, and the
 * copy-count text, keep-one and join-as-copies actions of DuplicateResolution. Each data-driven
 * case builds records with the local book() and base() helpers, marks some of them deleted if the
 * row says so, and compares the result with a literal expectation. A group is a list of record
 * indexes, and a book that belongs to no group appears nowhere in the result.
 */
#include "core/import/DuplicateGroups.h"
#include "core/import/DuplicateResolution.h"
#include "core/import/DuplicateRule.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/FixedText.h"

#include <QtTest>

namespace {

// One book as "title|author|isbn|copies"; an empty part is left out.
BookRecord book(const QString &line)
{
    // QStringList::value returns an empty string for a missing index, so a line with fewer than
    // four parts leaves the later items empty.
    const QStringList parts = line.split(u'|');
    BookRecord record;
    ItemConversion::store(record, Item::Title, parts.value(0));
    ItemConversion::store(record, Item::Author, parts.value(1));
    ItemConversion::store(record, Item::Isbn, parts.value(2));
    // Copies is stored through BookTexts, not ItemConversion, and the copy tests read it back with
    // BookTexts::text, expecting texts such as "2 ks" unchanged.
    BookTexts::store(record, Item::Copies, parts.value(3));
    return record;
}

RecordArray<BookRecord> base(const QStringList &lines)
{
    RecordArray<BookRecord> books;
    for (const QString &line : lines)
        books.append(book(line));
    return books;
}

using Groups = QVector<QVector<int>>;

// Builds the QStringList column value from UTF-8 literals, and fromUtf8 decodes the accented Czech
// text.
QStringList lines(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}

} // namespace

class TestDuplicateGroups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groups_data()
    {
        QTest::addColumn<QStringList>("books");
        QTest::addColumn<QVector<int>>("deleted");
        QTest::addColumn<Groups>("groups");
        // No title, author or ISBN is shared, so find returns an empty list.
        QTest::newRow("none") << lines({"Babička|Němcová Božena", "Krakatit|Čapek Karel"}) << QVector<int>{}
                              << Groups{};
        // The ISBN-10 and ISBN-13 forms of one number put the first and third books together,
        // although their titles and authors differ and an unrelated book stands between them.
        QTest::newRow("isbn 10 and 13 far apart")
            << lines({"A|X|0-451-52653-8", "Máj|Mácha", "B|Y|9780451526533"}) << QVector<int>{}
            << Groups{{0, 2}};
        // Case, diacritics, a trailing dot, doubled blanks and the comma form of the author all
        // fold away, so indexes 0, 2 and 3 form one group and Krakatit stays out.
        QTest::newRow("folded titles, three of them")
            << lines({"Babička|Němcová Božena", "Krakatit|Čapek Karel", "BABIČKA|nemcova, bozena",
                           "babicka.|Němcová  Božena"})
            << QVector<int>{} << Groups{{0, 2, 3}};
        // Whichever stands first, the ISBN-less book meets the edition.
        QTest::newRow("without isbn first") << lines({"Žert|Kundera Milan", "Žert|Kundera Milan|0451526538"})
                                            << QVector<int>{} << Groups{{0, 1}};
        // The same pair in reverse order, so the result must not depend on which record is indexed
        // first.
        QTest::newRow("without isbn last") << lines({"Žert|Kundera Milan|0451526538", "Žert|Kundera Milan"})
                                           << QVector<int>{} << Groups{{0, 1}};
        // Two editions with their own ISBNs are two books.
        QTest::newRow("two editions") << lines({"Žert|Kundera Milan|0451526538", "Žert|Kundera Milan|9780306406157"})
                                      << QVector<int>{} << Groups{};
        // Trace: records 1 and 4 are deleted, which leaves Máj at 0 and 2 as a pair and Krakatit
        // only at 3; a single book forms no group, hence {{0, 2}}.
        QTest::newRow("deleted book takes no part")
            << lines({"Máj|Mácha", "Máj|Mácha", "Máj|Mácha", "Krakatit|Čapek|0451526538",
                           "Krakatit|Čapek|0-451-52653-8"})
            << QVector<int>{1, 4} << Groups{{0, 2}};
        // A book with neither title nor ISBN never matches, not even an identical one.
        QTest::newRow("no title, no isbn") << lines({"|Anonym", "|Anonym"}) << QVector<int>{} << Groups{};
    }
    void groups()
    {
        QFETCH(QStringList, books);
        QFETCH(QVector<int>, deleted);
        QFETCH(Groups, groups);
        RecordArray<BookRecord> records = base(books);
        // Deletion is applied before find, so the expected groups can leave those indexes out.
        for (int index : deleted)
            markDeleted(records[index]);
        QCOMPARE(DuplicateGroups::find(records), groups);
    }

    // Folding character by character gives what folding the decomposed
    // whole text gives.
    void foldingAsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("czech") << QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy, ŮŽ!");
        QTest::newRow("ligature and fraction") << QString::fromUtf8("ﬁnále ½ — „Straße“ … ß");
        QTest::newRow("combining marks apart") << QString::fromUtf8("Babic\u030Cka");
        QTest::newRow("beyond the table") << QString::fromUtf8("Ａｂｃ 𝔸𝔹 漢字 ①");
        QTest::newRow("lone surrogate") << QString(QChar(0xD835)) + QStringLiteral("x");
    }
    void foldingAsTheWholeText()
    {
        QFETCH(QString, text);
        // The reference folding decomposes first (NFKD), so ligatures, fractions and precomposed
        // letters split into base characters plus marks.
        const QString decomposed = text.normalized(QString::NormalizationForm_KD);
        QString expected;
        bool blank = false;
        for (const QChar c : decomposed) {
            const QChar::Category category = c.category();
            // Combining marks are dropped, so the separate mark in the "combining marks apart" row
            // vanishes and the row folds to plain "babicka".
            if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                || category == QChar::Mark_Enclosing)
                continue;
            if (c.isLetterOrNumber()) {
                // A run of characters that are neither letters nor numbers becomes one space, and
                // only between two words: none is added at the start, and a trailing run adds
                // nothing because no letter follows it. The lone surrogate is such a character, so
                // that row expects just "x".
                if (blank && !expected.isEmpty())
                    expected += u' ';
                blank = false;
                expected += c.toLower();
            } else {
                blank = true;
            }
        }
        // The production folding must give exactly this reference text for every row.
        QCOMPARE(DuplicateRule::folded(text), expected);
    }

    void copiesText_data()
    {
        QTest::addColumn<QString>("old");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");
        // An empty text becomes the bare number, and an existing number is replaced in place,
        // keeping a unit after it or blanks before it; text with no number gets the count put in
        // front with one space.
        QTest::newRow("empty") << QString() << 3 << QStringLiteral("3");
        QTest::newRow("number and unit") << QString::fromUtf8("2 ks") << 5 << QString::fromUtf8("5 ks");
        QTest::newRow("leading blank") << QString::fromUtf8(" 1") << 2 << QString::fromUtf8(" 2");
        QTest::newRow("words only") << QString::fromUtf8("v obýváku") << 2 << QString::fromUtf8("2 v obýváku");
    }
    void copiesText()
    {
        QFETCH(QString, old);
        QFETCH(int, count);
        QFETCH(QString, result);
        QCOMPARE(DuplicateResolution::copiesText(old, count), result);
    }

    void keepOnlyDeletesTheOthers()
    {
        RecordArray<BookRecord> books = base(lines({"Máj|Mácha|||", "Máj|Mácha||2 ks", "Krakatit|Čapek", "máj|mácha"}));
        // The group {0, 1, 3} keeps 1: books 0 and 3 are deleted, book 2 is outside the group and
        // untouched, and the kept book's copies text stays as it was.
        DuplicateResolution::keepOnly(books, {0, 1, 3}, 1);
        QVERIFY(isDeleted(books[0]));
        QVERIFY(!isDeleted(books[1]));
        QVERIFY(!isDeleted(books[2]));
        QVERIFY(isDeleted(books[3]));
        QCOMPARE(BookTexts::text(books[1], Item::Copies), QStringLiteral("2 ks"));
    }

    // An empty or zero count is one copy; the kept book counts its own.
    void joinAsCopiesAddsTheCounts()
    {
        RecordArray<BookRecord> books = base(lines({"Máj|Mácha||2 ks", "Máj|Mácha", "Máj|Mácha||0", "Máj|Mácha||3"}));
        // Trace: "2 ks" + empty (1) + "0" (1) + "3" = 7, and the unit of the kept book 0 carries
        // over to give "7 ks".
        DuplicateResolution::joinAsCopies(books, {0, 1, 2, 3}, 0);
        QCOMPARE(BookTexts::text(books[0], Item::Copies), QStringLiteral("7 ks"));
        for (int index : {1, 2, 3})
            QVERIFY(isDeleted(books[index]));
    }
};

QTEST_APPLESS_MAIN(TestDuplicateGroups)
#include "test_duplicategroups.moc"
