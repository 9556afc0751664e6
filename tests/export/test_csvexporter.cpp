/*
 * Checks the CSV exporter byte for byte against five fixture books, one marked deleted and two
 * holding texts stored through BookTexts. Each test builds options for a fresh temporary folder,
 * runs ExportDoCsv over chosen rows, and compares the file, the result message and the progress
 * steps. The failure cases first put an older file in place and export through a file that fails
 * on purpose, then expect that older file unchanged.
 */
#include "BookFixture.h"
#include "FaultyFile.h"
#include "TestSupport.h"
#include "core/export/CsvExporter.h"
#include "core/storage/BookTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace BookFixture;
using namespace Qt::StringLiterals;

class TestCsvExporter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writesTheBytes_data();
    void writesTheBytes();
    void refusesNoItems();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();

private:
    // Every option set writes knihy.csv into the test's own temporary folder; N/A is set as the
    // missing text, yet the expected bytes below show empty fields, not N/A, for items a book
    // lacks.
    ExportOptions options(const QVector<int> &items) const
    {
        ExportOptions o;
        o.items = items;
        o.resultFile = m_dir->filePath(u"knihy.csv"_s);
        o.title = u"Moje knihy"_s;
        o.missingText = u"N/A"_s;
        return o;
    }

    BaseState m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCsvExporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Master's title and apostle's author are stored through BookTexts, and the rows with letters
    // outside cp1250 expect those whole texts in the file.
    BookRecord master = book({{1, u"Bulgakov Michail"_s}, {8, u"3 5 "_s}, {5, u"1967"_s}});
    BookTexts::store(master, Item::Title, u"Мастер и Маргарита"_s);
    BookRecord apostle = book({{0, u"Evangelium"_s}});
    BookTexts::store(apostle, Item::Author, u"Łukasz Ἀπόστολος 📖"_s);
    fill(m_base, {book({{0, u"Řekni \"Ahoj\", příteli"_s}, {1, u"Němcová Božena"_s}, {5, u"1855"_s}, {6, u"7"_s},
                        {12, u"řádek 1\r\nřádek 2"_s}, {25, u"2"_s}}),
                  master,
                  book({{0, u"  odsazený"_s}, {14, u"320"_s}, {12, u"jen\nLF"_s}, {3, u"a;b\tc"_s}}),
                  book({{0, u"Smazaná"_s}}),
                  apostle});
    // Book 3 stays in the list as deleted; the "one empty column" row still gives it a line of its
    // own.
    markDeleted(m_base.books[3]);
}

void TestCsvExporter::writesTheBytes_data()
{
    QTest::addColumn<QVector<int>>("items");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<QByteArray>("bytes");

    // Each expected file starts with the UTF-8 byte order mark and ends every line with CRLF. A
    // field is quoted when it holds a quote (doubled inside), a line break of either kind, or
    // leading spaces; empty items stay empty.
    QTest::newRow("quotes, separators, line breaks, numbers, empty items")
        << QVector<int>{0, 1, 5, 6, 14, 12, 25} << QVector<int>{0, 2}
        << QByteArray("\xEF\xBB\xBF"
                      "Jméno knihy,Jméno autora,Rok vydání,Hodnocení,Počet stran,Poznámka,Počet výtisků\r\n"
                      "\"Řekni \"\"Ahoj\"\", příteli\",Němcová Božena,1855,7,,\"řádek 1\r\nřádek 2\",2\r\n"
                      "\"  odsazený\",,,,320,\"jen\nLF\",\r\n");
    // Book 1's item 8 text "3 5 " comes out as "3 z 5", and book 4's author keeps its Polish,
    // Greek and emoji characters as UTF-8.
    QTest::newRow("letters outside cp1250, the part")
        << QVector<int>{0, 1, 8} << QVector<int>{1, 4}
        << QByteArray("\xEF\xBB\xBF"
                      "Jméno knihy,Jméno autora,Číslo dílu\r\n"
                      "Мастер и Маргарита,Bulgakov Michail,3 z 5\r\n"
                      "Evangelium,Łukasz Ἀπόστολος 📖,\r\n");
    QTest::newRow("an item twice, a semicolon and a tab unquoted")
        << QVector<int>{0, 3, 0} << QVector<int>{2}
        << QByteArray("\xEF\xBB\xBF"
                      "Jméno knihy,Žánr,Jméno knihy\r\n"
                      "\"  odsazený\",a;b\tc,\"  odsazený\"\r\n");
    // A line whose only field is empty is written as two quotes, so it does not read as a blank
    // line.
    QTest::newRow("one empty column, a deleted book")
        << QVector<int>{14} << QVector<int>{0, 3, 2}
        << QByteArray("\xEF\xBB\xBF"
                      "Počet stran\r\n"
                      "\"\"\r\n"
                      "\"\"\r\n"
                      "320\r\n");
    QTest::newRow("empty table") << QVector<int>{0, 6} << QVector<int>{}
                                 << QByteArray("\xEF\xBB\xBF" "Jméno knihy,Hodnocení\r\n");
}

void TestCsvExporter::writesTheBytes()
{
    QFETCH(QVector<int>, items);
    QFETCH(QVector<int>, rows);
    QFETCH(QByteArray, bytes);

    QList<double> steps;
    const ExportResult result =
        CsvExporter(m_base, options(items)).ExportDoCsv(rows, [&](double percent) { steps << percent; });
    QVERIFY2(result.ok, qPrintable(result.message + result.detail));
    QCOMPARE(result.message, ExportTexts::CsvSaved);
    QCOMPARE(TestSupport::readAll(options(items).resultFile), bytes);
    // There is one progress call per row, and the last is at 100; an empty table gives no call at
    // all.
    QCOMPARE(steps.size(), rows.size());
    if (!rows.isEmpty())
        QCOMPARE(steps.last(), 100.0);
}

void TestCsvExporter::refusesNoItems()
{
    const ExportResult result = CsvExporter(m_base, options({})).ExportDoCsv({0, 1});
    QVERIFY(!result.ok);
    QCOMPARE(result.message, ExportTexts::NoItems);
    // The export is refused before anything is written, so no file appears.
    QVERIFY(!QFile::exists(options({}).resultFile));
}

void TestCsvExporter::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("write-protected") << int(FaultyFile::Fault::WriteProtected);
    QTest::newRow("disk full") << int(FaultyFile::Fault::DiskFull);
    QTest::newRow("rename refused") << int(FaultyFile::Fault::Rename);
}

void TestCsvExporter::failedWriteKeepsTheOldFile()
{
    QFETCH(int, fault);
    const ExportOptions settings = options({0, 12});
    {
        QFile old(settings.resultFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stará data");
    }
    // Enough rows that the full disk stops the export in the middle.
    QVector<int> rows;
    for (int i = 0; i < 2000; ++i)
        rows << 0;
    const ExportResult result = CsvExporter(m_base, settings, faultOn(u"knihy.csv"_s, FaultyFile::Fault(fault), 100))
                                    .ExportDoCsv(rows);
    QVERIFY(!result.ok);
    QCOMPARE(result.title, ExportTexts::FailureTitle);
    QCOMPARE(result.message, ExportTexts::CannotCreate);
    QVERIFY(result.detail.startsWith(settings.resultFile));
    QCOMPARE(TestSupport::readAll(settings.resultFile), QByteArray("stará data"));
    // Hidden files are listed too, and the folder still holds only knihy.csv, so no partial file
    // stays behind after any of the three faults.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"knihy.csv"_s});
}

QTEST_GUILESS_MAIN(TestCsvExporter)
#include "test_csvexporter.moc"
