/*
 * Builds byte-exact Windows metafiles, enhanced metafiles, packed device-independent bitmaps and
 * region data in memory, so the tests can feed a loader inputs whose content is known. Le is the
 * little-endian appender that every other writer uses. packedDib and paletteIndexDib produce
 * bitmaps; splitDib cuts packed ones into header-with-colour-table and pixels for the EmfBuilder
 * bitmap records. WmfBuilder and EmfBuilder collect records in call order and only in bytes() put
 * the file header in front and the end record after, computing sizes and counts from what was
 * collected. Object slots and handle indexes are chosen by the caller and checked by none of these
 * writers.
 */
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QtEndian>

#include <cstring>
#include <map>

// Writers of small metafiles and bitmaps for the tests, record by record,
// after the formats' public layouts.
namespace MetafileFixtures {

// Little-endian bytes, appended field by field.
class Le {
public:
    // Each appender returns the builder, so fields chain in file order, and the byte order is
    // little-endian whatever the host.
    Le &u8(quint8 v)
    {
        m_bytes.append(char(v));
        return *this;
    }
    Le &u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    // Signed values are cast to the unsigned type of the same width, so they go out in two's
    // complement: -1 becomes FF FF.
    Le &i16(qint16 v) { return u16(quint16(v)); }
    Le &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    Le &i32(qint32 v) { return u32(quint32(v)); }
    // The float's bit pattern is copied unchanged and written as a 32-bit integer, so 1.0f gives
    // the bytes 00 00 80 3F.
    Le &f32(float v)
    {
        quint32 raw = 0;
        std::memcpy(&raw, &v, 4);
        return u32(raw);
    }
    Le &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    Le &zeros(qsizetype count)
    {
        m_bytes.append(count, '\0');
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// Packs red into the low byte, green into the next and blue into the third, leaving the top byte
// zero and dropping alpha: Cover, qRgb(200, 40, 40), gives 0x002828C8.
inline quint32 colorRef(QRgb c)
{
    return quint32(qRed(c)) | (quint32(qGreen(c)) << 8) | (quint32(qBlue(c)) << 16);
}

// Encodings packedDib can write: plain indexed depths and their run-length forms, 16-bit as 5-5-5
// or masked 5-6-5, 24 and 32-bit, a 24-bit stored top row first, and a 24-bit with the short
// 12-byte header.
enum class DibKind { Bpp1, Bpp4, Bpp8, Rle4, Rle8, Bpp16, BitFields16, Bpp24, Bpp32, TopDown24, Core24 };

// A packed bitmap (header, colours, pixels) of the picture in the given
// encoding; pictures for the indexed kinds must not need more colours than
// the kind holds.
inline QByteArray packedDib(const QImage &picture, DibKind kind)
{
    const int w = picture.width();
    const int h = picture.height();
    int bpp = 24;
    // Compression codes written to the header: 0 for plain, 1 for Rle8, 2 for Rle4 and 3 for
    // BitFields16; the kinds the switch leaves to default stay 24-bit and uncompressed.
    quint32 compression = 0;
    switch (kind) {
    case DibKind::Bpp1:
        bpp = 1;
        break;
    case DibKind::Bpp4:
    case DibKind::Rle4:
        bpp = 4;
        compression = kind == DibKind::Rle4 ? 2 : 0;
        break;
    case DibKind::Bpp8:
    case DibKind::Rle8:
        bpp = 8;
        compression = kind == DibKind::Rle8 ? 1 : 0;
        break;
    case DibKind::Bpp16:
        bpp = 16;
        break;
    case DibKind::BitFields16:
        bpp = 16;
        compression = 3;
        break;
    case DibKind::Bpp32:
        bpp = 32;
        break;
    default:
        break;
    }
    QList<QRgb> palette;
    std::map<QRgb, int> index;
    // Indexed kinds get a colour table in first-seen order, scanning from the top row, with alpha
    // forced opaque so ARGB and RGB pixels of one colour share an entry.
    if (bpp <= 8) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb c = picture.pixel(x, y) | 0xFF000000u;
                if (!index.count(c)) {
                    index[c] = int(palette.size());
                    palette.append(c);
                }
            }
        }
        // The table is filled with black up to the full 1 << bpp entries; splitDib depends on that
        // to find where the pixels start.
        while (palette.size() < (1 << bpp))
            palette.append(qRgb(0, 0, 0));
    }
    // Only called for the indexed and run-length kinds, where every pixel's colour was entered in
    // index above; index.at would throw for any other colour.
    auto pixelIndex = [&](int x, int y) { return index.at(picture.pixel(x, y) | 0xFF000000u); };

