/*
 * Tests the writer operations. They cover the duplicate-name check over stored records and the
 * spare, adding a writer through the spare, filling a writer's title slots from the books, editing
 * single slots, and the bulk update that finds or creates a writer for each author. Each test
 * builds a BaseState with the WriterFixture helpers and compares slot texts or raw field bytes.
 * The fill and update tests run both the walk over all books and the AuthorBookGroups variant, and
 * require identical records. referenceUpdate and sameWriters give the plain model and the
 * record-by-record comparison that the grouped update is measured against.
 */
#include "WriterFixture.h"

#include "core/books/AuthorIndex.h"
#include "core/storage/BaseGenerator.h"
#include "core/storage/CzechCollator.h"
#include "core/writers/AuthorBookGroups.h"
#include "core/writers/WriterOperations.h"

#include <QTest>

#include <algorithm>

using namespace WriterFixture;
using namespace WriterOperations;

namespace {

// The update as the rules state it: a look-up in the rows for every author
// and a walk over all books for every writer. The grouped update must give
// exactly these records.
UpdateOutcome referenceUpdate(BaseState &base, const QStringList &authors, std::vector<WriterListEntry> rows)
{
    UpdateOutcome outcome;
    for (const QString &author : authors) {
        // Both sides go through toLower, so case is ignored. find_if takes the first row in the
        // given order, so when two rows differ only in case the earlier row answers.
        auto found = std::find_if(rows.begin(), rows.end(), [&](const WriterListEntry &row) {
            return row.text.toLower() == author.toLower();
        });
        int record = -1;
        if (found != rows.end()) {
            record = found->record;
        } else {
            SetFixed(base.writers.spare().name, author);
            record = base.writers.commitSpare();
            rows.push_back({author, record});
            ++outcome.added;
        }
        // Every author's writer, found or new, gets its titles from the walk over all books.
        fillWriterBooks(base.writers[record], base.books);
        // After the loop this holds the writer of the final author in the list.
        outcome.lastRecord = record;
    }
    return outcome;
}

// Only live records are listed, by cleaned name, in czechLess order. stable_sort keeps storage
// order among names that compare equal.
std::vector<WriterListEntry> sortedRows(const BaseState &base)
{
    std::vector<WriterListEntry> rows;
    for (int i = 0; i < base.writers.count(); ++i) {
        if (!isDeleted(base.writers[i]))
            rows.push_back({CleanFixed(base.writers[i].name), i});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const WriterListEntry &a, const WriterListEntry &b) { return czechLess(a.text, b.text); });
    return rows;
}

bool sameWriters(const BaseState &a, const BaseState &b)
{
    // Differing upper bounds already mean the records differ. The loop then compares every record
    // with operator==, up to and including the one at upperBound.
    if (a.writers.upperBound() != b.writers.upperBound())
        return false;
    for (int i = 0; i <= a.writers.upperBound(); ++i) {
        if (!(a.writers[i] == b.writers[i]))
            return false;
    }
    return true;
}

} // namespace

