/*
 * Tests the text helpers behind the record fields: fixed-width fields, numbers read from and
 * written as text, the packed part number, code page 1250 conversion with accent composing and
 * lower-casing, Czech plural forms, item names, the deletion mark, the spare element of
 * RecordArray, and how a note is converted and limited between the edit box and the record. Most
 * tests feed data rows and compare with hand-written results.
 */
#include "core/items/ItemNames.h"
#include "core/storage/Cp1250.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/FixedText.h"
#include "core/storage/NoteText.h"
#include "core/storage/Numbers.h"
#include "core/storage/PartNumber.h"
#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Fixed-width text, numbers in text, the part field and the code page.
class TestText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanFixed_data();
    void cleanFixed();
    void setFixed_data();
    void setFixed();
    void leadingNumber_data();
    void leadingNumber();
    void numberText();
    void partNumber_data();
    void partNumber();
    void everyByteSurvivesUnicode();
    void encodeComposesFirst_data();
    void encodeComposesFirst();
    void czechLowerCase();
    void czechPlural_data();
    void czechPlural();
    void itemNames();
    void deletedMarkIsExact();
    void spareElementConvention();

    // What a note box cuts from an insertion that would not fit the record.
    void noteLineBreaks_data();
    void noteLineBreaks();
    void noteInsertionExcess_data();
    void noteInsertionExcess();
};

void TestText::cleanFixed_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("clean");
    // NULs are dropped wherever they are and trailing blanks trimmed, so an all-NUL field is
    // empty.
    QTest::newRow("all NULs") << QByteArray(50, '\0') << QString();
    QTest::newRow("inner NUL, trailing blanks") << QByteArray("ab\0c  ", 6) << QStringLiteral("abc");
    QTest::newRow("leading blanks stay") << QByteArray("  x  ") << QStringLiteral("  x");
    QTest::newRow("blank before NULs") << QByteArray("ab \0\0", 5) << QStringLiteral("ab");
    // Bytes are decoded as code page 1250.
    QTest::newRow("cp1250 letters") << QByteArray("\x8a\xe8\xf8") << QStringLiteral("Ščř");
}

void TestText::cleanFixed()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, clean);
    QCOMPARE(CleanFixed(field), clean);
}

void TestText::setFixed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("padded with spaces") << QStringLiteral("ab") << QByteArray("ab  ");
    QTest::newRow("cut to the width") << QStringLiteral("abcdef") << QByteArray("abcd");
    // An empty text fills the field with spaces, not NULs.
    QTest::newRow("empty is all spaces") << QString() << QByteArray("    ");
    QTest::newRow("Czech letters are one byte") << QStringLiteral("Žluť") << QByteArray("\x8elu\x9d");
    // A character with no byte in the code page becomes '?'.
    QTest::newRow("outside the code page") << QStringLiteral("a中") << QByteArray("a?  ");
    // Text pasted from a PDF often carries base letters with combining
    // accents; they are composed before the field is cut to its width.
    QTest::newRow("decomposed letters, composed before the cut")
        << QString::fromUtf16(u"Z\u030Clut\u030Cou\u030Cky\u0301") << QByteArray("\x8elu\x9d");
}

void TestText::setFixed()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    FixedText<4> field;
    SetFixed(field, text);
    // view() gives the stored bytes, padding included.
    QCOMPARE(QByteArray(field.view().data(), 4), stored);

    FixedText<50> title;
    // 60 characters are cut to the 50-byte title width.
    SetFixed(title, QString(60, u'x'));
    QCOMPARE(CleanFixed(title), QString(50, u'x'));
}

