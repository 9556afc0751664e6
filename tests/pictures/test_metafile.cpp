/*
 * Tests the DIB decoder and the EMF and WMF renderer with files built byte by byte by EmfBuilder,
 * WmfBuilder and Le, then rendered by MetafileReader::render and checked by sampling pixels. Most
 * tests come in pairs: a _data slot adds named rows to columns and the slot of the same name
 * fetches each row and checks it. The rows cover bitmap encodings and the records that draw them,
 * raster operations and blending, shapes, paths, regions and gradients, mapping modes and
 * transforms, the device context's saved state and object slots, and text in several character
 * sets. The last groups feed truncated, foreign and malformed input and tighter limits, expecting
 * a null image or a picture that still shows what could be drawn.
 */
#include "core/pictures/DibDecoder.h"
#include "core/pictures/MetafileReader.h"

#include "test_metafile_builders.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QtTest>

using namespace MetafileFixtures;

namespace {

// Colours are written as 0xAARRGGBB with full alpha, so they compare equal to pixels read back
// from RGB32 images.
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Green = 0xFF00FF00;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Yellow = 0xFFFFFF00;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

// Comparing as QColor makes a failing QCOMPARE print readable channel values.
QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// The colour at a fraction of the picture's width and height.
QColor pixelAt(const QImage &image, qreal fx, qreal fy)
{
    // For example, 0.25 of a 192-pixel width gives x = 48, the middle of the left quarter.
    return pixel(image, int(image.width() * fx), int(image.height() * fy));
}

// Red on the left half, blue on the right half of a 192 × 96 picture.
EmfBuilder twoHalvesEmf()
{
    // Brushes take slots 1 and 2; the missing pen keeps the halves free of outlines, so each half
    // is exactly one colour.
    EmfBuilder emf(QSize(192, 96));
    emf.noPen().createBrush(1, Red).select(1).rectangle(QRect(0, 0, 96, 96));
    emf.createBrush(2, Blue).select(2).rectangle(QRect(96, 0, 96, 96));
    return emf;
}

WmfBuilder twoHalvesWmf()
{
    // At 96 units to the inch one unit is one pixel, so the picture is 192 × 96. The missing pen
    // takes slot 0, so the two brushes land in slots 1 and 2, the lowest free ones.
    WmfBuilder wmf;
    wmf.placeable(QRect(0, 0, 192, 96), 96).noPen(0);
    wmf.createBrush(Red).select(1).rectangle(QRect(0, 0, 96, 96));
    wmf.createBrush(Blue).select(2).rectangle(QRect(96, 0, 96, 96));
    return wmf;
}

QImage sixColours()
{
    // Eight pixels with six distinct colours, since red and blue repeat; this fits the 4-bit and
    // 8-bit colour tables and both run-length encodings. Pixel i goes to column i % 4 and row i /
    // 4.
    QImage image(4, 2, QImage::Format_RGB32);
    const QRgb colours[] = {Red, Green, Blue, Yellow, White, Black, Red, Blue};
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, colours[i]);
    return image;
}

QImage twoColours()
{
    // An 11-pixel row of one bit is not a whole number of bytes, so the decoder must skip the row
    // padding. The two rows use different patterns (every third pixel and every other pixel), so
    // swapped rows would also fail.
    QImage image(11, 2, QImage::Format_RGB32);
    for (int x = 0; x < 11; ++x) {
        image.setPixel(x, 0, x % 3 == 0 ? White : Black);
        image.setPixel(x, 1, x % 2 == 0 ? White : Black);
    }
    return image;
}

QByteArray quadrantDib()
{
    // A 2 × 2 bitmap of 24 bits whose quadrants are red, green, blue and yellow from top left to
    // bottom right. Each row is 6 bytes padded to 8, which is why the bands below split the bits
    // at 8.
    return packedDib(quadrants(), DibKind::Bpp24);
}

// Two colours in a checker: red, green over green, red.
QImage checker()
{
    // Used for the one-bit palette case, where only two colours fit.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, Red);
    image.setPixel(1, 0, Green);
    image.setPixel(0, 1, Green);
    image.setPixel(1, 1, Red);
    return image;
}

// A logical palette holding the test colours among others.
const QList<QRgb> LogicalPalette = {qRgb(10, 20, 30), Yellow, Blue, qRgb(90, 80, 70), Green, Red, White, Black};

// Compares the three colour channels only; alpha is ignored.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The family fonts without a name resolve to here.
QString installedFamily()
{
    // QFontInfo reports the family the default font resolves to on this machine, so the tests draw
    // with a font that exists.
    return QFontInfo(QFont()).family();
}

// UTF-16 code units of the text, as a wide text record stores them.
QList<quint16> units(const QString &text)
{
    QList<quint16> list;
    for (const QChar ch : text)
        list.append(ch.unicode());
    return list;
}

// Each byte goes through quint8 so bytes from 0x80 up become 128–255 instead of negative values.
QList<quint16> units(const QByteArray &bytes)
{
    QList<quint16> list;
    for (const char c : bytes)
        list.append(quint8(c));
    return list;
}

} // namespace

// Each _data slot fills rows that the slot of the same name fetches by column name.
class TestMetafile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dibEncodings_data();
    void dibEncodings();
    void dibRefusals_data();
    void dibRefusals();
    void bitmapRecords_data();
    void bitmapRecords();
    void rasterOperations_data();
    void rasterOperations();
    void alphaBlend_data();
    void alphaBlend();
    void filledRectangleAndEllipse();
    void drawnAsRecorded_data();
    void drawnAsRecorded();
    void cosmeticPen_data();
    void cosmeticPen();
    void mapping_data();
    void mapping();
    void deviceContext();
    void text_data();
    void text();
    void textAsCharacters_data();
    void textAsCharacters();
    void truncated_data();
    void truncated();
    void unknownRecordsAreSkipped_data();
    void unknownRecordsAreSkipped();
    void notMetafiles_data();
    void notMetafiles();
    void hostileRecords_data();
    void hostileRecords();
    void limits_data();
    void limits();
};

void TestMetafile::dibEncodings_data()
{
    // The kind is stored as int and cast back to DibKind in the test, so no metatype is needed for
    // the enum.
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("bottomUp");

    // Every row except the top-down one expects bottom-up storage.
    QTest::newRow("1 bit") << twoColours() << int(DibKind::Bpp1) << true;
    QTest::newRow("4 bits") << sixColours() << int(DibKind::Bpp4) << true;
    QTest::newRow("8 bits") << sixColours() << int(DibKind::Bpp8) << true;
    QTest::newRow("4-bit runs") << sixColours() << int(DibKind::Rle4) << true;
    QTest::newRow("8-bit runs") << sixColours() << int(DibKind::Rle8) << true;
    QTest::newRow("16 bits 5-5-5") << sixColours() << int(DibKind::Bpp16) << true;
    QTest::newRow("16 bits with masks") << sixColours() << int(DibKind::BitFields16) << true;
    QTest::newRow("24 bits") << sixColours() << int(DibKind::Bpp24) << true;
    QTest::newRow("32 bits") << sixColours() << int(DibKind::Bpp32) << true;
    QTest::newRow("24 bits top-down") << sixColours() << int(DibKind::TopDown24) << false;
    QTest::newRow("old short header") << sixColours() << int(DibKind::Core24) << true;
}

void TestMetafile::dibEncodings()
{
    QFETCH(QImage, picture);
    QFETCH(int, kind);
    QFETCH(bool, bottomUp);

    // Every pixel is compared exactly. This holds for the 16-bit rows only because each channel of
    // the test colours is 0 or 255, the ends of a 5-bit range.
    const DibDecoder::Dib dib = DibDecoder::decodePacked(packedDib(picture, DibKind(kind)), {});
    QVERIFY(!dib.image.isNull());
    QCOMPARE(dib.image.size(), picture.size());
    QCOMPARE(dib.bottomUp, bottomUp);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(pixel(dib.image, x, y), pixel(picture, x, y));
}

