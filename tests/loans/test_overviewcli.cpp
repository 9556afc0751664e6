/*
 * Runs the command-line tool's loans, resave and stats commands in-process against a small base
 * that init builds in a fresh temporary folder before each test. The loans file from init holds
 * four loans: one returned, and one pointing at a position where another book now stands. The loan
 * tests pass a fixed --today so the day counts stay fixed. Each test checks the exit code,
 * standard output and error text: 0 for success, 1 for a damaged loans file and 2 for a usage
 * error.
 */
#include "core/loans/LoansFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/RecordCodec.h"

#include "CliRun.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Three books: a novel, a book without a genre or year, a deleted-looking one.
void writeBase(const QString &folder)
{
    // The file names below are appended straight to the folder, so it must end in a slash. A
    // failing QVERIFY here returns from this helper only, but QtTest still records the failure for
    // the test.
    QVERIFY(QDir().mkpath(folder));
    TestSupport::writeAll(folder + BaseFiles::HeaderFile,
                          headerBytes(newHeader(QStringLiteral("Knihy"), QStringLiteral("Jana"))));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 1}));
    BaseState base;
    base.folder = folder;
    // Rows become records in order, so the positions are 0 Krakatit, 1 Saturnin and 2 Válka s
    // mloky, which the loans file in init refers to. Saturnin's empty genre and year and its
    // rating of 0 produce the unspecified and unrated counts checked in the stats test.
    const struct {
        const char16_t *title, *author, *genre, *year;
        qint16 rating;
    } books[] = {
        {u"Krakatit", u"Čapek Karel", u"Román", u"1924", 8},
        {u"Saturnin", u"Jirotka Zdeněk", u"", u"", 0},
        {u"Válka s mloky", u"Čapek Karel", u"Román", u"1936", 6},
    };
    for (const auto &book : books) {
        BookRecord record;
        SetFixed(record.title, book.title);
        SetFixed(record.author, book.author);
        SetFixed(record.genre, book.genre);
        SetFixed(record.year, book.year);
        record.rating = book.rating;
        base.books.append(record);
    }
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
}

} // namespace

// The companion's "loans" and "stats" commands, run in-process.
class TestOverviewCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loansLists_data();
    void loansLists();
    void damagedLoansFileFails();
    void resaveKeepsLoansWithTheirBooks();
    void statsPrintsKeyValueLines();
    void usageErrors_data();
    void usageErrors();

private:
    // Held by pointer so init can replace it before each test. The previous temporary directory
    // and its files are removed when the pointer lets go of it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
};

void TestOverviewCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("knihy/"));
    writeBase(m_folder);
    // The Olga loan carries a third date and is missing from both listings. The Hana loan names
    // Babička at position 1, where Saturnin now stands. The Eva note holds an escaped tab, written
    // as a backslash and a t.
    TestSupport::writeAll(m_folder + LoansFile::FileName,
                          "svazkovna-loans 1\n"
                          "borrower\tEva\n"
                          "loan\t2\tVálka s mloky\tČapek Karel\tEva\t2026-11-20\t2026-12-10\t\tpoznámka\\tjedna\n"
                          "loan\t0\tKrakatit\tČapek Karel\tPetr\t2026-11-01\t2026-12-31\t\t\n"
                          "loan\t0\tKrakatit\tČapek Karel\tOlga\t2026-01-01\t2026-01-31\t2026-02-01\t\n"
                          "loan\t1\tBabička\tNěmcová Božena\tHana\t2026-10-01\t2026-10-31\t\t\n");
}

void TestOverviewCli::loansLists_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("lines");

    const QString header = QStringLiteral("kniha\tautor\tvypůjčitel\tpůjčeno\tvrátit do\tdní po termínu\tpoznámka");
    // Oldest loan first; the book at index 1 is no longer "Babička".
    const QString lost = QStringLiteral("kniha nenalezena (Babička)\tNěmcová Božena\tHana\t2026-10-01\t2026-10-31\t43\t");
    // Krakatit is due 2026-12-31, after the --today date, so it shows 0.
    const QString krakatit = QStringLiteral("Krakatit\tČapek Karel\tPetr\t2026-11-01\t2026-12-31\t0\t");
    // Due 2026-12-10 gives 3 days. The escaped tab in the note is expected as a plain space.
    const QString valka = QStringLiteral("Válka s mloky\tČapek Karel\tEva\t2026-11-20\t2026-12-10\t3\tpoznámka jedna");
    QTest::newRow("open loans") << QStringList{} << QStringList{header, lost, krakatit, valka};
    // --overdue keeps only the loans with a positive day count, so Krakatit at 0 drops out and the
    // order of the rest stays the same.
    QTest::newRow("overdue")    << QStringList{QStringLiteral("--overdue")} << QStringList{header, lost, valka};
}

