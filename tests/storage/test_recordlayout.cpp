#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"
#include "core/storage/FixedText.h"
#include "core/storage/RecordFiles.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

// Where every field of a book and a writer lies in the files, checked against
// offsets written out here by hand, never taken from the codec: a record
// writer that swaps two fields, or makes one a byte too wide, fails it.

namespace {

// A field's whole content: "i07" and then a letter of its own up to its width,
// so each field is told apart from every other one along its full extent.
QByteArray marker(char prefix, int field, int width)
{
    QByteArray bytes = prefix + QByteArray::number(field).rightJustified(2, '0');
    return bytes.leftJustified(width, char('a' + field % 26));
}

template <std::size_t N>
void mark(FixedText<N> &text, char prefix, int field)
{
    SetFixed(text, QString::fromLatin1(marker(prefix, field, int(N))));
}

BookRecord markedBook(char prefix, const QByteArray &copies)
{
    BookRecord b;
    mark(b.title, prefix, 0);
    mark(b.author, prefix, 1);
    mark(b.publisher, prefix, 2);
    mark(b.genre, prefix, 3);
    mark(b.language, prefix, 4);
    mark(b.year, prefix, 5);
    b.rating = 0x0A06;
    mark(b.isbn, prefix, 7);
    mark(b.part, prefix, 8);
    mark(b.collection, prefix, 9);
    mark(b.translator, prefix, 10);
    mark(b.editionNumber, prefix, 11);
    mark(b.note, prefix, 12);
    mark(b.coverImage, prefix, 13);
    b.pages = 0x0E14;
    mark(b.originalTitle, prefix, 15);
    mark(b.editor, prefix, 16);
    mark(b.seriesName, prefix, 17);
    mark(b.coverAuthor, prefix, 18);
    mark(b.illustrator, prefix, 19);
    mark(b.originalPublisher, prefix, 20);
    mark(b.placeOfPublication, prefix, 21);
    mark(b.shelfMark, prefix, 22);
    mark(b.accessionNumber, prefix, 23);
    mark(b.binding, prefix, 24);
    b.copies = copies;
    return b;
}

struct Field {
    int offset;
    int width;
    int item; // -1 for an integer, whose bytes are given instead
    QByteArray integer = {};
};

// The book record as the base files hold it.
const QList<Field> &bookFields()
{
    static const QList<Field> fields{
        {0, 50, 0},      {50, 30, 1},     {80, 30, 2},     {110, 50, 3},    {160, 15, 4},
        {175, 4, 5},     {179, 2, -1, QByteArray("\x06\x0A", 2)},            {181, 15, 7},
        {196, 4, 8},     {200, 30, 9},    {230, 50, 10},   {280, 30, 11},   {310, 1024, 12},
        {1334, 256, 13}, {1590, 2, -1, QByteArray("\x14\x0E", 2)},           {1592, 50, 15},
        {1642, 30, 16},  {1672, 30, 17},  {1702, 30, 18},  {1732, 30, 19},  {1762, 30, 20},
        {1792, 35, 21},  {1827, 15, 22},  {1842, 6, 23},   {1848, 15, 24},
    };
    return fields;
}

} // namespace

class TestRecordLayout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bookFieldsAtTheirOffsets();
    void writerFieldsAtTheirOffsets();

};

void TestRecordLayout::bookFieldsAtTheirOffsets()
{
    QTemporaryDir dir;
    BaseState base;
    base.folder = dir.path() + u'/';
    base.books.append(markedBook('i', Cp1250::encode(u"i25-výtisky")));
    base.books.append(markedBook('j', {}));
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
    const QByteArray bytes = TestSupport::readAll(base.folder + BaseFiles::BookFile);

    QCOMPARE(bookFields().size(), 25); // items 0–24; the copies follow the length
    for (const Field &field : bookFields()) {
        const QByteArray expected = field.item < 0 ? field.integer : marker('i', field.item, field.width);
        QVERIFY2(bytes.mid(field.offset, field.width) == expected,
                 qPrintable(QStringLiteral("field at %1: %2").arg(field.offset)
                                .arg(QString::fromLatin1(bytes.mid(field.offset, 8)))));
    }
    // The copies: a 16-bit length, then the text without padding or end mark.
    QCOMPARE(bytes.mid(1863, 2), QByteArray("\x0B\x00", 2));
    QCOMPARE(bytes.mid(1865, 11), QByteArray("i25-v\xFDtisky"));
    // The second record starts right after the first one's copies.
    QCOMPARE(bytes.size(), 1876 + 1865);
    QCOMPARE(bytes.mid(1876, 50), marker('j', 0, 50));
    QCOMPARE(bytes.mid(1876 + 1848, 15), marker('j', 24, 15));
    QCOMPARE(bytes.mid(1876 + 1863, 2), QByteArray("\0\0", 2));

    // The reader finds every field where the writer put it.
    QByteArray file = bytes;
    QBuffer in(&file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    RecordArray<BookRecord> loaded;
    QVERIFY(readBookFile(in, loaded).ok);
    QCOMPARE(loaded.upperBound(), 2);
    QCOMPARE(loaded[0], base.books[0]);
    QCOMPARE(loaded[1], base.books[1]);
}

void TestRecordLayout::writerFieldsAtTheirOffsets()
{
    QTemporaryDir dir;
    BaseState base;
    base.folder = dir.path() + u'/';
    WriterRecord w;
    mark(w.name, 'w', 0);
    mark(w.lifeDates, 'w', 1);
    mark(w.note, 'w', 2);
    for (int k = 0; k < 101; ++k)
        SetFixed(w.books[std::size_t(k)], QStringLiteral("t%1").arg(k, 3, 10, QLatin1Char('0')));
    mark(w.photo, 'w', 3);
    base.writers.append(w);
    QVERIFY(!BaseLoader::saveRecordFiles(base).failed());
    const QByteArray bytes = TestSupport::readAll(base.folder + BaseFiles::WriterFile);

    QCOMPARE(bytes.size(), 6390);
    QCOMPARE(bytes.mid(0, 30), marker('w', 0, 30));
    QCOMPARE(bytes.mid(30, 30), marker('w', 1, 30));
    QCOMPARE(bytes.mid(60, 1024), marker('w', 2, 1024));
    QCOMPARE(bytes.mid(1084, 50), QByteArray("t000").leftJustified(50, ' '));
    QCOMPARE(bytes.mid(1134, 50), QByteArray("t001").leftJustified(50, ' '));
    QCOMPARE(bytes.mid(6084, 50), QByteArray("t100").leftJustified(50, ' '));
    for (int k = 0; k < 101; ++k)
        QCOMPARE(bytes.mid(1084 + 50 * k, 50), ('t' + QByteArray::number(k).rightJustified(3, '0')).leftJustified(50, ' '));
    QCOMPARE(bytes.mid(6134, 256), marker('w', 3, 256));
}

QTEST_GUILESS_MAIN(TestRecordLayout)
#include "test_recordlayout.moc"