void TestMetafile::dibRefusals_data()
{
    QTest::addColumn<QByteArray>("packed");

    // A valid 24-bit DIB that patched() alters one field at a time, so each row has a single
    // fault.
    const QByteArray good = packedDib(sixColours(), DibKind::Bpp24);
    // Writes value little-endian into size bytes at offset in a copy of good. Offsets 0, 4, 14 and
    // 16 are the header size, width, bit count and compression of the DIB header.
    auto patched = [&](int offset, quint32 value, int size = 4) {
        QByteArray bytes = good;
        for (int i = 0; i < size; ++i)
            bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // 40000 × 15000 pixels of 32 bits: 2.4 GB claimed by a few bytes.
    QTest::newRow("2 GB claim") << Le().u32(40).i32(40000).i32(15000).u16(1).u16(32).u32(0).zeros(20).zeros(16).bytes();
    // One byte short of the pixel data is enough to refuse the whole bitmap.
    QTest::newRow("pixels cut short") << good.left(good.size() - 1);
    QTest::newRow("zero width") << patched(4, 0);
    QTest::newRow("negative width") << patched(4, quint32(-4));
    QTest::newRow("unknown bit count") << patched(14, 7, 2);
    QTest::newRow("unknown compression") << patched(16, 9);
    QTest::newRow("top-down runs") << [] {
        QByteArray bytes = packedDib(sixColours(), DibKind::Rle8);
        // Bytes 8 to 11 become 0xFFFFFFFE, a height of −2, which means top-down rows; that
        // ordering is not allowed with run-length compression.
        bytes[8] = char(0xFE); // height -2
        bytes[9] = bytes[10] = bytes[11] = char(0xFF);
        return bytes;
    }();
    // The 40-byte header leaves 20 bytes, room for five table entries of four bytes, while six
    // distinct colours need at least six.
    QTest::newRow("colour table beyond the data") << packedDib(sixColours(), DibKind::Bpp8).left(60);
    // 20 matches no DIB header size, so the decoder cannot know where the header ends.
    QTest::newRow("unknown header size") << patched(0, 20);
}

void TestMetafile::dibRefusals()
{
    QFETCH(QByteArray, packed);
    // Every refusal shows up only as a null image; no partial picture is accepted.
    QVERIFY(DibDecoder::decodePacked(packed, {}).image.isNull());
}

void TestMetafile::bitmapRecords_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QRgb>>("quadrantColours"); // top left, top right, bottom left, bottom right

    const QList<QRgb> whole = {Red, Green, Blue, Yellow};
    const QByteArray dib = quadrantDib();

    // A placeable file of two logical units a side, drawn 192 pixels a side.
    auto wmf = [](quint16 function, const QByteArray &params) {
        return WmfBuilder().placeable(QRect(0, 0, 2, 2), 1).record(function, params).bytes();
    };
    // The raster operation that copies the source unchanged; its name and effect are checked in
    // rasterOperations.
    const quint32 copy = 0x00CC0020;
    // WMF lists each rectangle's values backwards: source height, width, y and x, then the
    // destination's. The field after the raster operation is 0 here and 1 in the palette-index row
    // below.
    QTest::newRow("wmf StretchDIB")
        << wmf(0x0F43, Le().u32(copy).u16(0).i16(2).i16(2).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
        << whole;
    // Same layout as StretchDIB without the colour-usage field.
    QTest::newRow("wmf DIBStretchBlt")
        << wmf(0x0B41, Le().u32(copy).i16(2).i16(2).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
        << whole;
    QTest::newRow("wmf DIBBitBlt") << wmf(0x0940, Le().u32(copy).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
                                   << whole;
    // The fields after the colour usage are the scan count 2 and the start scan 0, so both rows
    // come in one record.
    QTest::newRow("wmf SetDIBitsToDevice")
        << wmf(0x0D33, Le().u16(0).u16(2).u16(0).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
        << whole;
    // One source pixel at (0, 0): the bitmap records count from the bottom
    // row of a bottom-up bitmap, blits from the top.
    QTest::newRow("wmf StretchDIB, source from the bottom")
        << wmf(0x0F43, Le().u32(copy).u16(0).i16(1).i16(1).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
        << QList<QRgb>{Blue, Blue, Blue, Blue};
    // Source (0, 0) is the top row in a blit but the bottom row in StretchDIB, hence red here and
    // blue in the row above.
    QTest::newRow("wmf DIBStretchBlt, source from the top")
        << wmf(0x0B41, Le().u32(copy).i16(1).i16(1).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(dib).bytes())
        << QList<QRgb>{Red, Red, Red, Red};

    // The 2 × 2 logical picture is stretched over 192 × 96 device pixels, so each quadrant is 96 ×
    // 48 pixels.
    auto emf = [](auto draw) {
        EmfBuilder builder(QSize(192, 96));
        builder.logicalSize(2, 2);
        draw(builder);
        return builder.bytes();
    };
    QTest::newRow("emf STRETCHDIBITS")
        << emf([&](EmfBuilder &e) { e.stretchDibits(QRect(0, 0, 2, 2), QRectF(0, 0, 2, 2), dib); }) << whole;
    QTest::newRow("emf BITBLT") << emf([&](EmfBuilder &e) { e.blt(false, QRect(0, 0, 2, 2), QRect(0, 0, 2, 2), dib); })
                                << whole;
    QTest::newRow("emf STRETCHBLT")
        << emf([&](EmfBuilder &e) { e.blt(true, QRect(0, 0, 2, 2), QRect(0, 0, 2, 2), dib); }) << whole;
    QTest::newRow("emf SETDIBITSTODEVICE")
        << emf([&](EmfBuilder &e) { e.setDibitsToDevice(QPoint(0, 0), QRect(0, 0, 2, 2), dib); }) << whole;
    QTest::newRow("emf STRETCHDIBITS, source from the bottom")
        << emf([&](EmfBuilder &e) { e.stretchDibits(QRect(0, 0, 2, 2), QRectF(0, 0, 1, 1), dib); })
        << QList<QRgb>{Blue, Blue, Blue, Blue};
    QTest::newRow("emf STRETCHBLT, source from the top")
        << emf([&](EmfBuilder &e) { e.blt(true, QRect(0, 0, 2, 2), QRect(0, 0, 1, 1), dib); })
        << QList<QRgb>{Red, Red, Red, Red};
    // The second record's bitmap offset 80 is the 8-byte record header plus 72 bytes of fixed
    // fields: ten i32, six u32 and two i32, 18 × 4 bytes.
    QTest::newRow("emf STRETCHDIBITS mirrored") << emf([&](EmfBuilder &e) {
        e.stretchDibits(QRect(0, 0, 2, 2), QRectF(0, 0, 2, 2), dib);
        // Drawn again over itself, its width negative.
        Le le;
        const auto [i, b] = splitDib(dib);
        // The destination x is 2 and the width −2, so the copy runs right to left and mirrors the
        // bitmap horizontally.
        le.i32(0).i32(0).i32(2).i32(2).i32(2).i32(0).i32(0).i32(0).i32(2).i32(2);
        le.u32(80).u32(quint32(i.size())).u32(quint32(80 + i.size())).u32(quint32(b.size()));
        le.u32(0).u32(copy).i32(-2).i32(2).raw(i).raw(b);
        e.record(81, le.bytes());
    }) << QList<QRgb>{Green, Red, Yellow, Blue};
    QTest::newRow("emf 8-bit runs")
        << emf([&](EmfBuilder &e) {
               e.stretchDibits(QRect(0, 0, 2, 2), QRectF(0, 0, 2, 2), packedDib(quadrants(), DibKind::Rle8));
           })
        << whole;

    // A bitmap sent in bands of one row, its bottom row first.
    const auto [quadrantInfo, quadrantBits] = splitDib(dib);
    // Rows are 6 bytes padded to 8 and stored bottom-up, so the first 8 bytes are the blue-yellow
    // row.
    const QByteArray bottomRow = quadrantBits.left(8);
    const QByteArray topRow = quadrantBits.mid(8, 8);
    auto wmfBand = [&](quint16 startScan, const QByteArray &row) {
        return Le().u16(0).u16(1).u16(startScan).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0).raw(quadrantInfo).raw(row).bytes();
    };
    // Each band carries a single row at its own start scan; together they must rebuild the whole
    // bitmap.
    QTest::newRow("wmf SetDIBitsToDevice in bands")
        << WmfBuilder().placeable(QRect(0, 0, 2, 2), 1).record(0x0D33, wmfBand(0, bottomRow)).record(0x0D33, wmfBand(1, topRow)).bytes()
        << whole;
    // The rows arrive in the opposite order to the WMF case, top row first, and must still land in
    // their places.
    QTest::newRow("emf SETDIBITSTODEVICE in bands") << emf([&](EmfBuilder &e) {
        e.setDibitsToDevice(QPoint(0, 0), QRect(0, 0, 2, 2), quadrantInfo, topRow, 1, 1);
        e.setDibitsToDevice(QPoint(0, 0), QRect(0, 0, 2, 2), quadrantInfo, bottomRow, 0, 1);
    }) << whole;

    // Colour tables of indexes into the selected logical palette.
    auto paletteEmf = [&](const QImage &picture, int bpp) {
        return emf([&](EmfBuilder &e) {
            const auto [info, bits] = paletteIndexDib(picture, bpp, LogicalPalette);
            e.createPalette(3, LogicalPalette).selectPalette(3);
            e.stretchDibits(QRect(0, 0, 2, 2), QRect(0, 0, 2, 2), info, bits, 1);
        });
    };
    QTest::newRow("emf palette indexes, 1 bit") << paletteEmf(checker(), 1) << QList<QRgb>{Red, Green, Green, Red};
    QTest::newRow("emf palette indexes, 4 bits") << paletteEmf(quadrants(), 4) << whole;
    QTest::newRow("emf palette indexes, 8 bits") << paletteEmf(quadrants(), 8) << whole;
    QTest::newRow("wmf palette indexes, 8 bits") << [&] {
        const auto [info, bits] = paletteIndexDib(quadrants(), 8, LogicalPalette);
        WmfBuilder wmf;
        // Record 0x0234 takes object 0, the palette just created and the only object in this file.
        wmf.placeable(QRect(0, 0, 2, 2), 1).createPalette(LogicalPalette).record(0x0234, Le().u16(0).bytes());
        // The colour-usage field is 1 here, so the colour table is read as indexes into the
        // selected palette.
        return wmf.record(0x0F43, Le().u32(copy).u16(1).i16(2).i16(2).i16(0).i16(0).i16(2).i16(2).i16(0).i16(0)
                                      .raw(info).raw(bits).bytes())
            .bytes();
    }() << whole;

    // Green is the colour left out: the black below shows through.
    QTest::newRow("emf TRANSPARENTBLT") << emf([&](EmfBuilder &e) {
        // A black background first, so the colour left out shows as black rather than as the
        // picture's white.
        e.noPen().createBrush(1, Black).select(1).rectangle(QRect(0, 0, 2, 2));
        Le le;
        le.i32(0).i32(0).i32(1).i32(1).i32(0).i32(0).i32(2).i32(2).u32(colorRef(Green));
        le.i32(0).i32(0).f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        // The bitmap offset 108 is the 8-byte header plus 100 bytes of fixed fields: eight i32,
        // one colour, two i32, six floats, two u32, four offsets and two i32.
        le.u32(108).u32(quint32(quadrantInfo.size())).u32(quint32(108 + quadrantInfo.size()));
        le.u32(quint32(quadrantBits.size())).i32(2).i32(2).raw(quadrantInfo).raw(quadrantBits);
        e.record(116, le.bytes());
    }) << QList<QRgb>{Red, Black, Blue, Yellow};
}

void TestMetafile::bitmapRecords()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QRgb>, quadrantColours);

    // Sampling at a quarter and three quarters of each side hits the centre of each quadrant
    // whatever the picture's size.
    const QImage image = MetafileReader::render(file);
    QVERIFY(!image.isNull());
    QCOMPARE(pixelAt(image, 0.25, 0.25), QColor(quadrantColours[0]));
    QCOMPARE(pixelAt(image, 0.75, 0.25), QColor(quadrantColours[1]));
    QCOMPARE(pixelAt(image, 0.25, 0.75), QColor(quadrantColours[2]));
    QCOMPARE(pixelAt(image, 0.75, 0.75), QColor(quadrantColours[3]));
}

void TestMetafile::rasterOperations_data()
{
    QTest::addColumn<quint32>("rop");
    QTest::addColumn<bool>("withBitmap");
    QTest::addColumn<QRgb>("expected");

    // A blue bitmap or a green brush over a red picture.
    QTest::newRow("source copy") << 0x00CC0020u << true << Blue;
    // Worked through: blue AND red is black; blue OR red and blue XOR red are magenta, as the two
    // share no bits.
    QTest::newRow("source and") << 0x008800C6u << true << Black;
    QTest::newRow("source or") << 0x00EE0086u << true << qRgb(255, 0, 255);
    QTest::newRow("source xor") << 0x00660046u << true << qRgb(255, 0, 255);
    // NOT blue is yellow. Blue AND NOT red (cyan) is blue. NOT (blue OR red) is green.
    QTest::newRow("not source") << 0x00330008u << true << Yellow;
    QTest::newRow("source and not destination") << 0x00440328u << true << Blue;
    QTest::newRow("neither") << 0x001100A6u << true << Green;
    QTest::newRow("pattern copy") << 0x00F00021u << false << Green;
    QTest::newRow("whiteness") << 0x00FF0062u << false << White;
    QTest::newRow("blackness") << 0x00000042u << false << Black;
    // Rows without a bitmap combine only the green brush and the red picture: pattern copy gives
    // green, NOT red gives cyan.
    QTest::newRow("destination inverted") << 0x00550009u << false << qRgb(0, 255, 255);
    QTest::newRow("destination kept") << 0x00AA0029u << false << Red;
}

void TestMetafile::rasterOperations()
{
    QFETCH(quint32, rop);
    QFETCH(bool, withBitmap);
    QFETCH(QRgb, expected);

    QImage blue(1, 1, QImage::Format_RGB32);
    blue.fill(Blue);
    EmfBuilder emf(QSize(96, 96));
    emf.noPen().createBrush(1, Red).select(1).rectangle(QRect(0, 0, 96, 96));
    emf.createBrush(2, Green).select(2);
    // Blitting one source pixel stretched over the whole picture; rows without a source pass no
    // bitmap at all.
    emf.blt(true, QRect(0, 0, 96, 96), QRect(0, 0, 1, 1), withBitmap ? packedDib(blue, DibKind::Bpp24) : QByteArray(),
            rop);

    const QImage image = MetafileReader::render(emf.bytes());
    QVERIFY(!image.isNull());
    QCOMPARE(pixel(image, 48, 48), QColor(expected));
    // Inverting or combining whole 32-bit pixels would alter the alpha byte too, so the result
    // must stay opaque.
    QCOMPARE(qAlpha(image.pixel(48, 48)), 255);
}

void TestMetafile::alphaBlend_data()
{
    QTest::addColumn<QByteArray>("pixelBytes"); // blue, green, red, alpha
    QTest::addColumn<int>("constantAlpha");
    QTest::addColumn<bool>("pixelAlpha");
    QTest::addColumn<QRgb>("expected");

    // Over white.
    QTest::newRow("constant half") << QByteArray("\x00\x00\xFF\x00", 4) << 128 << false << qRgb(255, 127, 127);
    // Per-pixel alpha works on premultiplied colour: blue 128 at alpha 128 plus white × (1 −
    // 128/255) gives (127, 127, 128 + 127 = 255).
    QTest::newRow("pixel half") << QByteArray("\x80\x00\x00\x80", 4) << 255 << true << qRgb(127, 127, 255);
    QTest::newRow("pixel opaque") << QByteArray("\x00\xFF\x00\xFF", 4) << 255 << true << Green;
}

void TestMetafile::alphaBlend()
{
    QFETCH(QByteArray, pixelBytes);
    QFETCH(int, constantAlpha);
    QFETCH(bool, pixelAlpha);
    QFETCH(QRgb, expected);

    // A one-pixel 32-bit DIB: header size 40, width and height 1, one plane, no compression, 4
    // bytes of pixels, the rest of the header zero.
    const QByteArray dib = Le().u32(40).i32(1).i32(1).u16(1).u16(32).u32(0).u32(4).zeros(16).raw(pixelBytes).bytes();
    EmfBuilder emf(QSize(48, 48));
    emf.alphaBlend(QRect(0, 0, 48, 48), QRect(0, 0, 1, 1), dib, quint8(constantAlpha), pixelAlpha);

    // Within two levels, to allow for rounding in the blend.
    const QRgb got = MetafileReader::render(emf.bytes()).pixel(24, 24);
    QVERIFY2(std::abs(qRed(got) - qRed(expected)) <= 2 && std::abs(qGreen(got) - qGreen(expected)) <= 2
                 && std::abs(qBlue(got) - qBlue(expected)) <= 2,
             qPrintable(QString::number(got, 16)));
}

void TestMetafile::filledRectangleAndEllipse()
{
    EmfBuilder emf(QSize(192, 96));
    // The pen is selected with no width given, and the checks below expect a black edge at the
    // rectangle's left side, x = 10.
    emf.createBrush(1, Red).select(1).createPen(2, Black).select(2).rectangle(QRect(10, 10, 80, 76));
    emf.noPen().createBrush(3, Blue).select(3).ellipse(QRect(96, 0, 96, 96));

    const QImage image = MetafileReader::render(emf.bytes());
    QCOMPARE(image.size(), QSize(192, 96));
    QCOMPARE(pixel(image, 50, 48), QColor(Red));
    QCOMPARE(pixel(image, 10, 48), QColor(Black)); // the outline
    QCOMPARE(pixel(image, 5, 5), QColor(White));
    QCOMPARE(pixel(image, 144, 48), QColor(Blue));
    QCOMPARE(pixel(image, 144, 2), QColor(Blue));   // top of the ellipse
    // (100, 4) lies inside the ellipse's bounding box but outside the curve.
    QCOMPARE(pixel(image, 100, 4), QColor(White));  // corner of its box, outside the curve
    QCOMPARE(pixel(image, 188, 92), QColor(White));
}

void TestMetafile::drawnAsRecorded_data()
{
    QTest::addColumn<QByteArray>("file"); // a 192 × 96 picture
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QRgb>>("colours"); // within a few levels, for blends

    const QRect whole(0, 0, 192, 96);
    // The missing pen takes slot 0, so each row's first object lands in slot 1.
    auto wmf = [] {
        WmfBuilder builder;
        builder.placeable(QRect(0, 0, 192, 96), 96).noPen(0);
        return builder;
    };

    // Pattern brushes repeat their tile from the picture's corner.
    QTest::newRow("wmf pattern brush of a bitmap, plain pattern style") << [&] {
        WmfBuilder b = wmf();
        // The 2 × 2 tile repeats across the picture, so (100, 50), both even, shows the tile's top
        // left, red.
        b.record(0x0142, Le().u16(3).u16(0).raw(quadrantDib()).bytes()).select(1).rectangle(whole);
        return b.bytes();
    }() << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {100, 50}} << QList<QRgb>{Red, Green, Blue, Yellow, Red};
    // A one-bit tile of the old kind: 0 bits in the text colour, 1 bits in
    // the background colour.
    QTest::newRow("wmf pattern brush of an old bitmap") << [&] {
        WmfBuilder b = wmf();
        // The first record sets red and the second blue; with 0 bits in the text colour, red is
        // the text colour and blue the background.
        b.record(0x0209, Le().u32(colorRef(Red)).bytes()).record(0x0201, Le().u32(colorRef(Blue)).bytes());
        Le brush;
        brush.i16(0).i16(2).i16(2).i16(2).u8(1).u8(1).u32(0).zeros(18);
        // Two rows padded to two bytes: 0x40 is bits 0,1 (red, blue) and 0x80 is bits 1,0 (blue,
        // red), top row first, as the expected colours show.
        brush.u8(0x40).u8(0).u8(0x80).u8(0);
        b.record(0x01F9, brush.bytes()).select(1).rectangle(whole);
        return b.bytes();
    }() << QList<QPoint>{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {100, 50}} << QList<QRgb>{Red, Blue, Blue, Red, Red};

    // A region of two rectangles with a gap between them.
    const QList<QRect> twoParts = {QRect(0, 0, 48, 96), QRect(144, 48, 48, 48)};
    // (96, 48) lies in the gap and (168, 24) above the second part, so both must stay white.
    const QList<QPoint> partProbes = {{24, 48}, {96, 48}, {168, 72}, {168, 24}};
    QTest::newRow("wmf clip region") << [&] {
        WmfBuilder b = wmf();
        // The region becomes object 1 and is selected as the clip; the blue brush then takes slot
        // 2.
        b.createRegion(twoParts).record(0x012C, Le().u16(1).bytes());
        b.createBrush(Blue).select(2).rectangle(whole);
        return b.bytes();
    }() << partProbes << QList<QRgb>{Blue, White, Blue, White};
    QTest::newRow("wmf fill region") << [&] {
        WmfBuilder b = wmf();
        // The fill names region 1 and brush 2 directly, without selecting either.
        b.createRegion(twoParts).createBrush(Green).record(0x0228, Le().u16(1).u16(2).bytes());
        return b.bytes();
    }() << partProbes << QList<QRgb>{Green, White, Green, White};
    QTest::newRow("emf fill region") << [&] {
        EmfBuilder e(QSize(192, 96));
        e.createBrush(2, Green);
        const QByteArray data = regionData(twoParts);
        // The brush is created in slot 2 and never selected; the record names it.
        e.record(71, Le().i32(0).i32(0).i32(191).i32(95).u32(quint32(data.size())).u32(2).raw(data).bytes());
        return e.bytes();
    }() << partProbes << QList<QRgb>{Green, White, Green, White};

    // Moves, lines and a Bézier curve (straight here) closing a figure.
    QTest::newRow("emf poly draw, filled as a path") << [&] {
        EmfBuilder e(QSize(192, 96));
        // The same recording brackets the drawing that follows.
        e.noPen().createBrush(1, Red).select(1).record(59, {});
        Le le;
        le.i32(0).i32(0).i32(191).i32(95).u32(6);
        for (const QPoint p : {QPoint(20, 10), QPoint(170, 10), QPoint(170, 80), QPoint(120, 80), QPoint(70, 80),
                               QPoint(20, 80)})
            le.i32(p.x()).i32(p.y());
        // A move, two lines, then three Bézier points, the last also closing the figure. The
        // Bézier points all lie on y = 80, so the curve is straight.
        le.u8(0x06).u8(0x02).u8(0x02).u8(0x04).u8(0x04).u8(0x05);
        e.record(56, le.bytes()).record(60, {}).record(62, {});
        return e.bytes();
    }() << QList<QPoint>{{30, 20}, {160, 70}, {96, 45}, {10, 45}, {180, 45}} << QList<QRgb>{Red, Red, Red, White, White};
    QTest::newRow("emf poly draw 16, stroked") << [&] {
        EmfBuilder e(QSize(192, 96));
        // A blue pen 5 pixels wide, so thin edges are still hit by the probes.
        e.createPen(1, Blue, 0, 5).select(1);
        Le le;
        le.i32(0).i32(0).i32(191).i32(95).u32(4);
        for (const QPoint p : {QPoint(20, 10), QPoint(170, 10), QPoint(170, 80), QPoint(20, 80)})
            le.i16(qint16(p.x())).i16(qint16(p.y()));
        // Move, two lines, and a last line that also closes. The closing segment from (20, 80)
        // back to (20, 10) is what puts blue at (20, 45).
        le.u8(0x06).u8(0x02).u8(0x02).u8(0x03);
        e.record(92, le.bytes());
        // The centre stays white because the figure is stroked, not filled.
        return e.bytes();
    }() << QList<QPoint>{{96, 10}, {170, 45}, {96, 80}, {20, 45}, {96, 45}} << QList<QRgb>{Blue, Blue, Blue, Blue, White};

    // Gradients: red to blue across, then down; a triangle of three colours.
    auto gradient = [](quint32 mode, const QList<std::pair<QPoint, QRgb>> &vertices, const QList<quint32> &shape) {
        EmfBuilder e(QSize(192, 96));
        Le le;
        le.i32(0).i32(0).i32(191).i32(95).u32(quint32(vertices.size())).u32(1).u32(mode);
        for (const auto &[p, c] : vertices)
            le.i32(p.x()).i32(p.y()).u16(quint16(qRed(c) << 8)).u16(quint16(qGreen(c) << 8)).u16(quint16(qBlue(c) << 8)).u16(0);
        for (const quint32 index : shape)
            le.u32(index);
        e.record(118, le.bytes());
        return e.bytes();
    };
    QTest::newRow("emf gradient, across") << gradient(0, {{QPoint(0, 0), Red}, {QPoint(192, 96), Blue}}, {0, 1})
                                           << QList<QPoint>{{0, 48}, {96, 10}, {191, 90}}
                                           << QList<QRgb>{Red, qRgb(128, 0, 127), Blue};
    QTest::newRow("emf gradient, down") << gradient(1, {{QPoint(0, 0), Red}, {QPoint(192, 96), Blue}}, {0, 1})
                                         << QList<QPoint>{{10, 0}, {180, 48}, {96, 95}}
                                         << QList<QRgb>{Red, qRgb(128, 0, 127), Blue};
    QTest::newRow("emf gradient, triangle")
        << gradient(2, {{QPoint(0, 0), Red}, {QPoint(192, 0), Green}, {QPoint(0, 96), Blue}}, {0, 1, 2})
        << QList<QPoint>{{1, 1}, {185, 1}, {1, 94}, {150, 80}} << QList<QRgb>{Red, Green, Blue, White};
}

void TestMetafile::drawnAsRecorded()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QRgb>, colours);

    const QImage image = MetafileReader::render(file);
    QCOMPARE(image.size(), QSize(192, 96));
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QRgb got = image.pixel(points[i]);
        // Ten levels allow for the rounding of gradients and blends.
        QVERIFY2(near(got, colours[i], 10), qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                                          .arg(points[i].x())
                                                          .arg(points[i].y())
                                                          .arg(got, 8, 16)
                                                          .arg(colours[i], 8, 16)));
    }
}

