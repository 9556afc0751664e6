/*
 * Tests RememberedLists, which keeps the lists of earlier entries behind a fixed set of named
 * boxes and loads and saves them as a sectioned text file. In that file a "[name]" line starts the
 * section of the box with that name, and the lines after it are its entries. loaded() encodes
 * UTF-8 text as CP1250 and loads it over a given set of lists, so a test can see which boxes a
 * file replaces and which it leaves alone.
 */
#include "core/storage/Cp1250.h"
#include "core/storage/RememberedLists.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The lists are taken by value, so a caller's prepared "before" state is loaded into a copy and
// stays untouched.
RememberedLists loaded(const QByteArray &text, RememberedLists lists = {})
{
    QByteArray bytes = Cp1250::encode(QString::fromUtf8(text));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    lists.load(buffer);
    return lists;
}

// Box indexes are looked up by name, so the tests do not depend on the position of each box.
const int Edice = RememberedLists::indexOfName(u"txtEdice");
const int Vazba = RememberedLists::indexOfName(u"txtDruhVazby");

} // namespace

// The remembered drop-down lists and their file "memoar.svd".
class TestMemo final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The save writes boxes in this order, as roundTrip's check on the start of the file confirms
    // for the first two.
    void declarationOrder();
    void oneSectionFillsOneBox();
    void unknownAndForeignSectionsSkipped();
    void bracketLineEndsSection();
    void emptySectionClearsBox();
    void lastOccurrenceWins();
    void roundTrip();
    void rememberIgnoresCase();
};

void TestMemo::declarationOrder()
{
    QStringList names;
    for (const auto &box : RememberedLists::boxes())
        names << QString::fromUtf16(box.name);
    QCOMPARE(names.join(u','), QStringLiteral("txtDruhVazby,txtMistoVydani,txtPuvodniVydavatel,txtAutorIlustraci,"
                                              "txtAutorObalky,txtNazevRady,txtVydavatelstvi,txtEdice,txtPrekladatel"));
}

void TestMemo::oneSectionFillsOneBox()
{
    RememberedLists before;
    before.list(Vazba) << QStringLiteral("vázaná");
    // Only the box named by a section is replaced; Vazba keeps its earlier entry.
    const RememberedLists lists = loaded("[txtEdice]\r\nKlub čtenářů\r\nSpirála\r\n", before);
    QCOMPARE(lists.list(Edice), (QStringList{QStringLiteral("Klub čtenářů"), QStringLiteral("Spirála")}));
    QCOMPARE(lists.list(Vazba), QStringList{QStringLiteral("vázaná")});
}

void TestMemo::unknownAndForeignSectionsSkipped()
{
    // "[cmbZanr]" and "[txtNeni]" name no box, so their lines reach no list; only Edice is filled.
    const RememberedLists lists = loaded("[cmbZanr]\r\nRomán\r\n[txtNeni]\r\nx\r\n[txtEdice]\r\nA\r\n");
    QCOMPARE(lists.list(Edice), QStringList{QStringLiteral("A")});
    for (int i = 0; i < RememberedLists::Count; ++i)
        QVERIFY(i == Edice || lists.list(i).isEmpty());
}

void TestMemo::bracketLineEndsSection()
{
    // "[nic" has no closing bracket yet still ends the Edice section, and "B" goes nowhere.
    const RememberedLists lists = loaded("[txtEdice]\r\nA\r\n[nic\r\nB\r\n");
    QCOMPARE(lists.list(Edice), QStringList{QStringLiteral("A")});
}

void TestMemo::emptySectionClearsBox()
{
    RememberedLists before;
    before.list(Edice) << QStringLiteral("stará");
    // An empty section empties its box. An empty line inside a section is kept as an empty entry,
    // so Vazba gets two entries.
    const RememberedLists lists = loaded("[txtEdice]\r\n[txtDruhVazby]\r\n\r\nbrož\r\n", before);
    QVERIFY(lists.list(Edice).isEmpty());
    QCOMPARE(lists.list(Vazba), (QStringList{QString(), QStringLiteral("brož")}));
}

void TestMemo::lastOccurrenceWins()
{
    const RememberedLists lists = loaded("[txtEdice]\r\nA\r\n[txtEdice]\r\nB\r\n");
    QCOMPARE(lists.list(Edice), QStringList{QStringLiteral("B")});
}

void TestMemo::roundTrip()
{
    RememberedLists lists;
    // Box i gets i entries, so box 0 is saved as a bare header and box 1 holds the single entry
    // "Položka č. 1 – 0".
    for (int i = 0; i < RememberedLists::Count; ++i)
        for (int k = 0; k < i; ++k)
            lists.list(i) << QStringLiteral("Položka č. %1 – %2").arg(i).arg(k);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("memoar.svd"));
    QVERIFY(lists.saveFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected start follows the declaration order: the empty first box's header, then the
    // second box's header and the beginning of its one entry as written bytes.
    QVERIFY(file.readAll().startsWith("[txtDruhVazby]\r\n[txtMistoVydani]\r\nPolo\x9eka"));
    RememberedLists back;
    QVERIFY(back.loadFile(path));
    QCOMPARE(back, lists);
}

void TestMemo::rememberIgnoresCase()
{
    RememberedLists lists;
    // remember returns true only when it adds; a text differing only in letter case is refused,
    // leaving two entries.
    QVERIFY(lists.remember(Edice, QStringLiteral("Čtení")));
    QVERIFY(!lists.remember(Edice, QStringLiteral("čTENÍ")));
    QVERIFY(lists.remember(Edice, QStringLiteral("Jiná")));
    QCOMPARE(lists.list(Edice).size(), 2);
}

QTEST_GUILESS_MAIN(TestMemo)
#include "test_memo.moc"