void TestOverviewCli::loansLists()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, lines);

    // Read before the run so the last comparison can show that listing left the file's bytes
    // untouched.
    const QByteArray before = TestSupport::readAll(m_folder + LoansFile::FileName);
    const CliRunner::Run result = CliRunner::run(QStringList{QStringLiteral("loans"), m_folder, QStringLiteral("--today"),
                                       QStringLiteral("2026-12-13")}
                           + options);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    // Every expected line ends with a newline, the last one included.
    QCOMPARE(result.out, lines.join(u'\n') + u'\n');
    // Listing writes nothing.
    QCOMPARE(TestSupport::readAll(m_folder + LoansFile::FileName), before);
}

void TestOverviewCli::damagedLoansFileFails()
{
    TestSupport::writeAll(m_folder + LoansFile::FileName, "svazkovna-loans 1\nloan\t0\n");
    const CliRunner::Run result = CliRunner::run({QStringLiteral("loans"), m_folder});
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.contains(QStringLiteral("je poškozený (řádek 2")), qPrintable(result.err));
    QCOMPARE(result.out, QString());
}

void TestOverviewCli::resaveKeepsLoansWithTheirBooks()
{
    // A book file written elsewhere whose first book is titled as the
    // deletion mark: the resave keeps that book under a marked title, so no
    // position moves and the loan stays with its own book.
    BookRecord titledAsMark;
    // With the marked book put in front, every original book moves up one place, so Válka s mloky
    // now sits at position 3, the number the loan uses.
    markDeleted(titledAsMark);
    QByteArray books;
    RecordCodec::appendBook(titledAsMark, books);
    books += TestSupport::readAll(m_folder + BaseFiles::BookFile);
    TestSupport::writeAll(m_folder + BaseFiles::BookFile, books);
    TestSupport::writeAll(m_folder + LoansFile::FileName,
                          "svazkovna-loans 1\nloan\t3\tVálka s mloky\tČapek Karel\tEva\t2026-11-20\t\t\t\n");

    const CliRunner::Run result = CliRunner::run({QStringLiteral("resave"), m_folder});
    QCOMPARE(result.code, 0);
    // The resave writes the loans file in format 2, with more fields on the loan line. The last
    // field holds 1936, the year of the book at position 3.
    QCOMPARE(TestSupport::readAll(m_folder + LoansFile::FileName),
             QByteArray("svazkovna-loans 2\nloan\t3\tVálka s mloky\tČapek Karel\tEva\t2026-11-20\t\t\t\t\t\t\t\t1936\n"));
    QVERIFY(TestSupport::readAll(m_folder + BaseFiles::BookFile).contains("(##deleted##)"));
    // The row is counted to show that the loan is listed exactly once, still under its own title.
    QCOMPARE(CliRunner::run({QStringLiteral("loans"), m_folder}).out.count(QStringLiteral("Válka s mloky\tČapek Karel\tEva")), 1);
}

void TestOverviewCli::statsPrintsKeyValueLines()
{
    // authors counts distinct names, two Čapek books and one Jirotka. rated counts nonzero
    // ratings, and the average is over those only: (8 + 6) / 2 = 7.00.
    const CliRunner::Run result = CliRunner::run({QStringLiteral("stats"), m_folder});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.code, 0);
    // Splitting after the final newline leaves an empty last item, hence the trailing QString().
    QCOMPARE(result.out.split(u'\n'), (QStringList{
                                          u"books: 3"_qs,
                                          u"writers: 0"_qs,
                                          u"authors: 2"_qs,
                                          u"pages: 0"_qs,
                                          u"covers: 0"_qs,
                                          u"rated: 2"_qs,
                                          u"average rating: 7.00"_qs,
                                          u"genre Román: 2"_qs,
                                          u"genre (neuvedeno): 1"_qs,
                                          u"language (neuvedeno): 3"_qs,
                                          u"decade 1920–1929: 1"_qs,
                                          u"decade 1930–1939: 1"_qs,
                                          u"decade (neuvedeno): 1"_qs,
                                          u"rating 6: 1"_qs,
                                          u"rating 8: 1"_qs,
                                          u"rating bez hodnocení: 1"_qs,
                                          u"author Čapek Karel: 2"_qs,
                                          u"author Jirotka Zdeněk: 1"_qs,
                                          QString(),
                                      }));
}

void TestOverviewCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    // The folder names need not exist: each case must fail on its arguments alone.
    QTest::newRow("loans without folder") << QStringList{QStringLiteral("loans")};
    // The date is given as day.month.year, which the command refuses.
    QTest::newRow("bad today")            << QStringList{QStringLiteral("loans"), QStringLiteral("x"), QStringLiteral("--today"), QStringLiteral("13.12.2026")};
    QTest::newRow("stats two folders")    << QStringList{QStringLiteral("stats"), QStringLiteral("x"), QStringLiteral("y")};
}

void TestOverviewCli::usageErrors()
{
    QFETCH(QStringList, args);
    const CliRunner::Run result = CliRunner::run(args);
    // 2 marks a usage error, apart from the 1 returned for a damaged loans file.
    QCOMPARE(result.code, 2);
    QVERIFY(result.err.contains(QStringLiteral("Použití: svazkovna-cli ")));
}

QTEST_GUILESS_MAIN(TestOverviewCli)
#include "test_overviewcli.moc"