void TestMetafile::cosmeticPen_data()
{
    QTest::addColumn<quint32>("style");
    QTest::addColumn<int>("width");

    // One logical unit is ten pixels.
    QTest::newRow("cosmetic pen stays one pixel") << 0x00000000u << 1;
    QTest::newRow("geometric pen scales") << 0x00010000u << 10;
}

void TestMetafile::cosmeticPen()
{
    QFETCH(quint32, style);
    QFETCH(int, width);

    EmfBuilder emf(QSize(200, 100));
    emf.logicalSize(20, 10);
    Le pen;
    // The pen record gives slot 1, a black colour and a width of one logical unit; only the style
    // differs between the rows.
    pen.u32(1).u32(0).u32(0).u32(0).u32(0).u32(style).u32(1).u32(0).u32(colorRef(Black)).u32(0).u32(0);
    // The line at logical y = 5 runs through pixel row 50; column 100 crosses it in the middle.
    emf.record(95, pen.bytes()).select(1).moveTo(QPoint(1, 5)).lineTo(QPoint(19, 5));

    const QImage image = MetafileReader::render(emf.bytes());
    QCOMPARE(image.size(), QSize(200, 100));
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        inked += qGray(image.pixel(100, y)) < 128 ? 1 : 0;
    // A geometric pen of one unit covers 10 pixel rows; a cosmetic one covers one.
    QCOMPARE(inked, width);
}

