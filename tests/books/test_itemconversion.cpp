/*
 * Checks how ItemConversion moves book items between typed text, the fixed byte fields of a
 * BookRecord and the text shown back. Each test writes through store or storePart, then reads back
 * through textItemBytes, shown or shownPart. Data rows pair one input with the field bytes and the
 * display text it must give, so padding, cutting and clamping are traced case by case. Rating,
 * cleanText and the built-in lists are checked on their own.
 */
#include "core/items/ItemConversion.h"

#include "core/items/ItemNames.h"
#include "core/storage/PartNumber.h"

#include <QTest>

using namespace ItemConversion;

class TestItemConversion final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textItemsRoundTrip_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        // A null QByteArray here marks a numeric item, whose bytes are not compared.
        QTest::addColumn<QByteArray>("field");  // the record's bytes afterwards
        QTest::addColumn<QString>("shownBack");

        // Seven characters stored one byte each plus 43 blanks fill 50 bytes, and shown drops the
        // trailing padding.
        QTest::newRow("title padded") << int(Item::Title) << QStringLiteral("Babička")
                                      << (QByteArray("Babi\xe8ka") + QByteArray(43, ' ')) << QStringLiteral("Babička");
        // The year field holds four bytes, so the fifth digit of "19845" is lost.
        QTest::newRow("year cut") << int(Item::Year) << QStringLiteral("19845") << QByteArray("1984")
                                  << QStringLiteral("1984");
        // Only trailing blanks are padding: the two leading blanks survive into the bytes and the
        // display.
        QTest::newRow("leading blanks stay") << int(Item::Isbn) << QStringLiteral("  80-1")
                                             << QByteArray("  80-1         ") << QStringLiteral("  80-1");
        QTest::newRow("translator") << int(Item::Translator) << QStringLiteral("Jan Zábrana")
                                    << (QByteArray("Jan Z\xe1" "brana") + QByteArray(39, ' ')) << QStringLiteral("Jan Zábrana");
        // The stored bytes keep the typed trailing blank unpadded, yet shown trims it.
        QTest::newRow("copies any length") << int(Item::Copies) << QStringLiteral("2 ks ") << QByteArray("2 ks ")
                                           << QStringLiteral("2 ks");
        QTest::newRow("pages") << int(Item::Pages) << QStringLiteral("250 stran") << QByteArray()
                               << QStringLiteral("250");
        // Pages clamp to the qint16 range: 99999 shows as 32767 and -40000 as -32768.
        QTest::newRow("pages clamped") << int(Item::Pages) << QStringLiteral("99999") << QByteArray()
                                       << QStringLiteral("32767");
        QTest::newRow("pages negative") << int(Item::Pages) << QStringLiteral("-40000") << QByteArray()
                                        << QStringLiteral("-32768");
        // Text with no leading number stores 0, as an empty entry does.
        QTest::newRow("pages without number") << int(Item::Pages) << QStringLiteral("asi sto") << QByteArray()
                                              << QStringLiteral("0");
        QTest::newRow("pages empty") << int(Item::Pages) << QString() << QByteArray() << QStringLiteral("0");
    }

    void textItemsRoundTrip()
    {
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(QByteArray, field);
        QFETCH(QString, shownBack);

        BookRecord book;
        // A nonzero start means a "0" result proves that store overwrote pages rather than leaving
        // them alone.
        book.pages = 12;
        store(book, item, typed);
        if (!field.isNull())
            QCOMPARE(textItemBytes(book, item).toByteArray(), field);
        QCOMPARE(shown(book, item), shownBack);
    }

    // A default record shows every text item empty; pages, being a number, shows "0".
    void neverAssignedFieldsShowEmpty()
    {
        const BookRecord book;
        for (int item = 0; item < Item::Count; ++item) {
            if (item == Item::Pages)
                QCOMPARE(shown(book, item), QStringLiteral("0"));
            else
                QVERIFY2(shown(book, item).isEmpty(), qPrintable(ItemNames()[item]));
        }
    }

    void rating()
    {
        int row = 99;
        // Rating 0 is accepted and maps to row -1, no entry; 1 to 9 map to rows 0 to 8, and values
        // outside 0 to 9 are rejected.
        QVERIFY(ratingRow(0, &row));
        QCOMPARE(row, -1);
        QVERIFY(ratingRow(9, &row));
        QCOMPARE(row, 8);
        QVERIFY(!ratingRow(10, &row));
        QVERIFY(!ratingRow(-1, &row));
        QCOMPARE(ratingEntries().size(), 9);
        // Entries are right-aligned to two characters, and ratingFromEntry reads the blank-led
        // text back.
        QCOMPARE(ratingEntries().at(6), QStringLiteral(" 7"));
        QCOMPARE(ratingFromEntry(QStringLiteral(" 7")), qint16(7));
    }

    void partNumber_data()
    {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("shownVolume");
        QTest::addColumn<QString>("shownCount");

        // The part field holds two bytes per number, each left-aligned and blank-padded, so 3 of 5
        // becomes "3 5 ".
        QTest::newRow("3 of 5") << QStringLiteral("3") << QStringLiteral("5") << QByteArray("3 5 ") << "3" << "5";
        QTest::newRow("12 of 20") << QStringLiteral("12") << QStringLiteral("20") << QByteArray("1220") << "12" << "20";
        // A volume of three digits is cut to its first two, giving "12".
        QTest::newRow("123 of 5") << QStringLiteral("123") << QStringLiteral("5") << QByteArray("125 ") << "12" << "5";
        QTest::newRow("1 of 12") << QStringLiteral("1") << QStringLiteral("12") << QByteArray("1 12") << "1" << "12";
        // Text without digits stores "0" in each half; leading blanks and trailing letters around
        // a number are skipped.
        QTest::newRow("no numbers") << QStringLiteral("díl") << QString() << QByteArray("0 0 ") << "0" << "0";
        QTest::newRow("blanks and letters") << QStringLiteral(" 4.") << QStringLiteral("7 dílů") << QByteArray("4 7 ")
                                            << "4" << "7";
    }

    void partNumber()
    {
        QFETCH(QString, volume);
        QFETCH(QString, count);
        QFETCH(QByteArray, field);
        QFETCH(QString, shownVolume);
        QFETCH(QString, shownCount);

        BookRecord book;
        storePart(book, volume, count);
        // Only the four bytes of the part field are compared.
        QCOMPARE(QByteArray(book.part.bytes.data(), 4), field);
        const PartTexts part = shownPart(book);
        QCOMPARE(part.volume, shownVolume);
        QCOMPARE(part.count, shownCount);
    }

    void newAndUnsetPartNumbers()
    {
        BookRecord book;
        QCOMPARE(shownPart(book).volume, QStringLiteral("0"));
        QCOMPARE(shownPart(book).count, QStringLiteral("0"));
        // Stored zero-padded halves "01" show without the leading zero.
        SetFixed(book.part, u"0101");
        QCOMPARE(shownPart(book).volume, QStringLiteral("1"));
        QCOMPARE(shownPart(book).count, QStringLiteral("1"));
    }

    void cleanTexts()
    {
        // Trailing blanks go, leading blanks stay.
        QCOMPARE(cleanText(QStringLiteral("  Titul  ")), QStringLiteral("  Titul"));
    }

    void builtInLists()
    {
        QCOMPARE(builtInGenres().size(), 71);
        QCOMPARE(builtInGenres().first(), QStringLiteral("- - Jiné / Ostatní - -"));
        QCOMPARE(builtInGenres().last(), QStringLiteral("Zpěvník"));
        // Still in the order of the box.
        QCOMPARE(builtInGenres().indexOf(QStringLiteral("Erotické")),
                 builtInGenres().indexOf(QStringLiteral("Encyklopedie")) + 1);
        QCOMPARE(builtInLanguages().size(), 20);
    }
};

// The tests need no GUI, so a GUI-less application drives them.
QTEST_GUILESS_MAIN(TestItemConversion)
#include "test_itemconversion.moc"