void TestText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("blank then digit") << QStringLiteral(" 3") << 3.0;
    QTest::newRow("digits then letters") << QStringLiteral("12ab") << 12.0;
    // Blanks before and inside the number are skipped: " 1 2\t3" reads as 123.
    QTest::newRow("blanks inside") << QStringLiteral(" 1 2\t3") << 123.0;
    QTest::newRow("negative") << QStringLiteral("-2") << -2.0;
    QTest::newRow("decimal point") << QStringLiteral("1.3") << 1.3;
    // Only one decimal point is taken; reading stops at the second.
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("exponent") << QStringLiteral("2e3x") << 2000.0;
    // An 'e' with no digits after it is ignored, leaving 7.
    QTest::newRow("exponent without digits") << QStringLiteral("7e") << 7.0;
    // A NUL ends the number, so an all-NUL field reads as 0.
    QTest::newRow("NULs stop reading") << QString(3, QChar(0)) << 0.0;
    QTest::newRow("item line") << QStringLiteral(" 25 ") << 25.0;
}

void TestText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(LeadingNumber(text), value);
}

void TestText::numberText()
{
    QCOMPARE(NumberText(3), QStringLiteral("3"));
    QCOMPARE(NumberText(-2), QStringLiteral("-2"));
    QCOMPARE(NumberText(0), QStringLiteral("0"));
    QCOMPARE(NumberText(12.0), QStringLiteral("12"));
    // The decimal separator follows the default locale; it is set back to C so later tests see a
    // point.
    QLocale::setDefault(QLocale(QLocale::Czech));
    QCOMPARE(NumberText(2.5), QStringLiteral("2,5"));
    QLocale::setDefault(QLocale::c());
    // Out-of-range values clamp to the qint16 limits instead of wrapping.
    QCOMPARE(LeadingNumber16(QStringLiteral("99999")), qint16(32767));
    QCOMPARE(LeadingNumber16(QStringLiteral("-99999")), qint16(-32768));
}

void TestText::partNumber_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("readVolume");
    QTest::addColumn<int>("readCount");
    QTest::newRow("3 of 5") << 3 << 5 << QByteArray("3 5 ") << 3 << 5;
    QTest::newRow("12 of 20") << 12 << 20 << QByteArray("1220") << 12 << 20;
    // Each number gets two characters, so volume 123 keeps 12 and reads back as 12.
    QTest::newRow("123 keeps two digits") << 123 << 5 << QByteArray("125 ") << 12 << 5;
    QTest::newRow("new book") << 1 << 1 << QByteArray("1 1 ") << 1 << 1;
}

void TestText::partNumber()
{
    QFETCH(int, volume);
    QFETCH(int, count);
    QFETCH(QByteArray, stored);
    QFETCH(int, readVolume);
    QFETCH(int, readCount);
    const FixedText<4> field = EncodePart(volume, count);
    QCOMPARE(QByteArray(field.view().data(), 4), stored);
    const PartNumber part = DecodePart(field);
    QCOMPARE(part.volume, readVolume);
    QCOMPARE(part.count, readCount);

    FixedText<4> fresh;
    // Leading zeros are accepted: "0101" reads as volume 1 of 1.
    std::memcpy(fresh.bytes.data(), "0101", 4);
    QCOMPARE(DecodePart(fresh).volume, 1);
    QCOMPARE(DecodePart(fresh).count, 1);
}

void TestText::everyByteSurvivesUnicode()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = Cp1250::decode(all);
    QCOMPARE(Cp1250::encode(text), all);
    // 256 distinct characters from 256 bytes, encoding back to the same bytes, make the mapping
    // one-to-one.
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    QCOMPARE(Cp1250::toUnicode(0x80), QChar(0x20AC));
}

void TestText::encodeComposesFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::newRow("c + caron") << QString::fromUtf16(u"c\u030C") << QByteArray("\xe8");
    QTest::newRow("capitals") << QString::fromUtf16(u"C\u030CR\u030C") << QByteArray("\xc8\xd8");
    QTest::newRow("ring and acute") << QString::fromUtf16(u"u\u030Ae\u0301") << QByteArray("\xf9\xe9");
    QTest::newRow("mixed with composed") << QString::fromUtf16(u"\u010De\u030Cs") << QByteArray("\xe8\xecs");
    // A combining mark with no composed partner is encoded as '?' after its base letter.
    QTest::newRow("no composed form keeps the mark as '?'") << QString::fromUtf16(u"x\u030C") << QByteArray("x?");
    QTest::newRow("composed text unchanged") << QStringLiteral("Příliš") << QByteArray("P\xf8\xedli\x9a");
}