void TestMetafile::mapping_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size"); // empty: not checked

    // Every row fills the top left quarter of the picture with red.
    auto emf = [](auto setUp, QRect rect) {
        EmfBuilder builder(QSize(192, 96));
        setUp(builder);
        builder.noPen().createBrush(1, Red).select(1).rectangle(rect);
        return builder.bytes();
    };
    QTest::newRow("emf device pixels") << emf([](EmfBuilder &) {}, QRect(0, 0, 96, 48)) << QSize(192, 96);
    // Stretching 1000 × 1000 units over 192 × 96 pixels makes 500 × 500 units a quarter.
    QTest::newRow("emf anisotropic") << emf([](EmfBuilder &e) { e.logicalSize(1000, 1000); }, QRect(0, 0, 500, 500))
                                     << QSize();
    // Isotropic keeps units square, using the smaller scale min(192, 96)/1000 = 0.096: 1000 units
    // make 96 pixels and 500 make 48.
    QTest::newRow("emf isotropic") << emf(
        [](EmfBuilder &e) { e.mapMode(7).windowExt(1000, 1000).viewportExt(192, 96); }, QRect(0, 0, 1000, 500))
                                   << QSize();
    // With the window's origin at (100, 100) and a 200-unit extent, the rectangle from 100 to 200
    // covers half of each side.
    QTest::newRow("emf window origin")
        << emf([](EmfBuilder &e) { e.mapMode(8).windowOrg(100, 100).windowExt(200, 200).viewportExt(192, 96); },
               QRect(100, 100, 100, 100))
        << QSize();
    // Moving the viewport's origin to (96, 48) puts logical (−96, −48) at the picture's corner.
    QTest::newRow("emf viewport origin") << emf([](EmfBuilder &e) { e.viewportOrg(96, 48); }, QRect(-96, -48, 96, 48))
                                         << QSize();
    // Tenths of a millimetre, y upwards: 96 pixels are 254 units.
    QTest::newRow("emf metric, y up") << emf([](EmfBuilder &e) { e.mapMode(2); }, QRect(0, -127, 254, 127)) << QSize();
    // Doubling both axes makes 48 × 24 units cover 96 × 48 pixels.
    QTest::newRow("emf world transform") << emf(
        [](EmfBuilder &e) { e.record(35, Le().f32(2).f32(0).f32(0).f32(2).f32(0).f32(0).bytes()); },
        QRect(0, 0, 48, 24)) << QSize();
    // The two records combine to x ↦ 2x − 10, so the rectangle's corner at 5 lands at 0 and its 48
    // × 24 units become 96 × 48 pixels.
    QTest::newRow("emf world transform, multiplied")
        << emf(
               [](EmfBuilder &e) {
                   e.record(35, Le().f32(1).f32(0).f32(0).f32(1).f32(-10).f32(-10).bytes());
                   e.record(36, Le().f32(2).f32(0).f32(0).f32(2).f32(0).f32(0).u32(2).bytes());
               },
               QRect(5, 5, 48, 24))
        << QSize();

    auto wmf = [](WmfBuilder builder, QRect rect) {
        builder.noPen(0).createBrush(Red).select(1).rectangle(rect);
        return builder.bytes();
    };
    // 2880 units at 1440 to the inch are two inches, 192 pixels at 96 to the inch.
    QTest::newRow("wmf placeable, twips") << wmf(WmfBuilder().placeable(QRect(0, 0, 2880, 1440), 1440),
                                                 QRect(0, 0, 1440, 720))
                                          << QSize(192, 96);
    // The rectangle starts at the box's own corner (100, 200), not at 0.
    QTest::newRow("wmf placeable, shifted box") << wmf(WmfBuilder().placeable(QRect(100, 200, 400, 200), 96),
                                                       QRect(100, 200, 200, 100))
                                                << QSize(400, 200);
    // With no placeable header the window's extent gives the picture's size.
    QTest::newRow("wmf window") << wmf(WmfBuilder().window(QRect(1000, 1000, 400, 200)), QRect(1000, 1000, 200, 100))
                                << QSize(400, 200);
    // A negative height from y = 200 runs upwards, so logical y 100 to 200 is the top half.
    QTest::newRow("wmf window, y up") << wmf(WmfBuilder().window(QRect(0, 200, 400, -200)), QRect(0, 100, 200, 100))
                                      << QSize(400, 200);
    // No frame, no window: the picture is what the records draw.
    QTest::newRow("wmf measured") << [] {
        WmfBuilder builder;
        builder.noPen(0).createBrush(White).select(1).rectangle(QRect(-50, -20, 100, 40));
        builder.createBrush(Red).select(2).rectangle(QRect(-50, -20, 50, 20));
        // The white rectangle spans everything drawn, 100 × 40, and the red one its top left
        // quarter.
        return builder.bytes();
    }() << QSize(100, 40);
}