    // Pixel rows, bottom row first unless top-down.
    const bool topDown = kind == DibKind::TopDown24;
    QByteArray bits;
    // Rows go bottom first, as in the plain forms. Each row ends with the pair 0, 0 and the bitmap
    // with 0, 1. For Rle4 the index sits in the high nibble, so a run of 1 draws only that one
    // pixel.
    if (kind == DibKind::Rle8 || kind == DibKind::Rle4) {
        for (int row = 0; row < h; ++row) {
            const int y = h - 1 - row;
            for (int x = 0; x < w; ++x) {
                // One encoded run for each pixel: count 1 and the colour.
                bits.append(char(1));
                bits.append(char(kind == DibKind::Rle8 ? pixelIndex(x, y) : pixelIndex(x, y) << 4));
            }
            bits.append(char(0)).append(char(0));
        }
        bits.append(char(0)).append(char(1));
    } else {
        // Rows are padded to a multiple of four bytes: a 2-pixel 24-bit row takes (48 + 31) / 32 *
        // 4 = 8 bytes, 6 of pixels and 2 of zeros.
        const int stride = ((w * bpp + 31) / 32) * 4;
        for (int row = 0; row < h; ++row) {
            const int y = topDown ? row : h - 1 - row;
            QByteArray line(stride, '\0');
            for (int x = 0; x < w; ++x) {
                const QRgb c = picture.pixel(x, y);
                switch (bpp) {
                case 1:
                    // The leftmost pixel takes the most significant bit; bits are ORed into the
                    // zeroed line.
                    line[x / 8] = char(line[x / 8] | (pixelIndex(x, y) << (7 - x % 8)));
                    break;
                case 4:
                    // Even columns take the high nibble and odd columns the low one.
                    line[x / 2] = char(line[x / 2] | (x % 2 == 0 ? pixelIndex(x, y) << 4 : pixelIndex(x, y)));
                    break;
                case 8:
                    line[x] = char(pixelIndex(x, y));
                    break;
                case 16: {
                    // BitFields16 packs 5-6-5 to match the masks written below, while plain 16-bit
                    // packs 5-5-5 with the top bit clear; pure red gives 0xF800 and 0x7C00
                    // respectively.
                    const quint16 v = compression == 3
                        ? quint16(((qRed(c) >> 3) << 11) | ((qGreen(c) >> 2) << 5) | (qBlue(c) >> 3))
                        : quint16(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                    // Stored low byte first.
                    line[2 * x] = char(v & 0xFF);
                    line[2 * x + 1] = char(v >> 8);
                    break;
                }
                case 24:
                    // Pixels are stored blue, green, red.
                    line[3 * x] = char(qBlue(c));
                    line[3 * x + 1] = char(qGreen(c));
                    line[3 * x + 2] = char(qRed(c));
                    break;
                case 32:
                    line[4 * x] = char(qBlue(c));
                    line[4 * x + 1] = char(qGreen(c));
                    line[4 * x + 2] = char(qRed(c));
                    line[4 * x + 3] = char(0x5A); // unused byte, must be ignored
                    break;
                }
            }
            bits.append(line);
        }
    }

    Le le;
    // The 12-byte header holds only width and height as 16 bits, one plane and 24 bits; since bpp
    // stays 24, no colour table follows.
    if (kind == DibKind::Core24) {
        le.u32(12).u16(quint16(w)).u16(quint16(h)).u16(1).u16(24);
    } else {
        // The 40-byte header; a negative height marks rows stored top row first.
        le.u32(40).i32(w).i32(topDown ? -h : h).u16(1).u16(quint16(bpp)).u32(compression);
        // The image-size field is the exact byte count of bits, run-length data included, and both
        // colour counts are 0, so the table is read as full for the depth.
        le.u32(quint32(bits.size())).i32(3780).i32(3780).u32(0).u32(0);
        // Red, green and blue masks follow the 40-byte header only for BitFields16.
        if (compression == 3)
            le.u32(0xF800).u32(0x07E0).u32(0x001F);
    }
    // Each entry is blue, green, red and a zero byte; the list is empty for depths above 8.
    for (const QRgb c : palette)
        le.u8(quint8(qBlue(c))).u8(quint8(qGreen(c))).u8(quint8(qRed(c))).u8(0);
    le.raw(bits);
    return le.bytes();
}

// The header and colour table of a packed bitmap, and its pixels, apart.
inline std::pair<QByteArray, QByteArray> splitDib(const QByteArray &packed)
{
    // The header size in the first four bytes tells the 12-byte form from the others, and the bit
    // count is read at offset 10 or 14 accordingly. The colour table is taken as full, 1 << bpp
    // entries of 3 bytes after the short header and 4 otherwise: an 8-bit bitmap with the 40-byte
    // header splits at 40 + 256 * 4 = 1064.
    const quint32 headerSize = qFromLittleEndian<quint32>(packed.constData());
    const quint16 bpp = headerSize == 12 ? qFromLittleEndian<quint16>(packed.constData() + 10)
                                         : qFromLittleEndian<quint16>(packed.constData() + 14);
    qsizetype infoSize = headerSize;
    if (bpp <= 8)
        infoSize += (qsizetype(1) << bpp) * (headerSize == 12 ? 3 : 4);
    return {packed.left(infoSize), packed.mid(infoSize)};
}

// A bitmap whose colour table holds indexes into a logical palette: header
// and table apart from the pixels. Each colour of the picture is found in
// the palette.
inline std::pair<QByteArray, QByteArray> paletteIndexDib(const QImage &picture, int bpp, const QList<QRgb> &palette)
{
    const int w = picture.width();
    const int h = picture.height();
    // Table entry i points at palette entry table[i]; the order is turned
    // round so that a table read as colours cannot pass by chance.
    QList<int> table;
    // Maps each opaque colour to its slot in table, in first-seen order; the slot holds that
    // colour's position in palette.
    std::map<QRgb, int> entry;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y) | 0xFF000000u;
            if (!entry.count(c)) {
                entry[c] = int(table.size());
                table.append(int(palette.indexOf(c)));
            }
        }
    }
    const int stride = ((w * bpp + 31) / 32) * 4;
    QByteArray bits;
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row;
        QByteArray line(stride, '\0');
        for (int x = 0; x < w; ++x) {
            // Pixels hold the table slot, not the palette position, so reading them takes both
            // lookups.
            const int i = entry.at(picture.pixel(x, y) | 0xFF000000u);
            if (bpp == 1)
                line[x / 8] = char(line[x / 8] | (i << (7 - x % 8)));
            else if (bpp == 4)
                line[x / 2] = char(line[x / 2] | (x % 2 == 0 ? i << 4 : i));
            else
                line[x] = char(i);
        }
        bits.append(line);
    }
    Le le;
    le.u32(40).i32(w).i32(h).u16(1).u16(quint16(bpp)).u32(0);
    // The colours-used field is the table's length, and that many 16-bit entries follow rather
    // than 1 << bpp of 4 bytes, so this bitmap is returned already split and does not go through
    // splitDib.
    le.u32(quint32(bits.size())).i32(3780).i32(3780).u32(quint32(table.size())).u32(0);
    for (const int i : table)
        le.u16(quint16(i));
    if (table.size() % 2)
        le.u16(0); // keeps the pixels on a 32-bit boundary
    return {le.bytes(), bits};
}