void TestText::encodeComposesFirst()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QCOMPARE(Cp1250::encode(text), stored);
    // Decoded bytes are already composed, so NFC normalisation leaves them unchanged.
    QCOMPARE(Cp1250::decode(stored).normalized(QString::NormalizationForm_C), Cp1250::decode(stored));
}

void TestText::czechLowerCase()
{
    const QString upper = QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽABCĽĹŔ");
    const QString lower = QStringLiteral("áčďéěíňóřšťúůýžabcľĺŕ");
    // toLower works on code page bytes and covers Slovak capitals such as Ľ, Ĺ and Ŕ as well.
    QCOMPARE(Cp1250::toLower(Cp1250::encode(upper)), Cp1250::encode(lower));
    QCOMPARE(Cp1250::toLower(Cp1250::encode(lower)), Cp1250::encode(lower));
    QCOMPARE(Cp1250::toLower('1'), '1');
}

void TestText::czechPlural_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("hidden");
    QTest::newRow("0") << 0 << u"0 položek"_s << u"schováno"_s;
    // Exactly 1 takes the singular and 2 to 4 the second form; the rows show every other count
    // taking the third.
    QTest::newRow("1") << 1 << u"1 položka"_s << u"schována"_s;
    QTest::newRow("2") << 2 << u"2 položky"_s << u"schovány"_s;
    QTest::newRow("4") << 4 << u"4 položky"_s << u"schovány"_s;
    QTest::newRow("5") << 5 << u"5 položek"_s << u"schováno"_s;
    // The form follows the whole count, not its last digit: 21 and 22 take the third form.
    QTest::newRow("21") << 21 << u"21 položek"_s << u"schováno"_s;
    QTest::newRow("22") << 22 << u"22 položek"_s << u"schováno"_s;
    QTest::newRow("25") << 25 << u"25 položek"_s << u"schováno"_s;
    // -2 takes the same form as 2.
    QTest::newRow("-2") << -2 << u"-2 položky"_s << u"schovány"_s;
}

void TestText::czechPlural()
{
    QFETCH(int, count);
    QFETCH(QString, items);
    QFETCH(QString, hidden);
    QCOMPARE(CzechPlural::counted(count, CzechPlural::Item), items);
    QCOMPARE(CzechPlural::pick(count, CzechPlural::Hidden), hidden);
}

void TestText::itemNames()
{
    const QStringList &names = ItemNames();
    // One name per item, indexed by the Item values; the last is the copies count.
    QCOMPARE(names.size(), 26);
    QCOMPARE(names.first(), QStringLiteral("Jméno knihy"));
    QCOMPARE(names.at(Item::Part), QStringLiteral("Číslo dílu"));
    QCOMPARE(names.at(Item::AccessionNumber), QStringLiteral("Přírůstkové číslo"));
    QCOMPARE(names.last(), QStringLiteral("Počet výtisků"));
}

void TestText::deletedMarkIsExact()
{
    BookRecord book;
    // isDeleted compares the title with the mark exactly, case included.
    SetFixed(book.title, QStringLiteral("##deleted##"));
    QVERIFY(isDeleted(book));
    SetFixed(book.title, QStringLiteral("##Deleted##"));
    QVERIFY(!isDeleted(book));
    WriterRecord writer;
    markDeleted(writer);
    QVERIFY(isDeleted(writer));
}