void TestMetafile::mapping()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);

    const QImage image = MetafileReader::render(file);
    QVERIFY(!image.isNull());
    // Rows whose size depends on the mapping leave it empty and are checked by colours only.
    if (!size.isEmpty())
        QCOMPARE(image.size(), size);
    QCOMPARE(pixelAt(image, 0.1, 0.1), QColor(Red));
    QCOMPARE(pixelAt(image, 0.45, 0.45), QColor(Red));
    QCOMPARE(pixelAt(image, 0.55, 0.25), QColor(White));
    QCOMPARE(pixelAt(image, 0.25, 0.55), QColor(White));
    QCOMPARE(pixelAt(image, 0.9, 0.9), QColor(White));
}

void TestMetafile::deviceContext()
{
    // Slots: 0 hollow pen, 1 red, 2 blue; then 1 is freed and refilled.
    WmfBuilder wmf(4);
    wmf.placeable(QRect(0, 0, 200, 100), 96).noPen(0);
    // The brushes take slots 1 and 2, red selected.
    wmf.createBrush(Red).createBrush(Blue).select(1);
    wmf.record(0x001E, {}); // save
    wmf.select(2);
    wmf.record(0x0416, Le().i16(100).i16(100).i16(0).i16(0).bytes()); // clip to the left half
    // The clip keeps the blue to x below 100.
    wmf.rectangle(QRect(0, 0, 200, 50));                               // blue, left half only
    // −1 restores the state saved last, bringing back the red brush and dropping the clip set
    // after the save.
    wmf.record(0x0127, Le().i16(-1).bytes());                         // restore: red, no clip
    wmf.rectangle(QRect(0, 50, 200, 25));
    // Deleting slot 1 frees it, so the green brush takes slot 1 again and select(1) now means
    // green.
    wmf.deleteObject(1).createBrush(Green).select(1);                 // the lowest free slot again
    wmf.rectangle(QRect(0, 75, 200, 25));
    wmf.createBrush(Yellow).select(3).rectangle(QRect(150, 0, 50, 10)); // one slot left

    const QImage image = MetafileReader::render(wmf.bytes());
    QCOMPARE(image.size(), QSize(200, 100));
    QCOMPARE(pixel(image, 50, 25), QColor(Blue));
    QCOMPARE(pixel(image, 140, 25), QColor(White));
    QCOMPARE(pixel(image, 50, 60), QColor(Red));
    // (150, 60) is red, so the clip really went with the restore.
    QCOMPARE(pixel(image, 150, 60), QColor(Red));
    QCOMPARE(pixel(image, 150, 90), QColor(Green));
    QCOMPARE(pixel(image, 170, 5), QColor(Yellow));
}

