/*
 * Tests that book texts the book file cannot hold, such as letters outside CP1250 or text longer
 * than the field, are written whole to a separate texts file beside the book file and come back on
 * open. Each test starts from a three-book base written to disk and opened into m_base and
 * m_loans. It changes records through BookTexts::store, then calls save() and open() in turn,
 * checking both the files on disk and the reloaded records. Other cases rewrite the book file
 * after a save, and a kept whole text then counts only while its record still matches what the
 * save wrote.
 */
#include "core/base/WholeBaseSave.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/loans/LoanBook.h"
#include "core/search/BookSearch.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Cp1250.h"
#include "core/storage/ExactTextsFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString RussianTitle = QStringLiteral("Мастер и Маргарита");

// "Kniha 001, Kniha 002, …": 300 characters whose every word is different.
QString longTitle()
{
    // Appends 11-character pieces until the text reaches 300 characters: 27 pieces give 297, so a
    // 28th is added (308) and left(300) cuts it after "Kni".
    QString text;
    for (int n = 1; text.size() < 300; ++n)
        text += QStringLiteral("Kniha %1, ").arg(n, 3, 10, QChar(u'0'));
    return text.left(300);
}

BookRecord book(const QString &title, const QString &author, const QString &year)
{
    BookRecord record;
    SetFixed(record.title, title);
    SetFixed(record.author, author);
    SetFixed(record.year, year);
    return record;
}

// A base as another program writes it: header, items, these books.
void writeBase(const QString &folder, const QList<BookRecord> &books)
{
    // QVERIFY returns only from this helper on failure; the calling test still records the
    // failure.
    QVERIFY(QDir().mkpath(folder));
    TestSupport::writeAll(folder + BaseFiles::HeaderFile,
                          headerBytes(newHeader(QStringLiteral("Knihy"), QStringLiteral("Jana"))));
    TestSupport::writeAll(folder + BaseFiles::ItemsFile, visibleItemsBytes({0, 1}));
    RecordArray<BookRecord> records;
    for (const BookRecord &record : books)
        records.append(record);
    QFile file(folder + BaseFiles::BookFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(writeBookFile(file, records));
    file.close();
    // The writers file is written empty because this base holds no writers.
    TestSupport::writeAll(folder + BaseFiles::WriterFile, {});
}

QList<BookRecord> readBooks(const QString &folder)
{
    QFile file(folder + BaseFiles::BookFile);
    RecordArray<BookRecord> records;
    // A failed open or read yields an empty list, so the callers' size check of 3 also catches an
    // unreadable file.
    if (!file.open(QIODevice::ReadOnly) || !readBookFile(file, records).ok)
        return {};
    return QList<BookRecord>(records.begin(), records.end());
}

// Index 1 is the record the tests change; index 0 is the unrelated book that a search must not
// match.
const QList<BookRecord> ThreeBooks = {
    book(QStringLiteral("Babička"), QStringLiteral("Němcová Božena"), QStringLiteral("1855")),
    book(QStringLiteral("Mistr a Markétka"), QStringLiteral("Bulgakov Michail"), QStringLiteral("1967")),
    book(QStringLiteral("Krakatit"), QStringLiteral("Čapek Karel"), QStringLiteral("1924")),
};

} // namespace

// Registration lets QList<BookRecord> serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(BookRecord)

// Texts the book file cannot hold are kept whole beside it, and only for as
// long as the record still says what they say.
class TestExactTexts final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void wholeTextSurvivesSaveAndOpen_data();
    void wholeTextSurvivesSaveAndOpen();
    void recordChangedElsewhereWins_data();
    void recordChangedElsewhereWins();
    void ordinaryTextsWriteNoFile();

private:
    void open();
    void save();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    BaseState m_base;
    LoanBook m_loans;
};

void TestExactTexts::init()
{
    // init runs before every test function, so each one gets a fresh temporary folder and a
    // freshly opened base.
    m_dir = std::make_unique<QTemporaryDir>();
    // The trailing slash matters because file paths are built by appending BaseFiles names to
    // m_folder.
    m_folder = m_dir->filePath(QStringLiteral("knihy/"));
    writeBase(m_folder, ThreeBooks);
    open();
}

void TestExactTexts::open()
{
    // Resetting the whole state means that a reopen shows only what is on disk and nothing left in
    // memory.
    m_base = BaseState();
    m_base.folder = m_folder;
    QCOMPARE(BaseLoader::openBase(m_base).outcome, BaseLoader::OpenOutcome::Opened);
    QCOMPARE(m_loans.open(m_base), QString());
}

void TestExactTexts::save()
{
    const WriteFailure failure = WholeBaseSave(m_base, m_loans).save();
    QVERIFY2(!failure.failed(), qPrintable(failure.description));
}

void TestExactTexts::wholeTextSurvivesSaveAndOpen_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("olderProgramSees");
    QTest::addColumn<QString>("searched");

    // No Cyrillic letter has a CP1250 form, so each one becomes '?' in the book file while the
    // blanks stay. The lower-case search term still finds the whole text.
    QTest::newRow("Russian original title") << int(Item::OriginalTitle) << RussianTitle
                                            << "?????? ? ?????????" << "маргарита";
    // The book file keeps the first 50 characters with the trailing blank trimmed. "kniha 027"
    // starts at character 286, so only the whole text can match it.
    QTest::newRow("300-character title")    << int(Item::Title) << longTitle()
                                            << longTitle().left(50).trimmed() << "kniha 027";
    // Only the one letter with no CP1250 form turns into '?'; the rest of the field is kept as
    // typed.
    QTest::newRow("Greek in the copies")    << int(Item::Copies) << "2 výtisky, Ω"
                                            << "2 výtisky, ?" << "2";
}