// A region's data: header and rectangles (right and bottom edges outside).
inline QByteArray regionData(const QList<QRect> &rects)
{
    QRect bounds;
    for (const QRect &r : rects)
        bounds |= r;
    Le le;
    // The 32-byte header: its size, type 1, the rectangle count, 16 bytes per rectangle, then the
    // bounds with right and bottom one past the last pixel, so QRect(0, 0, 4, 2) is written 0, 0,
    // 4, 2.
    le.u32(32).u32(1).u32(quint32(rects.size())).u32(quint32(rects.size() * 16));
    le.i32(bounds.left()).i32(bounds.top()).i32(bounds.right() + 1).i32(bounds.bottom() + 1);
    for (const QRect &r : rects)
        le.i32(r.left()).i32(r.top()).i32(r.right() + 1).i32(r.bottom() + 1);
    return le.bytes();
}

// A picture of four colours in two rows: red, green over blue, yellow.
inline QImage quadrants()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    return image;
}

// A Windows metafile; placeable when a bounding box is given.
class WmfBuilder {
public:
    // objects is written to the header's object-count field.
    explicit WmfBuilder(int objects = 8) : m_objects(objects) {}

    // Adds the extra 22-byte header in front. box is in logical units and unitsPerInch says how
    // many make an inch, so QRect(0, 0, 1440, 1440) at 1440 is one inch square.
    WmfBuilder &placeable(QRect box, quint16 unitsPerInch)
    {
        m_placeable = true;
        m_box = box;
        m_inch = unitsPerInch;
        return *this;
    }
    // The size field counts 16-bit words of the whole record: 4 bytes of size, 2 of function and
    // the parameters padded to even length. Three parameter bytes give (6 + 3 + 1) / 2 = 5 words
    // and one zero byte of padding.
    WmfBuilder &record(quint16 function, const QByteArray &params)
    {
        Le le;
        le.u32(quint32((6 + params.size() + 1) / 2)).u16(function).raw(params);
        if (params.size() % 2)
            le.u8(0);
        m_records.append(le.bytes());
        return *this;
    }
    // Records built by hand, with whatever size field they claim.
    WmfBuilder &rawRecord(const QByteArray &bytes)
    {
        m_records.append(bytes);
        return *this;
    }