void TestMetafile::text_data()
{
    QTest::addColumn<QByteArray>("file");

    // Black text 40 pixels high in the left half of a 192 × 96 picture.
    EmfBuilder emf(QSize(192, 96));
    const QString word = QStringLiteral("ŽŽ");
    Le font;
    // Slot 1, height −40 so that characters are 40 pixels high, weight 700, and 238 as the
    // character set.
    font.u32(1).i32(-40).i32(0).i32(0).i32(0).i32(700).u8(0).u8(0).u8(0).u8(238).zeros(4);
    const QString face = QStringLiteral("Sans");
    // The face name fills 32 UTF-16 units, padded with zeros.
    for (int i = 0; i < 32; ++i)
        font.u16(i < face.size() ? face.at(i).unicode() : 0);
    emf.record(82, font.bytes()).select(1).record(18, Le().u32(1).bytes());
    Le text;
    text.i32(0).i32(0).i32(96).i32(96).u32(1).f32(1).f32(1);
    // The string offset 76 is the 8-byte header plus 68 bytes before the string: bounds, mode and
    // two scales (28), reference point (8), count, offset and options (12), a rectangle (16) and
    // the spacing offset (4).
    text.i32(10).i32(20).u32(quint32(word.size())).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0);
    for (const QChar ch : word)
        text.u16(ch.unicode());
    emf.record(84, text.bytes());
    QTest::newRow("emf wide text") << emf.bytes();

    WmfBuilder wmf;
    wmf.placeable(QRect(0, 0, 192, 96), 96);
    // The WMF font record pads the face name to 32 bytes: "Sans" plus 28 zeros.
    wmf.record(0x02FB, Le().i16(-40).i16(0).i16(0).i16(0).i16(700).u8(0).u8(0).u8(0).u8(238).zeros(4).raw(
                           QByteArrayLiteral("Sans")).zeros(28).bytes());
    // There is no pen in this file, so the font is object 0.
    wmf.select(0).record(0x0102, Le().u16(1).bytes());
    // "Žluť" in the Central European code page.
    const QByteArray ansi("\x8Elu\x9D", 4);
    // WMF places the text with y before x: y = 20, x = 10.
    wmf.record(0x0521, Le().i16(qint16(ansi.size())).raw(ansi).i16(20).i16(10).bytes());
    QTest::newRow("wmf text") << wmf.bytes();
}

void TestMetafile::text()
{
    // Without any font nothing could be drawn, so the test is skipped rather than failed.
    if (QFontDatabase::families().isEmpty())
        QSKIP("no fonts on this machine");
    QFETCH(QByteArray, file);

    const QImage image = MetafileReader::render(file);
    QVERIFY(!image.isNull());
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                ++inked;
                // Ink must stay near the text's place: from a few pixels before (10, 20) to below
                // its 40-pixel height.
                QVERIFY2(x >= 8 && x < 160 && y >= 18 && y < 70, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            }
        }
    }
    // More than 100 dark pixels shows that real glyphs were drawn, not a dot.
    QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
}

void TestMetafile::textAsCharacters_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("reference"); // the same text, wide

    const QString family = installedFamily();
    // 40 pixels high at (10, 20) of a 192 × 96 picture, 30 pixels a character.
    auto emf = [&](quint8 charset, const QString &face, bool wide, const QList<quint16> &text, quint32 options = 0) {
        EmfBuilder e(QSize(192, 96));
        e.font(1, -40, charset, face).select(1).record(18, Le().u32(1).bytes());
        e.extTextOut(wide, QPoint(10, 20), text, options, 30);
        return e.bytes();
    };
    // The reference is the same text as UTF-16 with character set 0, the form the byte forms must
    // match.
    auto reference = [&](const QString &face, const QString &text) { return emf(0, face, true, units(text)); };

    QTest::newRow("emf Cyrillic") << emf(204, family, false, units(QByteArray("\xC6\xE8\xE2"))) << reference(family, u"Жив"_qs);
    QTest::newRow("emf Greek") << emf(161, family, false, units(QByteArray("\xC1\xE2\xE3"))) << reference(family, u"Αβγ"_qs);
    QTest::newRow("emf Turkish") << emf(162, family, false, units(QByteArray("\xD0\xDD\xDE"))) << reference(family, u"ĞİŞ"_qs);
    // The Symbol face maps Latin letters to Greek, so "abp" must draw α, β and π.
    QTest::newRow("emf Symbol") << emf(2, QStringLiteral("Symbol"), false, units(QByteArray("abp")))
                                << reference(QStringLiteral("Symbol"), u"αβπ"_qs);
    // Wide codes are 0xF000 plus the letter's code.
    QTest::newRow("emf Symbol, wide private codes")
        << emf(2, QStringLiteral("Symbol"), true, {0xF061, 0xF062, 0xF070}) << reference(QStringLiteral("Symbol"), u"αβπ"_qs);

    // The glyph numbers of the installed font.
    const QString word = QStringLiteral("Kniha");
    QFont font(family);
    font.setPixelSize(40);
    // Glyph numbers depend on the installed font, so they are taken from it at the same 40 pixels.
    QList<quint16> glyphs;
    for (const quint32 glyph : QRawFont::fromFont(font).glyphIndexesForString(word))
        glyphs.append(quint16(glyph));
    constexpr quint32 GlyphIndexes = 0x0010;
    QTest::newRow("emf glyph numbers") << emf(0, family, true, glyphs, GlyphIndexes) << reference(family, word);

    // The same in the old format, each character placed by its advance.
    auto wmf = [&](quint8 charset, const QByteArray &text) {
        WmfBuilder w;
        w.placeable(QRect(0, 0, 192, 96), 96).font(-40, charset, family).select(0).record(0x0102, Le().u16(1).bytes());
        Le le;
        le.i16(20).i16(10).i16(qint16(text.size())).u16(0).raw(text);
        // The string is padded to an even length because WMF records are counted in 16-bit words.
        if (text.size() % 2)
            le.u8(0);
        // One advance of 30 pixels a character, as in the EMF rows.
        for (qsizetype i = 0; i < text.size(); ++i)
            le.i16(30);
        return w.record(0x0A32, le.bytes()).bytes();
    };
    QTest::newRow("wmf Cyrillic") << wmf(204, QByteArray("\xC6\xE8\xE2")) << reference(family, u"Жив"_qs);
    QTest::newRow("wmf Greek") << wmf(161, QByteArray("\xC1\xE2\xE3")) << reference(family, u"Αβγ"_qs);
}

void TestMetafile::textAsCharacters()
{
    if (QFontDatabase::families().isEmpty())
        QSKIP("no fonts on this machine");
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, reference);

    const QImage image = MetafileReader::render(file);
    const QImage expected = MetafileReader::render(reference);
    QCOMPARE(image.size(), QSize(192, 96));
    int inked = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            inked += qGray(expected.pixel(x, y)) < 128 ? 1 : 0;
    // The reference must hold real text; otherwise two blank pictures would compare equal.
    QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
    // The whole image must match pixel for pixel, not just roughly.
    QCOMPARE(image, expected);
}