class TestWriterOperations final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows cover several cases. Matching ignores case, Czech letters included. A trailing
    // blank in the answer makes it a different name. '##deleted##' counts as taken only while a
    // deleted writer exists, and that deleted writer's former name is free again.
    void duplicateNames_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("deleteFirst");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("taken");

        const QStringList capek{QStringLiteral("Karel Čapek")};
        QTest::newRow("same") << capek << false << QStringLiteral("Karel Čapek") << true;
        QTest::newRow("other case, Czech letters") << capek << false << QStringLiteral("KAREL čAPEK") << true;
        QTest::newRow("trailing blank in the answer") << capek << false << QStringLiteral("Karel Čapek ") << false;
        QTest::newRow("other name") << capek << false << QStringLiteral("Karel Čapík") << false;
        QTest::newRow("deleted mark while a deleted writer is in memory")
            << capek << true << QStringLiteral("##deleted##") << true;
        QTest::newRow("deleted mark with no deleted writer") << capek << false << QStringLiteral("##deleted##") << false;
        QTest::newRow("a deleted writer's old name is free") << capek << true << QStringLiteral("Karel Čapek") << false;
        // The stored name is cut to 30; the longer answer is not that name.
        QTest::newRow("longer than the field")
            << QStringList{QStringLiteral("Abcdefghij Abcdefghij Abcdefghij")} << false
            << QStringLiteral("Abcdefghij Abcdefghij Abcdefghij") << false;
    }

    void duplicateNames()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, deleteFirst);
        QFETCH(QString, answer);
        QFETCH(bool, taken);
        BaseState base;
        for (const QString &name : stored)
            addStoredWriter(base, name);
        // Only the first stored writer, record 0, is ever marked deleted.
        if (deleteFirst)
            markDeleted(base.writers[0]);
        QCOMPARE(isNameTaken(base.writers, answer), taken);
    }

    void spareTakesPartInTheDuplicateTest()
    {
        BaseState base;
        addStoredWriter(base, QStringLiteral("Jan Neruda"));
        // The name is only typed into the spare, not committed, yet it already blocks the same
        // name in lower case.
        SetFixed(base.writers.spare().name, u"Božena Němcová");
        QVERIFY(isNameTaken(base.writers, u"božena němcová"));
    }

    void newWriterTakesTheSpare()
    {
        BaseState base;
        addStoredWriter(base, QStringLiteral("Jan Neruda"));
        // The 36-character name is cut to the 30-character name field. That ends it after 'dlouhé'
        // and drops the blank and 'jméno'.
        const int index = addWriter(base.writers, u"Vítězslav Nezval a jeho dlouhé jméno");
        // The new writer follows the single stored one at index 1, and upperBound then reads 2.
        QCOMPARE(index, 1);
        QCOMPARE(base.writers.upperBound(), 2);
        const WriterRecord &writer = base.writers[index];
        QCOMPARE(CleanFixed(writer.name), QStringLiteral("Vítězslav Nezval a jeho dlouhé"));
        // Emptied slots are assigned (blanks), the other fields never were.
        for (const auto &slot : writer.books)
            QCOMPARE(slot.view(), QByteArrayView(QByteArray(50, ' ')));
        QCOMPARE(writer.lifeDates.view(), QByteArrayView(QByteArray(30, '\0')));
        QCOMPARE(writer.photo.view(), QByteArrayView(QByteArray(256, '\0')));
        // The spare is back to a default-constructed record, ready for the next name.
        QVERIFY(base.writers.spare() == WriterRecord{});
    }

    void fillFromBooks_data()
    {
        // slots gives the titles before the fill, with empty strings for free slots. expected
        // lists the used slots after it.
        QTest::addColumn<QStringList>("slots");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty writer") << QStringList{}
                                      << QStringList{QStringLiteral("Babička"), QStringLiteral("Divá Bára"),
                                                     QStringLiteral("Pohádky")};
        // The title already there in capitals is not added again, so only two titles follow it.
        QTest::newRow("title already there in other case")
            << QStringList{QStringLiteral("DIVÁ BÁRA")}
            << QStringList{QStringLiteral("DIVÁ BÁRA"), QStringLiteral("Babička"), QStringLiteral("Pohádky")};
        // The free slots are 3 and 7. The three new titles take 3, then 7, then slot 9, the first
        // after 'i'.
        QStringList gaps{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(),
                         QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QString(),
                         QStringLiteral("i")};
        QTest::newRow("first free slots in order")
            << gaps
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("Babička"),
                           QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("Divá Bára"),
                           QStringLiteral("i"), QStringLiteral("Pohádky")};
    }

    // Books of one writer whose author differs in case and trailing blanks,
    // a deleted book, an empty title, titles differing only in case, and
    // books of another author.
    void fillFromBooks()
    {
        QFETCH(QStringList, slots);
        QFETCH(QStringList, expected);
        // Titles arrive in book order. The capital 'BABIČKA' is a repeat, and 'Pohádky' comes once
        // though two books carry it. The deleted book, the empty title and the book of 'Božena
        // Němcová a' add nothing.
        BaseState base;
        addBook(base, QStringLiteral("Babička"), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("Válka s mloky"), QStringLiteral("Karel Čapek"));
        addDeletedBook(base, QStringLiteral("Smazaná"), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("BABIČKA"), QStringLiteral("BOŽENA NĚMCOVÁ  "));
        addBook(base, QStringLiteral("Divá Bára"), QStringLiteral("božena němcová"));
        addBook(base, QString(), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("Pohádky"), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("Pohádky"), QStringLiteral(" Božena Němcová"));
        addBook(base, QStringLiteral("Jiná"), QStringLiteral("Božena Němcová a"));
        addStoredWriter(base, QStringLiteral("Božena Němcová"), slots);

        // Each variant works on its own copy, so the first run cannot leave titles for the second
        // to find.
        for (bool grouped : {false, true}) {
            BaseState copy = base;
            const AuthorBookGroups groups(copy.books);
            const int added = grouped ? fillWriterBooks(copy.writers[0], copy.books, groups)
                                      : fillWriterBooks(copy.writers[0], copy.books);
            QCOMPARE(usedSlots(copy.writers[0]), expected);
            // added counts newly filled slots: the growth of the used list plus the empty strings
            // the slots held. For the gaps row that is 10 - 9 + 2 = 3; for the capitals row it is
            // 3 - 1 + 0 = 2.
            QCOMPARE(added, int(expected.size() - slots.size() + slots.count(QString())));
        }
    }

    void fullSlotsTakeNoMoreAndSlot100IsNeverFilled()
    {
        // The first writer has every regular slot full, so its new book finds no room and slot 100
        // stays empty. The second writer is one title short, so 'Poslední' lands in slot 99.
        BaseState base;
        QStringList titles;
        for (int i = 0; i < FilledTitleSlots; ++i)
            titles.append(QStringLiteral("Titul %1").arg(i));
        addStoredWriter(base, QStringLiteral("Plný"), titles);
        addBook(base, QStringLiteral("Nový titul"), QStringLiteral("Plný"));
        addStoredWriter(base, QStringLiteral("Skoro plný"), titles.mid(0, 99));
        addBook(base, QStringLiteral("Poslední"), QStringLiteral("Skoro plný"));
        addBook(base, QStringLiteral("Navíc"), QStringLiteral("Skoro plný"));
        // A title standing in slot 100 is not looked at, so it comes again.
        SetFixed(base.writers[1].books[100], u"Poslední");

        // The groups are built once from base.books and shared by both copies; only writers change
        // during a fill.
        const AuthorBookGroups groups(base.books);
        for (bool grouped : {false, true}) {
            BaseState copy = base;
            for (int w = 0; w < 2; ++w) {
                if (grouped)
                    fillWriterBooks(copy.writers[w], copy.books, groups);
                else
                    fillWriterBooks(copy.writers[w], copy.books);
            }
            QCOMPARE(slotTexts(copy.writers[0]).mid(0, 100), titles);
            QCOMPARE(CleanFixed(copy.writers[0].books[100]), QString());
            QCOMPARE(CleanFixed(copy.writers[1].books[99]), QStringLiteral("Poslední"));
            // Slot 100 keeps its own 'Poslední' beside the new one in slot 99, so the title stands
            // twice.
            QCOMPARE(CleanFixed(copy.writers[1].books[100]), QStringLiteral("Poslední"));
        }
    }

    void titleSlots()
    {
        BaseState base;
        addStoredWriter(base, QStringLiteral("W"),
                        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString(), QStringLiteral("e"),
                         QStringLiteral("f"), QStringLiteral("g"), QString()});
        WriterRecord &writer = base.writers[0];
        SetFixed(writer.books[100], u"sto");

        // Six letters plus 'sto' make seven entries. titleEntries lists slot 100 last, with its
        // slot number.
        QCOMPARE(titleEntries(writer).size(), 7);
        QCOMPARE(titleEntries(writer).last(), (TitleEntry{100, QStringLiteral("sto")}));
        // addTitle takes the first free slot, 3 and then 7, and does not look for duplicates.
        QCOMPARE(addTitle(writer, u"nové"), 3);
        QCOMPARE(addTitle(writer, u"nové"), 7); // typed twice, kept twice
        // Setting a slot to an empty text frees it, so the next addTitle reuses slot 3.
        setTitle(writer, 3, u"");
        QCOMPARE(addTitle(writer, u"znovu"), 3);
        setTitle(writer, 100, u"přejmenováno");
        QCOMPARE(CleanFixed(writer.books[100]), QStringLiteral("přejmenováno"));

        // With every regular slot holding 'x', firstFreeSlot and addTitle both answer -1.
        for (int slot = 0; slot < FilledTitleSlots; ++slot)
            SetFixed(writer.books[std::size_t(slot)], u"x");
        QCOMPARE(firstFreeSlot(writer), -1);
        QCOMPARE(addTitle(writer, u"nic"), -1);
        setTitle(writer, 100, u"");
        QCOMPARE(addTitle(writer, u"nic"), -1); // slot 100 is only typed into
    }

    void updateTwiceAddsNothingTheSecondTime()
    {
        BaseState base;
        addBook(base, QStringLiteral("Babička"), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("R.U.R."), QStringLiteral("Karel Čapek"));
        addBook(base, QStringLiteral("Krakatit"), QStringLiteral("KAREL ČAPEK"));
        addStoredWriter(base, QStringLiteral("karel čapek"));
        // The two case forms of one name give a single author, so there are two authors. Progress
        // is reported after each, 50 and then 100.
        const QStringList authors = AuthorIndex::build(base);
        QVector<double> progress;

        const UpdateOutcome first = updateWritersFromBooks(base, authors, sortedRows(base),
                                                           [&](double percent) { progress.append(percent); });
        QCOMPARE(first.added, 1);
        QCOMPARE(progress, (QVector<double>{50.0, 100.0}));
        QCOMPARE(first.newEntries.size(), std::size_t(1));
        QCOMPARE(first.newEntries[0].text, QStringLiteral("Božena Němcová"));
        QCOMPARE(first.lastRecord, 0); // Karel Čapek sorts last and finds the stored writer
        QCOMPARE(first.lastText, QStringLiteral("karel čapek"));
        // The stored lower-case writer is matched and gets both of its books in book order.
        QCOMPARE(usedSlots(base.writers[0]), (QStringList{QStringLiteral("R.U.R."), QStringLiteral("Krakatit")}));
        // A writer made by the update gets only its name and its titles.
        const WriterRecord &made = base.writers[1];
        QCOMPARE(usedSlots(made), QStringList{QStringLiteral("Babička")});
        // Slots a new writer does not use, and its note, stay zero bytes. addWriter, by contrast,
        // blanks the slots with spaces.
        QCOMPARE(made.books[1].view(), QByteArrayView(QByteArray(50, '\0')));
        QCOMPARE(made.note.view(), QByteArrayView(QByteArray(1024, '\0')));

        // On the second run every author finds its writer and every title is already present, so
        // no record may change.
        const BaseState afterFirst = base;
        const UpdateOutcome second = updateWritersFromBooks(base, authors, sortedRows(base));
        QCOMPARE(second.added, 0);
        QVERIFY(sameWriters(base, afterFirst));
    }

    // Two stored writers match the author in other case. The rows list record 1 first, so record 1
    // gets the title and is lastRecord, though record 0 is earlier in storage.
    void firstRowInListOrderAnswersForItsName()
    {
        BaseState base;
        addBook(base, QStringLiteral("Titul"), QStringLiteral("Jan Neruda"));
        addStoredWriter(base, QStringLiteral("JAN NERUDA"));
        addStoredWriter(base, QStringLiteral("Jan Neruda"));
        const std::vector<WriterListEntry> rows{{QStringLiteral("Jan Neruda"), 1}, {QStringLiteral("JAN NERUDA"), 0}};
        const UpdateOutcome outcome = updateWritersFromBooks(base, {QStringLiteral("jan neruda")}, rows);
        QCOMPARE(outcome.lastRecord, 1);
        QCOMPARE(usedSlots(base.writers[1]), QStringList{QStringLiteral("Titul")});
        QVERIFY(usedSlots(base.writers[0]).isEmpty());
    }

    void noAuthorsNoProgress()
    {
        BaseState base;
        bool called = false;
        // With no authors and no rows the callback is never called, nothing is added and
        // lastRecord stays -1.
        const UpdateOutcome outcome = updateWritersFromBooks(base, {}, {}, [&](double) { called = true; });
        QCOMPARE(outcome.added, 0);
        QCOMPARE(outcome.lastRecord, -1);
        QVERIFY(!called);
    }

    // A generated base with stored writers (titles already in their slots),
    // letter-case variants of authors and deleted books: the grouped update
    // gives the same records, the same new writers and the same last writer.
    void groupedUpdateEqualsTheWalkOverAllBooks()
    {
        BaseState base;
        BaseGenerator({1500, 80, 7}).fill(base);
        // Every 37th book from book 0 is deleted, and one stored writer as well, so both kinds of
        // skipped record are in play.
        for (int i = 0; i < base.books.count(); i += 37)
            markDeleted(base.books[i]);
        markDeleted(base.writers[5]);
        const QStringList authors = AuthorIndex::build(base);
        const std::vector<WriterListEntry> rows = sortedRows(base);

        // expected runs the model update and base runs the grouped one, both from the same rows.
        BaseState expected = base;
        const UpdateOutcome reference = referenceUpdate(expected, authors, rows);
        const UpdateOutcome outcome = updateWritersFromBooks(base, authors, rows);
        // Requiring more than 50 additions makes the comparison cover many created writers, not
        // only filled ones.
        QVERIFY(reference.added > 50);
        QCOMPARE(outcome.added, reference.added);
        QCOMPARE(outcome.lastRecord, reference.lastRecord);
        QVERIFY(sameWriters(base, expected));
    }

    void findTitleBook_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("row");

        // The title is compared without case, and the last matching row wins, 2 over 0. The author
        // keeps its case, but record 2's trailing blanks do not stop the match.
        QTest::newRow("title in other case, last match taken") << QStringLiteral("BABIČKA")
                                                               << QStringLiteral("Božena Němcová") << 2;
        QTest::newRow("author must match exactly") << QStringLiteral("Babička") << QStringLiteral("božena němcová")
                                                   << -1;
        QTest::newRow("other author's book") << QStringLiteral("Babička") << QStringLiteral("Jan Neruda") << 1;
        QTest::newRow("no such title") << QStringLiteral("Babičky") << QStringLiteral("Božena Němcová") << -1;
    }

    void findTitleBook()
    {
        QFETCH(QString, title);
        QFETCH(QString, writer);
        QFETCH(int, row);
        BaseState base;
        addBook(base, QStringLiteral("Babička"), QStringLiteral("Božena Němcová"));
        addBook(base, QStringLiteral("Babička"), QStringLiteral("Jan Neruda"));
        addBook(base, QStringLiteral("babička"), QStringLiteral("Božena Němcová  "));
        // The last row points at no record. It is passed over, and the answer for 'Božena Němcová'
        // stays 2.
        const std::vector<BookListEntry> rows{{QStringLiteral("Babička"), 0},
                                              {QStringLiteral("Babička"), 1},
                                              {QStringLiteral("babička"), 2},
                                              {QStringLiteral("Babička"), 99}}; // no such record
        QCOMPARE(WriterOperations::findTitleBook(rows, base.books, title, writer), row);
    }
};

QTEST_GUILESS_MAIN(TestWriterOperations)
#include "test_writeroperations.moc"