    // Parameters are the style, the colour and a 16-bit zero. No slot is written; select and
    // deleteObject name the object by the slot number the caller expects it to hold.
    WmfBuilder &createBrush(QRgb color, quint16 style = 0)
    {
        return record(0x02FC, Le().u16(style).u32(colorRef(color)).u16(0).bytes());
    }
    // Parameters are the style, the width as a point whose second coordinate is 0, and the colour.
    WmfBuilder &createPen(QRgb color, quint16 style = 0, qint16 width = 0)
    {
        return record(0x02FA, Le().u16(style).i16(width).i16(0).u32(colorRef(color)).bytes());
    }
    WmfBuilder &select(quint16 index) { return record(0x012D, Le().u16(index).bytes()); }
    WmfBuilder &deleteObject(quint16 index) { return record(0x01F0, Le().u16(index).bytes()); }
    // Writes the origin record and then the extent record, each with y before x; the extent comes
    // from width and height, not from QRect's inclusive right and bottom.
    WmfBuilder &window(QRect r)
    {
        record(0x020B, Le().i16(qint16(r.top())).i16(qint16(r.left())).bytes());
        return record(0x020C, Le().i16(qint16(r.height())).i16(qint16(r.width())).bytes());
    }
    // Edges go in reverse order, bottom, right, top, left, with right and bottom one past the last
    // pixel: QRect(0, 0, 1440, 1440) is written 1440, 1440, 0, 0.
    WmfBuilder &rectangle(QRect r)
    {
        return record(0x041B, Le().i16(qint16(r.bottom() + 1))
                                  .i16(qint16(r.right() + 1))
                                  .i16(qint16(r.top()))
                                  .i16(qint16(r.left()))
                                  .bytes());
    }
    // Writes the height, three zeros and 400 as 16-bit fields, then three zero bytes, the charset
    // and four zero bytes. The face follows as Latin-1, cut to 31 bytes and zero-filled to 32, so
    // it always ends in a zero byte.
    WmfBuilder &font(qint16 height, quint8 charset, const QString &face)
    {
        Le le;
        le.i16(height).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(charset).zeros(4);
        QByteArray name = face.toLatin1().left(31);
        name.append(QByteArray(32 - name.size(), '\0'));
        return record(0x02FB, le.raw(name).bytes());
    }
    // Parameters are the byte count, the text padded to even length, then y before x.
    WmfBuilder &textOut(QPoint at, const QByteArray &text)
    {
        Le le;
        le.i16(qint16(text.size())).raw(text);
        if (text.size() % 2)
            le.u8(0);
        return record(0x0521, le.i16(qint16(at.y())).i16(qint16(at.x())).bytes());
    }
    // A region of rectangles, each its own band of rows.
    WmfBuilder &createRegion(const QList<QRect> &rects)
    {
        QRect bounds;
        for (const QRect &r : rects)
            bounds |= r;
        // Each rectangle becomes a 12-byte scan: the count 2, top, bottom one past, left, right
        // one past, and the count 2 again.
        Le scans;
        for (const QRect &r : rects) {
            scans.u16(2).i16(qint16(r.top())).i16(qint16(r.bottom() + 1));
            scans.i16(qint16(r.left())).i16(qint16(r.right() + 1)).u16(2);
        }
        Le le;
        // The fixed part adds up to 22 bytes (2 + 2 + 4 + 2 + 2 + 2 and four 2-byte bounds), and
        // the size field counts it with the scans: two rectangles give 22 + 24 = 46.
        le.u16(0).u16(6).u32(0).u16(quint16(22 + scans.size())).u16(quint16(rects.size())).u16(2);
        le.i16(qint16(bounds.left())).i16(qint16(bounds.top()));
        le.i16(qint16(bounds.right() + 1)).i16(qint16(bounds.bottom() + 1));
        return record(0x06FF, le.raw(scans.bytes()).bytes());
    }
    // Entries are red, green, blue and a zero byte, unlike the blue-first order of bitmap colour
    // tables.
    WmfBuilder &createPalette(const QList<QRgb> &colours)
    {
        Le le;
        le.u16(0x0300).u16(quint16(colours.size()));
        for (const QRgb c : colours)
            le.u8(quint8(qRed(c))).u8(quint8(qGreen(c))).u8(quint8(qBlue(c))).u8(0);
        return record(0x00F7, le.bytes());
    }
    // A hollow pen, so shapes are their fill alone.
    WmfBuilder &noPen(int slot)
    {
        // Style 5 is written, and slot is selected as given, so it must name the slot the new pen
        // lands in; coverWmf passes 0 because the pen is its first object.
        createPen(0, 5);
        return select(quint16(slot));
    }

