// The tables below are written with plain string literals.
#undef QT_NO_CAST_FROM_ASCII
#include "core/import/AuthorName.h"
#include "core/import/DuplicateRule.h"
#include "core/import/ImportFormat.h"
#include "core/items/ItemConversion.h"
#include "core/items/ItemNames.h"
#include "core/storage/Records.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The volume goes through storePart with the same second value "3" for every book, so two books
// can differ in that volume alone.
BookRecord book(const QString &title, const QString &author, const QString &isbn = {}, const QString &volume = {})
{
    BookRecord record;
    ItemConversion::store(record, Item::Title, title);
    ItemConversion::store(record, Item::Author, author);
    ItemConversion::store(record, Item::Isbn, isbn);
    if (!volume.isEmpty())
        ItemConversion::storePart(record, volume, QStringLiteral("3"));
    return record;
}

} // namespace

class TestDuplicateRule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void authorsSurnameFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        // Each row expects the last word moved in front of the rest. A comma form keeps its order
        // without the comma, surplus blanks collapse, and a lone word or a trailing comma leaves
        // just the name.
        QTest::newRow("given first") << "Božena Němcová" << "Němcová Božena";
        QTest::newRow("comma form") << "Němcová, Božena" << "Němcová Božena";
        QTest::newRow("two given names") << "Johann Wolfgang Goethe" << "Goethe Johann Wolfgang";
        QTest::newRow("one word") << "Homér" << "Homér";
        QTest::newRow("blanks") << "  Karel   Čapek " << "Čapek Karel";
        QTest::newRow("comma without given") << "Anonym," << "Anonym";
    }
    void authorsSurnameFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QCOMPARE(AuthorName::surnameFirst(name), stored);
    }

    void duplicates_data()
    {
        QTest::addColumn<QStringList>("first");  // title, author, isbn, volume
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<bool>("duplicate");
        // Matching ISBN-10 and ISBN-13 forms count as one book even when title and author differ.
        QTest::newRow("isbn 10 and 13") << QStringList{u"A"_s, u"X"_s, u"0-451-52653-8"_s}
                                        << QStringList{u"B"_s, u"Y"_s, u"9780451526533"_s} << true;
        // Two different ISBNs keep books apart even when title and author agree.
        QTest::newRow("different isbn, same title") << QStringList{u"Babička"_s, u"Němcová Božena"_s, u"0451526538"_s}
                                                    << QStringList{u"Babička"_s, u"Němcová Božena"_s, u"9780306406157"_s} << false;
        QTest::newRow("folded title") << QStringList{u"Babička, aneb…"_s, u"Němcová Božena"_s}
                                      << QStringList{u"BABICKA  aneb"_s, u"nemcova bozena"_s} << true;
        // A missing ISBN on one side does not prevent a match on title and author.
        QTest::newRow("no isbn matches a book with one") << QStringList{u"Válka s mloky"_s, u"Čapek Karel"_s, u"0451526538"_s}
                                                         << QStringList{u"Válka s mloky"_s, u"Čapek Karel"_s} << true;
        // Same title and author but different volumes are different books.
        QTest::newRow("other part") << QStringList{u"Sága"_s, u"Autor A"_s, u""_s, u"1"_s}
                                    << QStringList{u"Sága"_s, u"Autor A"_s, u""_s, u"2"_s} << false;
        QTest::newRow("other author") << QStringList{u"Sága"_s, u"Autor A"_s} << QStringList{u"Sága"_s, u"Autor B"_s} << false;
        QTest::newRow("no title never matches") << QStringList{u""_s, u"Autor A"_s} << QStringList{u""_s, u"Autor A"_s} << false;
    }
    void duplicates()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(bool, duplicate);
        // Rows give two or three columns, and resizing pads them with empty strings so indexes 0
        // to 3 are valid for every row.
        first.resize(4);
        second.resize(4);
        DuplicateIndex index;
        // The first book is indexed under the id 7. match returns that id for a duplicate and -1
        // otherwise.
        index.add(DuplicateRule::identity(book(first[0], first[1], first[2], first[3])), 7);
        QCOMPARE(index.match(DuplicateRule::identity(book(second[0], second[1], second[2], second[3]))),
                 duplicate ? 7 : -1);
    }

    void formatsByContent_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("format");
        // The format is decided by content alone, since only bytes are passed. An archive head and
        // XML with that doctype are both expected to give the same format.
        QTest::newRow("zip") << QByteArray("PK\x03\x04rest", 8) << int(ImportFormat::Tellico);
        QTest::newRow("tellico xml") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico>\n<tellico>")
                                     << int(ImportFormat::Tellico);
        QTest::newRow("marcxml") << QByteArray("<?xml version=\"1.0\"?><collection xmlns=\"http://www.loc.gov/MARC21/slim\">")
                                 << int(ImportFormat::Marc);
        QTest::newRow("iso 2709") << QByteArray("00714cam a2200205 a 4500001001300000") << int(ImportFormat::Marc);
        QTest::newRow("csv") << QByteArray("Title,Author\nBabička,Němcová\n") << int(ImportFormat::Csv);
        // Leading digits alone do not make the record format, and a semicolon-separated line still
        // reads as CSV.
        QTest::newRow("csv starting with digits") << QByteArray("12345;Kniha;Autor\n") << int(ImportFormat::Csv);
    }
    void formatsByContent()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, format);
        // Formats are compared as ints because the QTest column holds an int.
        QCOMPARE(int(ImportFormats::recognise(head)), format);
    }
};

QTEST_GUILESS_MAIN(TestDuplicateRule)
#include "test_duplicaterule.moc"