void TestMetafile::truncated_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("readable");

    const QByteArray emf = twoHalvesEmf().bytes();
    const QByteArray wmf = twoHalvesWmf().bytes();
    // The bytes are the type, size and left edge of the right-hand rectangle, the only record
    // beginning with them.
    const qsizetype emfLast = emf.indexOf(Le().u32(43).u32(24).i32(96).bytes());
    // Size 7 words is the 6-byte header plus four 16-bit values of the rectangle.
    const qsizetype wmfLast = wmf.lastIndexOf(Le().u32(7).u16(0x041B).bytes());
    QVERIFY(emfLast > 0 && wmfLast > 0);

    QTest::newRow("emf cut in its header") << emf.left(60) << false;
    // 12 bytes keep the type, size and left edge of the last rectangle, but not the rest of its
    // fields.
    QTest::newRow("emf cut in its last rectangle") << emf.left(emfLast + 12) << true;
    QTest::newRow("wmf cut in its header") << wmf.left(30) << false;
    // 8 bytes keep the WMF record's header and one of its four values.
    QTest::newRow("wmf cut in its last rectangle") << wmf.left(wmfLast + 8) << true;
    QByteArray emfClaim = emf.left(emfLast);
    // The last record claims 0x7FFFFFF8 bytes where only 24 follow; what came before must still be
    // drawn.
    emfClaim.append(Le().u32(43).u32(0x7FFFFFF8).i32(96).i32(0).i32(192).i32(96).bytes());
    QTest::newRow("emf record longer than the file") << emfClaim << true;
    QByteArray wmfClaim = wmf.left(wmfLast);
    wmfClaim.append(Le().u32(0xFFFFFFFF).u16(0x041B).i16(96).i16(192).i16(0).i16(96).bytes());
    QTest::newRow("wmf record longer than the file") << wmfClaim << true;
}

void TestMetafile::truncated()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, readable);

    const QImage image = MetafileReader::render(file);
    // Header cuts give a null image; cuts after the header still give a picture.
    QCOMPARE(!image.isNull(), readable);
    if (!readable)
        return;
    // What the file still holds is drawn; the cut record is not.
    QCOMPARE(image.size(), QSize(192, 96));
    // The left half drawn before the cut is red and the right half, never drawn, stays white.
    QCOMPARE(pixel(image, 48, 48), QColor(Red));
    QCOMPARE(pixel(image, 144, 48), QColor(White));
}

void TestMetafile::unknownRecordsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("file");

    EmfBuilder emf(QSize(192, 96));
    emf.noPen().createBrush(1, Red).select(1).rectangle(QRect(0, 0, 96, 96));
    // An unknown record type with 20 bytes of filler must be skipped by its size.
    emf.record(0x7F7F, QByteArray(20, '\xAB'));
    // The comment's data size is 8, matching the eight bytes that follow.
    emf.record(70, Le().u32(8).raw(QByteArrayLiteral("EMF+junk")).bytes()); // a comment
    emf.createBrush(2, Blue).select(2).rectangle(QRect(96, 0, 96, 96));
    QTest::newRow("emf") << emf.bytes();

    WmfBuilder wmf;
    wmf.placeable(QRect(0, 0, 192, 96), 96).noPen(0).createBrush(Red).select(1).rectangle(QRect(0, 0, 96, 96));
    wmf.record(0x0FFF, QByteArray(14, '\xAB'));
    // An escape with 4 bytes of data, counted the same way.
    wmf.record(0x0626, Le().u16(15).u16(4).raw(QByteArrayLiteral("junk")).bytes()); // an escape
    wmf.createBrush(Blue).select(2).rectangle(QRect(96, 0, 96, 96));
    QTest::newRow("wmf") << wmf.bytes();
}

void TestMetafile::unknownRecordsAreSkipped()
{
    QFETCH(QByteArray, file);
    const QImage image = MetafileReader::render(file);
    // Red and blue both drawn means reading went on past the skipped records to the end.
    QCOMPARE(pixel(image, 48, 48), QColor(Red));
    QCOMPARE(pixel(image, 144, 48), QColor(Blue));
}

void TestMetafile::notMetafiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray badSignature = twoHalvesEmf().bytes();
    // Offset 40 of the EMF header holds its four-byte signature; one wrong byte makes the file
    // foreign.
    badSignature[41] = 'X';
    QByteArray badHeaderSize = twoHalvesWmf().bytes();
    // The 22-byte placeable header comes first; the next header's size field, two bytes further,
    // no longer matches.
    badHeaderSize[22 + 2] = 10;
    QByteArray bareVersion = WmfBuilder().bytes();
    // Byte 4 is the low byte of the version field of a file without a placeable header.
    bareVersion[4] = 0x07;
    // 21 bytes are one short of the 22-byte placeable header.
    QByteArray placeableCut = twoHalvesWmf().bytes().left(21);

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArrayLiteral("Toto není obrázek, jen text, který se tak jmenuje.");
    QTest::newRow("GIF") << QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x80\x00\x00");
    QTest::newRow("emf signature wrong") << badSignature;
    QTest::newRow("wmf header size wrong") << badHeaderSize;
    QTest::newRow("wmf version unknown") << bareVersion;
    QTest::newRow("placeable header cut") << placeableCut;
}

void TestMetafile::notMetafiles()
{
    QFETCH(QByteArray, bytes);
    // detect() must reject each of these, and render() must not draw anything from them.
    QCOMPARE(MetafileReader::detect(bytes), MetafileReader::Kind::None);
    QVERIFY(MetafileReader::render(bytes).isNull());
}