    QByteArray bytes() const
    {
        QByteArray body;
        for (const QByteArray &r : m_records)
            body.append(r);
        // The end record is 3 words with function 0.
        body.append(Le().u32(3).u16(0).bytes());
        Le le;
        if (m_placeable) {
            Le head;
            // Placeable header: the fixed key, a zero field, the box as left, top, left + width,
            // top + height, the units per inch and four zero bytes, 20 bytes in all.
            head.u32(0x9AC6CDD7).u16(0);
            head.i16(qint16(m_box.left())).i16(qint16(m_box.top()));
            head.i16(qint16(m_box.left() + m_box.width())).i16(qint16(m_box.top() + m_box.height()));
            head.u16(m_inch).u32(0);
            // The checksum is the XOR of those ten 16-bit words and is written right after them.
            quint16 sum = 0;
            const QByteArray h = head.bytes();
            for (int i = 0; i < 20; i += 2)
                sum ^= qFromLittleEndian<quint16>(h.constData() + i);
            le.raw(h).u16(sum);
        }
        // The 18-byte standard header: 1, its own size of 9 words, 0x0300, the size in words of
        // itself and the body (the placeable header is not counted), the object count and zeros.
        le.u16(1).u16(9).u16(0x0300).u32(quint32((18 + body.size()) / 2)).u16(quint16(m_objects)).u32(0).u16(0);
        le.raw(body);
        return le.bytes();
    }

private:
    int m_objects;
    bool m_placeable = false;
    QRect m_box;
    // Read only when m_placeable is set, and placeable() always replaces it.
    quint16 m_inch = 96;
    // Encoded records in call order, each already of even length.
    QList<QByteArray> m_records;
};

// An enhanced metafile whose reference device has 96 pixels an inch, so
// device pixels and picture pixels agree when the frame starts at 0.
class EmfBuilder {
public:
    // frame: in pixels of the picture.
    explicit EmfBuilder(QSize frame, int handles = 8) : m_frame(frame), m_handles(handles) {}

    // Pads the parameters with zeros to a multiple of 4, and the size field counts the 8 bytes of
    // type and size as well: 5 parameter bytes become 8, making size 16.
    EmfBuilder &record(quint32 type, const QByteArray &params)
    {
        QByteArray p = params;
        while (p.size() % 4)
            p.append('\0');
        m_records.append(Le().u32(type).u32(quint32(8 + p.size())).raw(p).bytes());
        return *this;
    }
    EmfBuilder &rawRecord(const QByteArray &bytes)
    {
        m_records.append(bytes);
        return *this;
    }