void TestExactTexts::wholeTextSurvivesSaveAndOpen()
{
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(QString, olderProgramSees);
    QFETCH(QString, searched);

    // The whole text is readable from the record at once, before any save.
    BookTexts::store(m_base.books[1], item, text);
    QCOMPARE(BookTexts::text(m_base.books[1], item), text);
    save();
    // The book file holds what the older program can read, nothing more.
    const QList<BookRecord> onDisk = readBooks(m_folder);
    QCOMPARE(onDisk.size(), 3);
    // The field bytes as written hold exactly the reduced text that a reader of the book file
    // alone would see.
    QCOMPARE(Cp1250::decode(CleanFixedBytes(textItemBytes(onDisk[1], item))), olderProgramSees);
    // The texts file carries the whole text as UTF-8.
    QVERIFY(TestSupport::readAll(m_folder + BaseFiles::TextsFile).contains(text.toUtf8()));

    open();
    const BookRecord &read = m_base.books[1];
    QCOMPARE(BookTexts::text(read, item), text);
    // itemText, the ordinary accessor, returns the whole text too, not the reduced field.
    QCOMPARE(itemText(read, item), text);
    QVERIFY(BookSearch(searched, {item}).matches(read));
    QVERIFY(!BookSearch(searched, {item}).matches(m_base.books[0]));
}

void TestExactTexts::recordChangedElsewhereWins_data()
{
    QTest::addColumn<QList<BookRecord>>("changed");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("shown");

    // As the save wrote the book with the Russian original title.
    QList<BookRecord> saved = ThreeBooks;
    // This is the reduced field the save writes for the Russian title, so these records match the
    // saved file byte for byte.
    SetFixed(saved[1].originalTitle, u"?????? ? ?????????");
    QList<BookRecord> retitled = saved;
    SetFixed(retitled[1].originalTitle, u"Master i Margarita");
    QList<BookRecord> redated = saved;
    SetFixed(redated[1].year, u"1973");
    // The saved book, unchanged, now sits at index 2, and its whole text is expected to follow it
    // there.
    QList<BookRecord> moved = {saved[2], saved[0], saved[1]};
    // Krakatit now sits at index 1 with the same reduced original title, but the rest of the
    // record differs, so the kept text must not attach to it.
    QList<BookRecord> swapped = {ThreeBooks[0], ThreeBooks[2]};
    SetFixed(swapped[1].originalTitle, u"?????? ? ?????????");

    // Any change to the record drops the kept text, even one to the year alone; only the unchanged
    // record, wherever it moved, still shows the Russian title.
    QTest::newRow("field rewritten")         << retitled << 1 << "Master i Margarita";
    QTest::newRow("another item changed")    << redated  << 1 << "?????? ? ?????????";
    QTest::newRow("book moved")              << moved    << 2 << RussianTitle;
    QTest::newRow("other book, same field")  << swapped  << 1 << "?????? ? ?????????";
}

void TestExactTexts::recordChangedElsewhereWins()
{
    QFETCH(QList<BookRecord>, changed);
    QFETCH(int, at);
    QFETCH(QString, shown);

    BookTexts::store(m_base.books[1], Item::OriginalTitle, RussianTitle);
    save();
    writeBase(m_folder, changed);
    open();
    QCOMPARE(BookTexts::text(m_base.books[at], Item::OriginalTitle), shown);
    // The next save keeps only the texts that still count.
    save();
    // The texts file keeps the Russian title exactly when it was still shown after the reopen.
    QCOMPARE(TestSupport::readAll(m_folder + BaseFiles::TextsFile).contains(RussianTitle.toUtf8()),
             shown == RussianTitle);
}

void TestExactTexts::ordinaryTextsWriteNoFile()
{
    // Both texts fit the fields in CP1250, so the save leaves no texts file.
    BookTexts::store(m_base.books[0], Item::Title, QStringLiteral("Babička (2. vydání)"));
    BookTexts::store(m_base.books[1], Item::Note, QStringLiteral("Poznámka, jak ji starší program zná"));
    save();
    QVERIFY(!QFile::exists(m_folder + BaseFiles::TextsFile));

    // A whole text typed back to what the field holds leaves nothing behind.
    BookTexts::store(m_base.books[1], Item::Title, RussianTitle);
    save();
    QVERIFY(QFile::exists(m_folder + BaseFiles::TextsFile));
    // Storing the text the field already holds empties the record's set of kept whole texts.
    BookTexts::store(m_base.books[1], Item::Title, QStringLiteral("Mistr a Markétka"));
    QVERIFY(m_base.books[1].exact.isEmpty());
    save();
    open();
    QCOMPARE(BookTexts::text(m_base.books[1], Item::Title), QStringLiteral("Mistr a Markétka"));
    // The texts file is still written, but it holds only its first line and no entries.
    QCOMPARE(TestSupport::readAll(m_folder + BaseFiles::TextsFile), QByteArray("svazkovna-texts 1\n"));
}

QTEST_GUILESS_MAIN(TestExactTexts)
#include "test_exacttexts.moc"