void TestText::spareElementConvention()
{
    RecordArray<BookRecord> books;
    QCOMPARE(books.upperBound(), 0);
    for (int i = 0; i < 3; ++i) {
        // spare() is the element at upperBound, filled in place; commitSpare returns its index and
        // moves upperBound on by one.
        SetFixed(books.spare().title, QStringLiteral("kniha %1").arg(i));
        QCOMPARE(books.commitSpare(), i);
    }
    QCOMPARE(books.upperBound(), 3);
    // After each commit a fresh default element waits at the upper bound.
    QCOMPARE(books[3], BookRecord());
    markDeleted(books[1]);
    // A deleted record stays in memory, so the next append still goes to index 3.
    QCOMPARE(books.append(BookRecord()), 3);
    QCOMPARE(books.upperBound(), 4);
    QCOMPARE(CleanFixed(books[2].title), QStringLiteral("kniha 2"));
}

void TestText::noteInsertionExcess_data()
{
    QTest::addColumn<QString>("text"); // the box text after the insertion
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("excess");

    // insertionExcess returns how many inserted characters must go for the record length to fit
    // the limit; six fit six.
    QTest::newRow("fits") << QStringLiteral("abcXYZ") << 3 << 3 << 6 << 0;
    QTest::newRow("typed into a full box") << QStringLiteral("abcX") << 3 << 1 << 3 << 1;
    // Six characters against four: the last two inserted go and X stays.
    QTest::newRow("paste keeps its first characters") << QStringLiteral("abXYZc") << 2 << 3 << 4 << 2;
    // A line feed counts two in the record, so "abc\n" is 5 against 4 and the break goes.
    QTest::newRow("line break takes two") << QStringLiteral("abc\n") << 3 << 1 << 4 << 1;
    QTest::newRow("line break fits exactly") << QStringLiteral("ab\n") << 2 << 1 << 4 << 0;
    // "aX\nY" counts 1 + 1 + 2 + 1 = 5 against 2; only a and X fit, so the break and Y are cut.
    QTest::newRow("cut through a line break") << QStringLiteral("aX\nY") << 1 << 3 << 2 << 2;
    // The emoji is two UTF-16 units; cutting one would split the pair, so both go.
    QTest::newRow("a surrogate pair is never split")
        << QStringLiteral("ab") + QString::fromUcs4(U"\U0001F600") << 2 << 2 << 3 << 2;
    // The text was over the limit before the insertion, yet only the inserted character is cut.
    QTest::newRow("only the insertion is cut") << QStringLiteral("abcdefX") << 6 << 1 << 3 << 1;
}

void TestText::noteInsertionExcess()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, added);
    QFETCH(int, limit);
    QFETCH(int, excess);
    // Four letters and two line feeds counted as two each make 8.
    QCOMPARE(NoteText::recordLength(QStringLiteral("ab\ncd\n")), 8);
    QCOMPARE(NoteText::insertionExcess(text, position, added, limit), excess);
}

// The record keeps a note's line breaks as CR LF, the box as line feeds.
void TestText::noteLineBreaks_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("storedAgain");
    // CR LF, a lone CR and a lone LF each become one line feed in the box and CR LF in the record.
    QTest::newRow("every kind of break") << QStringLiteral("a\r\nb\rc\nd") << QStringLiteral("a\nb\nc\nd")
                                         << QStringLiteral("a\r\nb\r\nc\r\nd");
    QTest::newRow("trailing break") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n")
                                    << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("no break") << QStringLiteral("ab") << QStringLiteral("ab") << QStringLiteral("ab");
}

void TestText::noteLineBreaks()
{
    QFETCH(QString, record);
    QFETCH(QString, box);
    QFETCH(QString, storedAgain);
    QCOMPARE(NoteText::noteForBox(record), box);
    QCOMPARE(NoteText::noteForRecord(box), storedAgain);
    // A box text that already holds CR LF is not doubled.
    QCOMPARE(NoteText::noteForRecord(QStringLiteral("a\nb\r\nc")), QStringLiteral("a\r\nb\r\nc"));
}

QTEST_GUILESS_MAIN(TestText)
#include "test_text.moc"