    // index is the handle-table slot the brush is stored in, which select then names.
    EmfBuilder &createBrush(quint32 index, QRgb color, quint32 style = 0, quint32 hatch = 0)
    {
        return record(39, Le().u32(index).u32(style).u32(colorRef(color)).u32(hatch).bytes());
    }
    // The width is written as a point whose second coordinate is 0.
    EmfBuilder &createPen(quint32 index, QRgb color, quint32 style = 0, qint32 width = 0)
    {
        return record(38, Le().u32(index).u32(style).i32(width).i32(0).u32(colorRef(color)).bytes());
    }
    EmfBuilder &select(quint32 index) { return record(37, Le().u32(index).bytes()); }
    EmfBuilder &noPen() { return select(0x80000008u); }
    // Corners with right and bottom one past the last pixel: QRect(0, 0, 48, 48) is written 0, 0,
    // 48, 48.
    EmfBuilder &rectangle(QRect r)
    {
        return record(43, Le().i32(r.left()).i32(r.top()).i32(r.right() + 1).i32(r.bottom() + 1).bytes());
    }
    EmfBuilder &ellipse(QRect r)
    {
        return record(42, Le().i32(r.left()).i32(r.top()).i32(r.right() + 1).i32(r.bottom() + 1).bytes());
    }
    EmfBuilder &mapMode(quint32 mode) { return record(17, Le().u32(mode).bytes()); }
    EmfBuilder &windowExt(qint32 cx, qint32 cy) { return record(9, Le().i32(cx).i32(cy).bytes()); }
    EmfBuilder &windowOrg(qint32 x, qint32 y) { return record(10, Le().i32(x).i32(y).bytes()); }
    EmfBuilder &viewportExt(qint32 cx, qint32 cy) { return record(11, Le().i32(cx).i32(cy).bytes()); }
    EmfBuilder &viewportOrg(qint32 x, qint32 y) { return record(12, Le().i32(x).i32(y).bytes()); }
    // A whole-picture mapping of a logical window of the given size.
    EmfBuilder &logicalSize(qint32 cx, qint32 cy)
    {
        // The viewport extent is the frame size in picture pixels, so the window spans the whole
        // picture: logicalSize(1000, 1000) on a 48-pixel frame makes 1000 logical units cover 48
        // pixels.
        mapMode(8);
        windowExt(cx, cy);
        return viewportExt(m_frame.width(), m_frame.height());
    }