void TestMetafile::hostileRecords_data()
{
    QTest::addColumn<QByteArray>("records"); // EMF records played before a blue fill

    auto record = [](quint32 type, const QByteArray &params) {
        // Each record is its type, its size of eight header bytes plus the parameters, and the
        // parameters.
        return Le().u32(type).u32(quint32(8 + params.size())).raw(params).bytes();
    };
    // A 10 × 10 bounds rectangle that records beginning with bounds reuse.
    const Le bounds = Le().i32(0).i32(0).i32(10).i32(10);

    // The bitmap header in the record claims 40000 × 15000 pixels of 32 bits, about 2.4 GB, while
    // only 16 bytes follow.
    QTest::newRow("bitmap claiming 2 GB") << record(
        81, Le()
                .raw(bounds.bytes())
                .i32(0).i32(0).i32(0).i32(0).i32(40000).i32(15000)
                .u32(80).u32(40).u32(120).u32(16).u32(0).u32(0x00CC0020).i32(96).i32(96)
                .u32(40).i32(40000).i32(15000).u16(1).u16(32).u32(0).zeros(20)
                .zeros(16)
                .bytes());
    // Offsets and sizes such as 0xFFFFFFF0 + 40 and 0x7FFFFFFF + 0xFFFFFFFF wrap past 32 bits, so
    // a sum check done in 32 bits would pass.
    QTest::newRow("bitmap offsets outside the record")
        << record(81, Le()
                          .raw(bounds.bytes())
                          .zeros(24)
                          .u32(0xFFFFFFF0u).u32(40).u32(0x7FFFFFFF).u32(0xFFFFFFFFu).u32(0).u32(0x00CC0020).i32(9).i32(9)
                          .bytes());
    QTest::newRow("polygon claiming 2^31 points")
        << record(3, Le().raw(bounds.bytes()).u32(0x7FFFFFFF).i32(0).i32(0).i32(50).i32(50).bytes());
    // The counts 3 and 0xFFFFFFFE sum to 2^32 + 1, which wraps to 1 in 32 bits, below the stated
    // total of 3.
    QTest::newRow("poly-polygon counts beyond its points")
        << record(8, Le().raw(bounds.bytes()).u32(2).u32(3).u32(3).u32(0xFFFFFFFEu).zeros(24).bytes());
    QTest::newRow("poly-polygon claiming 2^32 groups")
        << record(8, Le().raw(bounds.bytes()).u32(0xFFFFFFFFu).u32(3).u32(3).zeros(24).bytes());
    QTest::newRow("text claiming 2^31 characters") << record(
        84, Le().raw(bounds.bytes()).u32(1).f32(1).f32(1).i32(0).i32(0).u32(0x7FFFFFFF).u32(76).u32(0).zeros(16).u32(80).bytes());
    // A second record of the same kind with no region data follows the one claiming far too many
    // rectangles.
    QTest::newRow("region claiming 2^31 rectangles")
        << record(75, Le().u32(32).u32(5).u32(32).u32(1).u32(0x7FFFFFFF).u32(0).i32(0).i32(0).i32(10).i32(10).bytes())
               + record(75, Le().u32(0).u32(5).bytes());
    // Object indexes far beyond any table, for selecting, deleting and creating.
    QTest::newRow("objects out of range") << record(37, Le().u32(0x7FFFFFF).bytes())
                                                 + record(40, Le().u32(0xFFFFFFFFu).bytes())
                                                 + record(39, Le().u32(60000).u32(0).u32(0).u32(0).bytes());
    // Negative, positive and INT_MIN indexes, none saved; INT_MIN cannot be negated in an int.
    QTest::newRow("restoring states never saved") << record(34, Le().i32(-5).bytes()) + record(34, Le().i32(100).bytes())
                                                         + record(34, Le().i32(INT_MIN).bytes());
    QByteArray saves;
    // Three thousand saves with no restores must neither run out of memory nor stop the fill after
    // them.
    for (int i = 0; i < 3000; ++i)
        saves += record(33, {});
    QTest::newRow("thousands of saved states") << saves;
    // A zero matrix, a zero extent, an infinite matrix and one more mapping record must not leave
    // the blue fill invisible.
    QTest::newRow("degenerate transforms") << record(35, Le().zeros(24).bytes()) + record(9, Le().i32(0).i32(0).bytes())
                                                  + record(35, Le().f32(qInf()).zeros(20).bytes())
                                                  + record(32, Le().i32(1).i32(0).i32(1).i32(0).bytes());
    // INT_MIN to INT_MAX coordinates and a pen of INT_MAX width overflow any int difference or sum
    // of them.
    QTest::newRow("huge coordinates")
        << record(43, Le().i32(INT_MIN).i32(INT_MIN).i32(INT_MAX).i32(INT_MAX).bytes())
               + record(38, Le().u32(5).u32(0x00010001).i32(INT_MAX).i32(0).u32(0).bytes())
               + record(37, Le().u32(5).bytes())
               + record(4, Le().raw(bounds.bytes()).u32(2).i32(INT_MIN).i32(0).i32(INT_MAX).i32(1).bytes())
               + record(37, Le().u32(0x80000008u).bytes());
    QTest::newRow("gradient claiming 2^32 vertices")
        << record(118, Le().raw(bounds.bytes()).u32(0xFFFFFFFFu).u32(1).u32(2).zeros(32).bytes());
    // One vertex but a shape naming vertex 7 and vertex 0xFFFFFFFF.
    QTest::newRow("gradient naming vertices it lacks")
        << record(118, Le().raw(bounds.bytes()).u32(1).u32(2).u32(2).i32(0).i32(0).zeros(8)
                           .u32(0).u32(7).u32(0xFFFFFFFFu).u32(0).u32(0).u32(0).bytes());
    QTest::newRow("poly draw claiming 2^31 points")
        << record(56, Le().raw(bounds.bytes()).u32(0x7FFFFFFF).i32(0).i32(0).u8(6).bytes());
    // 0x55 is not a point kind the earlier poly-draw rows use.
    QTest::newRow("poly draw of unknown point kinds")
        << record(92, Le().raw(bounds.bytes()).u32(2).i16(0).i16(0).i16(90).i16(90).u8(0x06).u8(0x55).bytes());
    QTest::newRow("region to fill claiming 2^31 rectangles")
        << record(71, Le().raw(bounds.bytes()).u32(48).u32(0x80000004u).u32(32).u32(1).u32(0x7FFFFFFF).u32(0)
                          .i32(0).i32(0).i32(10).i32(10).i32(0).i32(0).i32(10).i32(10).bytes());
    QTest::newRow("bitmap band beyond its bitmap") << [] {
        EmfBuilder e(QSize(96, 96));
        const auto [info, bits] = splitDib(quadrantDib());
        // Start scans 5 and 1 lie at or past the 2-row bitmap, with a scan count of 0xFFFFFFFF;
        // the second also has only 3 bytes of bits.
        e.setDibitsToDevice(QPoint(0, 0), QRect(0, 0, 2, 2), info, bits, 5, 0xFFFFFFFFu);
        e.setDibitsToDevice(QPoint(0, 0), QRect(0, 0, 2, 2), info, bits.left(3), 1, 0xFFFFFFFFu);
        const QByteArray file = e.bytes();
        // Drops the builder's first 88 bytes and last 20, its header and closing record, so only
        // the drawing records are spliced in.
        return file.mid(88, file.size() - 88 - 20);
    }();
    QTest::newRow("font turned by the least angle there is") << [] {
        // EXTCREATEFONTINDIRECTW whose escapement is INT_MIN, selected, then text.
        Le font;
        // Escapement INT_MIN; turning it into an angle must not overflow.
        font.u32(2).i32(-12).i32(0).i32(INT_MIN).i32(0).i32(400).u8(0).u8(0).u8(0).u8(0).zeros(4).zeros(64);
        EmfBuilder e(QSize(96, 96));
        e.record(82, font.bytes()).select(2).extTextOut(true, QPoint(10, 40), {u'A', u'b'});
        const QByteArray file = e.bytes();
        return file.mid(88, file.size() - 88 - 20);
    }();
    // Each record is only 8 header bytes, or 12 for the font, far short of the fixed fields its
    // type needs.
    QTest::newRow("records shorter than their kind") << record(43, {}) + record(84, {}) + record(81, {})
                                                            + record(82, Le().u32(3).bytes()) + record(36, {})
                                                            + record(56, {}) + record(71, {}) + record(116, {})
                                                            + record(118, {}) + record(49, {}) + record(48, {});
}

void TestMetafile::hostileRecords()
{
    QFETCH(QByteArray, records);

    EmfBuilder emf(QSize(96, 96));
    // The hostile records come right after the builder's header, before the blue fill.
    emf.rawRecord(records);
    emf.noPen().createBrush(1, Blue).select(1).rectangle(QRect(0, 0, 96, 96));
    const QImage image = MetafileReader::render(emf.bytes());
    QCOMPARE(image.size(), QSize(96, 96));
    // The size and the blue centre show that reading went on past the hostile records and left no
    // state that hides the fill.
    QCOMPARE(pixel(image, 48, 48), QColor(Blue));
}

void TestMetafile::limits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("baseBudget");
    QTest::addColumn<qint64>("maxRecords");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRgb>("centre");

    // A frame of a kilometre by half of one is drawn 4096 pixels wide.
    EmfBuilder huge(QSize(192, 96));
    // The rectangle, far larger than the picture, covers all of it in red whatever the frame
    // becomes.
    QByteArray hugeFile = huge.noPen().createBrush(1, Red).select(1).rectangle(QRect(0, 0, 1'890'000, 1'890'000)).bytes();
    Le frame;
    frame.i32(0).i32(0).i32(100'000'000).i32(50'000'000);
    // Bytes 24 to 39 of the header are the frame, in hundredths of a millimetre: 100,000,000 of
    // them are a kilometre.
    hugeFile.replace(24, 16, frame.bytes());
    // The size expected is 4096 × 2048, keeping the frame's 2 : 1.
    QTest::newRow("huge frame") << hugeFile << MetafileLimits().baseBudget << MetafileLimits().maxRecords
                                << QSize(4096, 2048) << Red;

    // Two hundred fills of the whole picture, then a blue one.
    EmfBuilder flood(QSize(96, 96));
    flood.noPen().createBrush(1, Red).select(1);
    for (int i = 0; i < 200; ++i)
        flood.rectangle(QRect(0, 0, 96, 96));
    flood.createBrush(2, Blue).select(2).rectangle(QRect(0, 0, 96, 96));
    // With a budget of zero the centre is still red, so drawing stops before the blue fill but not
    // before the first red one.
    QTest::newRow("work budget") << flood.bytes() << qint64(0) << MetafileLimits().maxRecords << QSize(96, 96) << Red;
    // A limit of 100 records stops well before the 201st fill, the blue one.
    QTest::newRow("record count") << flood.bytes() << MetafileLimits().baseBudget << qint64(100) << QSize(96, 96) << Red;
    // With the default limits all 201 fills run and blue ends on top.
    QTest::newRow("within both") << flood.bytes() << MetafileLimits().baseBudget << MetafileLimits().maxRecords
                                 << QSize(96, 96) << Blue;
}

void TestMetafile::limits()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, baseBudget);
    QFETCH(qint64, maxRecords);
    QFETCH(QSize, size);
    QFETCH(QRgb, centre);

    // The other limits keep their defaults; only the two under test change.
    MetafileLimits limits;
    limits.baseBudget = baseBudget;
    limits.maxRecords = maxRecords;
    const QImage image = MetafileReader::render(file, limits);
    QCOMPARE(image.size(), size);
    QCOMPARE(pixelAt(image, 0.25, 0.5), QColor(centre));
}

// Unlike the GUI-less lookup tests, this main makes a GUI application, which fonts and
// QFontDatabase need.
QTEST_MAIN(TestMetafile)
#include "test_metafile.moc"