    // STRETCHDIBITS of a packed bitmap.
    EmfBuilder &stretchDibits(QRect dest, QRectF source, const QByteArray &packed, quint32 rop = 0x00CC0020)
    {
        // The bitmap info starts 80 bytes into the record, 8 of type and size and 72 of fixed
        // fields, and the pixels follow it directly. The bounds use QRect's inclusive right and
        // bottom, and the source coordinates are truncated to integers.
        const auto [info, bits] = splitDib(packed);
        const quint32 fixed = 80;
        Le le;
        le.i32(dest.left()).i32(dest.top()).i32(dest.right()).i32(dest.bottom());
        le.i32(dest.left()).i32(dest.top());
        le.i32(qint32(source.x())).i32(qint32(source.y())).i32(qint32(source.width())).i32(qint32(source.height()));
        le.u32(fixed).u32(quint32(info.size())).u32(quint32(fixed + info.size())).u32(quint32(bits.size()));
        le.u32(0).u32(rop).i32(dest.width()).i32(dest.height());
        le.raw(info).raw(bits);
        return record(81, le.bytes());
    }
    // BITBLT (size == source size) or STRETCHBLT; an empty packed bitmap
    // makes the form without a source.
    EmfBuilder &blt(bool stretch, QRect dest, QRect source, const QByteArray &packed, quint32 rop = 0x00CC0020)
    {
        // With no bitmap, the offsets and sizes are all 0.
        QByteArray info, bits;
        if (!packed.isEmpty())
            std::tie(info, bits) = splitDib(packed);
        // The info starts after the fixed fields: 100 bytes for the plain form, and 108 when the
        // stretched form adds the source width and height at the end.
        const quint32 fixed = stretch ? 108 : 100;
        Le le;
        le.i32(dest.left()).i32(dest.top()).i32(dest.right()).i32(dest.bottom());
        le.i32(dest.left()).i32(dest.top()).i32(dest.width()).i32(dest.height()).u32(rop);
        le.i32(source.left()).i32(source.top());
        // Six floats of an identity transform, then two zero fields before the bitmap offsets.
        le.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0);
        le.u32(0).u32(0);
        le.u32(info.isEmpty() ? 0 : fixed).u32(quint32(info.size()));
        le.u32(info.isEmpty() ? 0 : quint32(fixed + info.size())).u32(quint32(bits.size()));
        if (stretch)
            le.i32(source.width()).i32(source.height());
        le.raw(info).raw(bits);
        return record(stretch ? 77 : 76, le.bytes());
    }
    // ALPHABLEND: blended by a constant alpha and, when pixelAlpha, by the
    // bitmap's own premultiplied alpha.
    EmfBuilder &alphaBlend(QRect dest, QRect source, const QByteArray &packed, quint8 constantAlpha, bool pixelAlpha)
    {
        const auto [info, bits] = splitDib(packed);
        // The fields up to the bitmap have the same length as in the stretched blt, so the info
        // again starts at 108.
        const quint32 fixed = 108;
        Le le;
        le.i32(dest.left()).i32(dest.top()).i32(dest.right()).i32(dest.bottom());
        le.i32(dest.left()).i32(dest.top()).i32(dest.width()).i32(dest.height());
        // Four blend bytes: two zeros, the constant alpha and 1 when the bitmap's per-pixel alpha
        // is used.
        le.u8(0).u8(0).u8(constantAlpha).u8(pixelAlpha ? 1 : 0);
        le.i32(source.left()).i32(source.top());
        le.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0);
        le.u32(0).u32(0);
        le.u32(fixed).u32(quint32(info.size())).u32(quint32(fixed + info.size())).u32(quint32(bits.size()));
        le.i32(source.width()).i32(source.height());
        le.raw(info).raw(bits);
        return record(114, le.bytes());
    }
    EmfBuilder &setDibitsToDevice(QPoint dest, QRect source, const QByteArray &packed)
    {
        const auto [info, bits] = splitDib(packed);
        // Sends the whole bitmap as one band starting at scan 0 with source.height() scans, so
        // source has to cover every row.
        return setDibitsToDevice(dest, source, info, bits, 0, quint32(source.height()));
    }
    // A band of rows of a bitmap: bits holds rows startScan on.
    EmfBuilder &setDibitsToDevice(QPoint dest, QRect source, const QByteArray &info, const QByteArray &bits,
                                  quint32 startScan, quint32 scans)
    {
        // The fixed part is 76 bytes: 8 of header, 16 of bounds, 8 of destination, 16 of source,
        // 16 of offsets and sizes, and 12 of usage, first scan and scan count. The bounds end at
        // dest plus the source size.
        const quint32 fixed = 76;
        Le le;
        le.i32(dest.x()).i32(dest.y()).i32(dest.x() + source.width()).i32(dest.y() + source.height());
        le.i32(dest.x()).i32(dest.y()).i32(source.left()).i32(source.top()).i32(source.width()).i32(source.height());
        le.u32(fixed).u32(quint32(info.size())).u32(quint32(fixed + info.size())).u32(quint32(bits.size()));
        le.u32(0).u32(startScan).u32(scans);
        le.raw(info).raw(bits);
        return record(80, le.bytes());
    }
    // STRETCHDIBITS of a bitmap given apart, with its colour usage (1: the
    // table holds palette indexes).
    EmfBuilder &stretchDibits(QRect dest, QRect source, const QByteArray &info, const QByteArray &bits, quint32 usage)
    {
        // The same 80-byte layout as the packed overload, with usage where that one writes 0 and
        // the copy operation fixed.
        const quint32 fixed = 80;
        Le le;
        le.i32(dest.left()).i32(dest.top()).i32(dest.right()).i32(dest.bottom());
        le.i32(dest.left()).i32(dest.top());
        le.i32(source.x()).i32(source.y()).i32(source.width()).i32(source.height());
        le.u32(fixed).u32(quint32(info.size())).u32(quint32(fixed + info.size())).u32(quint32(bits.size()));
        le.u32(usage).u32(0x00CC0020).i32(dest.width()).i32(dest.height());
        le.raw(info).raw(bits);
        return record(81, le.bytes());
    }
    EmfBuilder &createPalette(quint32 index, const QList<QRgb> &colours)
    {
        Le le;
        // index is the handle slot; entries are red, green, blue and a zero byte, as in the
        // metafile palette.
        le.u32(index).u16(0x0300).u16(quint16(colours.size()));
        for (const QRgb c : colours)
            le.u8(quint8(qRed(c))).u8(quint8(qGreen(c))).u8(quint8(qBlue(c))).u8(0);
        return record(49, le.bytes());
    }
    EmfBuilder &selectPalette(quint32 index) { return record(48, Le().u32(index).bytes()); }
    // A logical font: height in logical units (negative: of the characters).
    EmfBuilder &font(quint32 index, qint32 height, quint8 charset, const QString &face)
    {
        Le le;
        // Height, three zeros and 400 as 32-bit fields, then the same flag, charset and zero bytes
        // as the WMF font. The face goes as 32 UTF-16 code units, cut to 31 and zero-filled, so it
        // always ends in a zero.
        le.u32(index).i32(height).i32(0).i32(0).i32(0).i32(400).u8(0).u8(0).u8(0).u8(charset).zeros(4);
        for (int i = 0; i < 32; ++i)
            le.u16(i < face.size() && i < 31 ? face.at(i).unicode() : 0);
        return record(82, le.bytes());
    }
    // EXTTEXTOUTW (wide) or EXTTEXTOUTA of the given code units, each
    // advancing by advance logical units when it is not 0.
    EmfBuilder &extTextOut(bool wide, QPoint at, const QList<quint16> &units, quint32 options = 0, qint32 advance = 0)
    {
        const quint32 count = quint32(units.size());
        const quint32 stringAt = 76;
        const quint32 stringSize = (wide ? 2 : 1) * count;
        // The string sits at 76: 8 of header, 16 of bounds, 4 of mode and two float scales, then
        // the 40-byte text block. The advance array starts after the string rounded up to 4: three
        // wide units take 6 bytes, so it starts at 84.
        const quint32 dxAt = advance != 0 ? stringAt + ((stringSize + 3) / 4) * 4 : 0;
        Le le;
        // Bounds 0, 0, -1, -1, then 1 and two scales of 1.
        le.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(1).f32(1);
        le.i32(at.x()).i32(at.y()).u32(count).u32(stringAt).u32(options).i32(0).i32(0).i32(-1).i32(-1).u32(dxAt);
        for (const quint16 unit : units) {
            if (wide)
                le.u16(unit);
            else
                le.u8(quint8(unit));
        }
        // Parameters begin 8 bytes into the record, so aligning le to 4 aligns the record offsets
        // too, which matches dxAt.
        while (le.size() % 4)
            le.u8(0);
        if (advance != 0) {
            // One advance for each code unit.
            for (quint32 i = 0; i < count; ++i)
                le.i32(advance);
        }
        return record(wide ? 84 : 83, le.bytes());
    }
    EmfBuilder &moveTo(QPoint p) { return record(27, Le().i32(p.x()).i32(p.y()).bytes()); }
    EmfBuilder &lineTo(QPoint p) { return record(54, Le().i32(p.x()).i32(p.y()).bytes()); }

    QByteArray bytes() const
    {
        QByteArray body;
        for (const QByteArray &r : m_records)
            body.append(r);
        // The 20-byte end record: no palette entries, 16 as the palette offset, and its own size
        // repeated at the end.
        body.append(Le().u32(14).u32(20).u32(0).u32(16).u32(20).bytes());
        // The frame is in hundredths of a millimetre: 48 pixels at 96 an inch give 48 * 2540 / 96
        // = 1270.
        const int frameW = m_frame.width() * 2540 / 96;
        const int frameH = m_frame.height() * 2540 / 96;
        Le le;
        le.u32(1).u32(88);
        // The bounds are inclusive pixel corners, so a 48-pixel frame ends at 47.
        le.i32(0).i32(0).i32(m_frame.width() - 1).i32(m_frame.height() - 1);
        le.i32(0).i32(0).i32(frameW).i32(frameH);
        // The record count adds 2, for this 88-byte header and the end record, and the total size
        // covers the header and the body.
        le.u32(0x464D4520).u32(0x10000).u32(quint32(88 + body.size())).u32(quint32(m_records.size() + 2));
        le.u16(quint16(m_handles)).u16(0).u32(0).u32(0).u32(0);
        // Reference device: 1920 pixels across 508 mm, which is 20 inches, giving the 96 pixels an
        // inch of the class comment.
        le.i32(1920).i32(1920).i32(508).i32(508);
        le.raw(body);
        return le.bytes();
    }

private:
    QSize m_frame;
    int m_handles;
    QList<QByteArray> m_records;
};

} // namespace MetafileFixtures
