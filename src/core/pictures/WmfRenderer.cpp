/*
 * Renders a Windows metafile into an RGB32 image. readLayout checks the optional placeable header
 * and the standard header, and yields the offset where records start. forEachRecord walks the
 * length-prefixed records and hands each one's parameters to a visitor as a bounds-checked
 * RecordBytes. Player turns each known function into calls on a MetafileCanvas, which holds the
 * drawing state and object table and charges a work budget. render takes the image size from the
 * placeable frame, else from the first window records, else from a measuring pass, then plays
 * every record onto the real canvas.
 */
#include "core/pictures/WmfRenderer.h"

#include "core/pictures/DibDecoder.h"
#include "core/pictures/MetafileCanvas.h"
#include "core/pictures/MetafileText.h"
#include "core/pictures/RecordBytes.h"

#include <optional>

namespace {

// Compared with the first little-endian 32-bit word; a match means a 22-byte placeable header
// comes before the standard one.
constexpr quint32 PlaceableKey = 0x9AC6CDD7;
constexpr qint64 PlaceableSize = 22;
constexpr qint64 HeaderSize = 18;
// Regions of more rectangles than this are taken as their bounds.
constexpr qint64 MaxRegionRects = 4096;

// Record function codes dispatched by Player::play; codes not listed here fall to its default case
// and are skipped.
enum Function : quint16 {
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    RestoreDc = 0x0127,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRegion = 0x0220,
    FillRegion = 0x0228,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    BitBlt = 0x0922,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    SetDibToDev = 0x0D33,
    StretchDib = 0x0F43,
};

// What readLayout finds: the placeable frame and its units per inch (set only when placeable), the
// size of the object table to reset before playing, and the byte offset of the first record.
struct Layout {
    bool placeable = false;
    QRectF frame; // the placeable header's bounding box, logical units
    int unitsPerInch = 0;
    int objects = 0;
    qint64 firstRecord = 0;
};

// A nullopt rejects the bytes as a metafile. Example: a bare file starting with type 1, header
// words 9 and version 0x0300 gives firstRecord 18, and with the placeable key in front it gives
// 40.
std::optional<Layout> readLayout(QByteArrayView bytes)
{
    const RecordBytes r(bytes);
    Layout layout;
    qint64 at = 0;
    if (r.u32(0) == PlaceableKey) {
        if (!r.has(0, PlaceableSize))
            return std::nullopt;
        layout.placeable = true;
        // The frame's left, top, right and bottom are signed words at 6 to 12; its width and
        // height are their differences and keep their sign.
        const qreal left = r.i16(6), top = r.i16(8), right = r.i16(10), bottom = r.i16(12);
        layout.frame = QRectF(left, top, right - left, bottom - top);
        layout.unitsPerInch = r.u16(14);
        at = PlaceableSize;
    }
    if (!r.has(at, HeaderSize))
        return std::nullopt;
    const quint16 type = r.u16(at);
    const quint16 words = r.u16(at + 2);
    const quint16 version = r.u16(at + 4);
    // The type must be 1 or 2, and the header-size word must be 9, the 18-byte header counted in
    // 16-bit words.
    if ((type != 1 && type != 2) || words != HeaderSize / 2)
        return std::nullopt;
    // The placeable key already names the format; a bare header must also
    // carry one of the two known versions.
    if (!layout.placeable && version != 0x0100 && version != 0x0300)
        return std::nullopt;
    // The object count sizes the table of created objects that playAll resets before the first
    // record.
    layout.objects = r.u16(at + 10);
    layout.firstRecord = at + HeaderSize;
    return layout;
}

// Red is the low byte, then green, then blue, and the top byte is ignored. Example: 0x00FF8000
// gives red 0, green 128, blue 255.
QColor colorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QPointF pointAt(const RecordBytes &p, qint64 at) // y first, then x
{
    return QPointF(p.i16(at + 2), p.i16(at));
}

// Four coordinates stored bottom, right, top, left.
QRectF rectAt(const RecordBytes &p, qint64 at)
{
    // The record keeps the last coordinate first, so a rectangle stored as 100, 200, 10, 20
    // becomes left 20, top 10, right 200, bottom 100.
    const qreal bottom = p.i16(at), right = p.i16(at + 2), top = p.i16(at + 4), left = p.i16(at + 6);
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

std::optional<QPolygonF> pointsAt(const RecordBytes &p, qint64 at, qint64 count)
{
    // All count points at 4 bytes each must fit, or nothing is returned; unlike pointAt, each
    // point here is x before y.
    if (count < 0 || !p.has(at, count * 4))
        return std::nullopt;
    QPolygonF points;
    points.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        points.append(QPointF(p.i16(at + 4 * i), p.i16(at + 4 * i + 2)));
    return points;
}

// A region object: bands of rows, each with its spans of columns (right
// edges outside).
MetafileCanvas::Region region(const RecordBytes &p)
{
    constexpr qint64 ScansAt = 22;
    const qint64 scans = p.u16(10);
    MetafileCanvas::Region result;
    qint64 at = ScansAt;
    // Each scan holds a coordinate count, top, bottom, the coordinates as left/right pairs and one
    // trailing word; the loop also stops once a scan header no longer fits.
    for (qint64 s = 0; s < scans && p.has(at, 6); ++s) {
        const qint64 coordinates = p.u16(at);
        const qreal top = p.i16(at + 2), bottom = p.i16(at + 4);
        // A scan that overruns the record, or that would push the list past MaxRegionRects,
        // discards every rectangle collected so far, so the fallback below uses the bounds.
        if (!p.has(at + 6, coordinates * 2 + 2) || result.rects.size() + coordinates / 2 > MaxRegionRects) {
            result.rects.clear();
            break;
        }
        // An odd last coordinate has no partner and is skipped; empty or inverted spans add
        // nothing.
        for (qint64 i = 0; i + 1 < coordinates; i += 2) {
            const qreal left = p.i16(at + 6 + 2 * i), right = p.i16(at + 8 + 2 * i);
            if (right > left && bottom > top)
                result.rects.append(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        // A scan takes 6 + 2 × count + 2 bytes: a count of 4 gives two spans and a step of 16
        // bytes.
        at += 6 + coordinates * 2 + 2;
    }
    // The bounds are stored as left, top, right, bottom at 14 to 20; a region with zero scans
    // stays empty.
    if (result.rects.isEmpty() && scans != 0) {
        // Scans that do not fit: the region is taken as its bounds.
        const qreal left = p.i16(14), top = p.i16(16), right = p.i16(18), bottom = p.i16(20);
        if (right > left && bottom > top)
            result.rects.append(QRectF(QPointF(left, top), QPointF(right, bottom)));
    }
    return result;
}

// The records played, in file order, until the end record, a record that
// does not fit the file, or the work budget runs out.
template<typename Visit>
void forEachRecord(QByteArrayView bytes, qint64 first, qint64 maxRecords, Visit visit)
{
    const RecordBytes all(bytes);
    qint64 at = first;
    for (qint64 count = 0; count < maxRecords && all.has(at, 6); ++count) {
        // The first field counts the record's 16-bit words, header included, so 10 means 20 bytes:
        // the 6-byte header and 14 bytes of parameters.
        const qint64 length = qint64(all.u32(at)) * 2;
        const quint16 function = all.u16(at + 4);
        // A length under 6 would never move at forward; a record running past the file ends the
        // walk rather than being skipped.
        if (length < 6 || !all.has(at, length) || function == Eof)
            return;
        // The visitor gets only the parameters after the 6-byte header, and a false return stops
        // the walk early.
        if (!visit(function, RecordBytes(bytes.sliced(at + 6, length - 6))))
            return;
        at += length;
    }
}

// Maps each record's parameters onto MetafileCanvas calls; all drawing state lives in the canvas,
// so Player keeps nothing between records.
class Player {
public:
    explicit Player(MetafileCanvas &canvas) : m_canvas(canvas) {}
    void play(quint16 function, const RecordBytes &p);

private:
    void text(QPointF reference, QByteArrayView bytes, quint32 options, const QRectF &rect,
              const RecordBytes &p, qint64 advancesAt);
    void dib(const QRectF &dest, QByteArrayView packed, bool paletteIndexes, const QRectF &source, bool fromTop,
             quint32 rop, qint64 startScan = 0, qint64 scanCount = 0);
    MetafileCanvas::Brush patternBrush(QByteArrayView packed, bool paletteIndexes);
    MetafileCanvas::Brush bitmapBrush(const RecordBytes &p);

    MetafileCanvas &m_canvas;
};

void Player::text(QPointF reference, QByteArrayView bytes, quint32 options, const QRectF &rect,
                  const RecordBytes &p, qint64 advancesAt)
{
    // Per-character advances are used only when the whole array, one 16-bit value per byte of
    // text, fits in the record; otherwise an empty list goes to the canvas. A negative advancesAt
    // means the record has no advances.
    QList<qreal> advances;
    if (advancesAt >= 0 && p.has(advancesAt, bytes.size() * 2)) {
        advances.reserve(bytes.size());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            advances.append(p.i16(advancesAt + 2 * i));
    }
    // The raw bytes go through the canvas's fontText before drawing.
    m_canvas.text(reference, m_canvas.fontText(bytes), advances, options, rect);
}

void Player::dib(const QRectF &dest, QByteArrayView packed, bool paletteIndexes, const QRectF &source,
                 bool fromTop, quint32 rop, qint64 startScan, qint64 scanCount)
{
    // packedInfoSize gives the length of the header and colour table at the start of the packed
    // bitmap; zero means it could not be read, and the record draws nothing.
    const qint64 infoSize = DibDecoder::packedInfoSize(packed, paletteIndexes);
    if (infoSize == 0)
        return;
    MetafileCanvas::DibSource dib;
    // The bytes after the info are the pixel data; both views point into the record, and no pixel
    // is decoded here.
    dib.info = packed.first(infoSize);
    dib.bits = packed.sliced(infoSize);
    dib.paletteIndexes = paletteIndexes;
    dib.rect = source;
    dib.rectFromTop = fromTop;
    dib.startScan = startScan;
    dib.scanCount = scanCount;
    m_canvas.dib(dest, dib, rop);
}

MetafileCanvas::Brush Player::patternBrush(QByteArrayView packed, bool paletteIndexes)
{
    MetafileCanvas::Brush brush;
    brush.style = 6;
    brush.color = Qt::black;
    // claimedPixels is checked before any decode; outside 1 to 1024 × 1024 the brush keeps a null
    // pattern.
    const qint64 claimed = DibDecoder::claimedPixels(packed);
    // Patterns are small tiles; a huge one is no pattern.
    if (claimed > 0 && claimed <= 1024 * 1024) {
        // The pixels are charged to the canvas budget before decoding, so a file full of large
        // patterns runs out of budget.
        m_canvas.spend(claimed);
        DibDecoder::Options options;
        options.paletteIndexes = paletteIndexes;
        // Palette-index patterns take their colours from the palette currently selected on the
        // canvas.
        options.logicalPalette = m_canvas.palette();
        brush.pattern = DibDecoder::decodePacked(packed, options).image;
    }
    return brush;
}

// A pattern of an old device-dependent bitmap: a header, a reserved block and
// rows of pixels from the top, each of a whole number of 16-bit words.
MetafileCanvas::Brush Player::bitmapBrush(const RecordBytes &p)
{
    constexpr qint64 BitsAt = 32;
    MetafileCanvas::Brush brush;
    brush.style = 3;
    brush.color = Qt::black;
    // Width, height and bytes per row are signed words at 2, 4 and 6. Each row must hold at least
    // its pixels rounded up to whole bytes: a 10-pixel 1-bit row needs 2 bytes and a 10-pixel
    // 24-bit row needs 30, and a negative row size always fails.
    const qint64 width = p.i16(2), height = p.i16(4), rowBytes = p.i16(6);
    const int planes = p.u8(8), bitsPerPixel = p.u8(9);
    // Patterns are small tiles; a huge one is no pattern.
    if (width < 1 || height < 1 || width * height > 1024 * 1024 || planes != 1
        || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)
        || rowBytes < (width * bitsPerPixel + 7) / 8 || !p.has(BitsAt, rowBytes * height))
        return brush;
    // Only a tile that passed every check is charged, one unit per pixel.
    m_canvas.spend(width * height);
    QImage tile(int(width), int(height), bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (tile.isNull())
        return brush;
    for (qint64 y = 0; y < height; ++y) {
        const qint64 row = BitsAt + y * rowBytes;
        if (bitsPerPixel == 1) {
            // Bit 7 of each byte is the leftmost pixel, so x = 9 reads bit 6 of the row's second
            // byte.
            for (qint64 x = 0; x < width; ++x)
                tile.setPixel(int(x), int(y), (p.u8(row + x / 8) >> (7 - x % 8)) & 1);
            continue;
        }
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(int(y)));
        // Colour tiles take 3 or 4 bytes a pixel, blue first, so the fourth byte of a 32-bit pixel
        // is never read.
        const qint64 step = bitsPerPixel / 8;
        for (qint64 x = 0; x < width; ++x) {
            const qint64 at = row + x * step;
            line[x] = qRgb(p.u8(at + 2), p.u8(at + 1), p.u8(at));
        }
    }
    if (bitsPerPixel == 1) {
        // A 0 bit shows black and a 1 bit white, and the brush is marked monochrome for the
        // canvas.
        tile.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        brush.monochrome = true;
    }
    brush.pattern = tile;
    return brush;
}

void Player::play(quint16 function, const RecordBytes &p)
{
    MetafileCanvas &c = m_canvas;
    switch (function) {
    case SetBkColor:
        c.setBackgroundColor(colorRef(p.u32(0)));
        break;
    case SetBkMode:
        // Mode 2 makes the background opaque; any other value makes it transparent.
        c.setBackgroundOpaque(p.u16(0) == 2);
        break;
    case SetRop2:
        c.setRop2(p.u16(0));
        break;
    case SetPolyFillMode:
        // Mode 2 selects winding fill; any other value turns it off.
        c.setWindingFill(p.u16(0) == 2);
        break;
    case SetStretchBltMode:
        c.setStretchMode(p.u16(0));
        break;
    case SetTextColor:
        c.setTextColor(colorRef(p.u32(0)));
        break;
    case SetTextAlign:
        c.setTextAlign(p.u16(0));
        break;
    case SetMapMode:
        // The player owns the mapping: the picture's window is always
        // stretched over the image, as programs showing metafiles do.
        break;
    case SetWindowOrg:
        c.setWindowOrg(pointAt(p, 0));
        break;
    case SetWindowExt:
        c.setWindowExt(pointAt(p, 0));
        break;
    case OffsetWindowOrg:
        c.offsetWindowOrg(pointAt(p, 0));
        break;
    case ScaleWindowExt:
        // The record stores its four values last first, so they are passed in the reverse of their
        // byte order.
        c.scaleWindowExt(p.i16(6), p.i16(4), p.i16(2), p.i16(0));
        break;
    case SaveDc:
        c.saveDc();
        break;
    case RestoreDc:
        // The value is read signed, so a stored 0xFFFF arrives as -1.
        c.restoreDc(p.i16(0));
        break;
    case MoveTo:
        c.moveTo(pointAt(p, 0));
        break;
    case LineTo:
        c.lineTo(pointAt(p, 0));
        break;
    case Rectangle:
        c.rectangle(rectAt(p, 0));
        break;
    case Ellipse:
        c.ellipse(rectAt(p, 0));
        break;
    case RoundRect:
        // The corner size is stored height first, so width comes from 2 and height from 0, with
        // the rectangle from 4.
        c.roundRect(rectAt(p, 4), QSizeF(p.i16(2), p.i16(0)));
        break;
    case Arc:
    case Pie:
    case Chord: {
        const auto kind = function == Arc   ? MetafileCanvas::ArcKind::Arc
                          : function == Pie ? MetafileCanvas::ArcKind::Pie
                                            : MetafileCanvas::ArcKind::Chord;
        // The rectangle follows the two points; the point at offset 4 is passed first, then the
        // one at 0.
        c.arc(kind, rectAt(p, 8), pointAt(p, 4), pointAt(p, 0));
        break;
    }
    case Polygon:
    case Polyline:
        // The point count is a signed word; a negative count, or points past the record, skip the
        // whole record.
        if (const auto points = pointsAt(p, 2, p.i16(0))) {
            if (function == Polygon)
                c.polygon(*points);
            else
                c.polyline(*points);
        }
        break;
    case PolyPolygon: {
        const qint64 polygons = p.u16(0);
        // A count, one point count per polygon, then all points back to back. Example: two
        // polygons of 3 and 4 points put the points at 6 and the second polygon at 18.
        if (!p.has(2, polygons * 2))
            break;
        QList<QPolygonF> list;
        qint64 at = 2 + polygons * 2;
        for (qint64 i = 0; i < polygons; ++i) {
            const qint64 count = p.u16(2 + 2 * i);
            const auto points = pointsAt(p, at, count);
            // One polygon past the record drops the whole record, not only that polygon.
            if (!points)
                return;
            list.append(*points);
            at += count * 4;
        }
        c.polyPolygon(list);
        break;
    }
    case SetPixel:
        c.setPixel(pointAt(p, 4), colorRef(p.u32(0)));
        break;
    case PatBlt:
        // Height, width, y and x are stored from 4 to 10 after the 32-bit operation at 0, and are
        // put back in x, y, width, height order.
        c.patternBlt(QRectF(p.i16(10), p.i16(8), p.i16(6), p.i16(4)), p.u32(0));
        break;
    case IntersectClipRect:
        c.intersectClipRect(rectAt(p, 0));
        break;
    case ExcludeClipRect:
        c.excludeClipRect(rectAt(p, 0));
        break;
    case OffsetClipRegion:
        c.offsetClip(pointAt(p, 0));
        break;
    case SelectClipRegion: {
        const quint16 index = p.u16(0);
        // An index that does not name a region clears the clip instead of selecting the object.
        if (c.isRegion(index))
            c.selectObject(index);
        else
            c.selectClipLogicalRect(std::nullopt);
        break;
    }
    case SelectObject:
        c.selectObject(p.u16(0));
        break;
    case DeleteObject:
        c.deleteObject(p.u16(0));
        break;
    case CreatePenIndirect: {
        MetafileCanvas::Pen pen;
        pen.style = p.u16(0);
        pen.width = p.i16(2);
        // The colour sits at 6, after the width at 2 and a word at 4 that is not read.
        pen.color = colorRef(p.u32(6));
        c.createObject(pen);
        break;
    }
    case CreateBrushIndirect: {
        MetafileCanvas::Brush brush;
        brush.style = p.u16(0);
        brush.color = colorRef(p.u32(2));
        brush.hatch = p.u16(6);
        c.createObject(brush);
        break;
    }
    case CreateFontIndirect: {
        MetafileCanvas::Font font;
        // Height at 0, escapement at 4 and weight at 8, then one byte each for italic, underline,
        // strike-out and charset at 10 to 13.
        font.height = p.i16(0);
        font.escapement = p.i16(4);
        font.weight = p.i16(8);
        font.italic = p.u8(10) != 0;
        font.underline = p.u8(11) != 0;
        font.strikeOut = p.u8(12) != 0;
        font.charset = p.u8(13);
        if (p.size() > 18) {
            // The face name is at most 32 bytes from offset 18, cut at the first NUL, and is
            // decoded in the Default character set with no face.
            QByteArrayView face = p.bytes().sliced(18).first(std::min<qsizetype>(32, p.size() - 18));
            if (const qsizetype end = face.indexOf('\0'); end >= 0)
                face = face.first(end);
            font.face = MetafileText::decode(face, MetafileText::Default, {});
        }
        c.createObject(font);
        break;
    }
    // The word at 2 set to 1 means palette indexes. The bitmap starts at 4, and a record shorter
    // than that gives an empty view instead of a slice out of range.
    case DibCreatePatternBrush:
        // Both the plain and the device-independent pattern styles carry a
        // device-independent bitmap here.
        c.createObject(patternBrush(p.bytes().sliced(std::min<qsizetype>(4, p.size())), p.u16(2) == 1));
        break;
    case CreatePatternBrush:
        c.createObject(bitmapBrush(p));
        break;
    case CreatePalette: {
        // The entry count is at 2, with four bytes per entry from 4; when they do not all fit, the
        // palette is built from an empty view.
        const qint64 length = qint64(p.u16(2)) * 4;
        c.createObject(MetafileCanvas::Palette::fromEntries(p.has(4, length) ? p.bytes().sliced(4, length)
                                                                              : QByteArrayView()));
        break;
    }
    case SelectPalette:
        // An index that is not a palette is ignored.
        if (const auto *palette = c.paletteAt(p.u16(0)))
            c.selectPalette(palette->colors);
        break;
    case CreateRegion:
        c.createObject(region(p));
        break;
    case FillRegion:
        // Nothing is filled unless both indexes name objects of those kinds; PaintRegion passes no
        // brush.
        if (const auto *area = c.regionAt(p.u16(0))) {
            if (const auto *brush = c.brushAt(p.u16(2)))
                c.fillRegion(*area, brush);
        }
        break;
    case PaintRegion:
        if (const auto *area = c.regionAt(p.u16(0)))
            c.fillRegion(*area, nullptr);
        break;
    case TextOut: {
        const qint64 length = p.i16(0);
        // The string is padded to an even length and the point follows it: length 5 puts the text
        // at 2 to 6 and the point at 8.
        const qint64 padded = length + length % 2;
        if (length <= 0 || !p.has(2, padded + 4))
            break;
        text(pointAt(p, 2 + padded), p.slice(2, length), 0, {}, p, -1);
        break;
    }
    case ExtTextOut: {
        const qint64 length = p.i16(4);
        const quint16 options = p.u16(6);
        qint64 at = 8;
        QRectF rect;
        // The rectangle is present only when the options ask for opaque or clipped text, which
        // moves the string from 8 to 16.
        if (options & (MetafileCanvas::TextOpaque | MetafileCanvas::TextClipped)) {
            rect = QRectF(QPointF(p.i16(8), p.i16(10)), QPointF(p.i16(12), p.i16(14)));
            at = 16;
        }
        // ok() catches a record too short for the rectangle read above, whose reads returned
        // zeros.
        if (length < 0 || !p.has(at, length) || !p.ok())
            break;
        // Advances start after the padded string: 16 + 5 + 1 = 22 for five characters behind a
        // rectangle.
        text(pointAt(p, 0), p.slice(at, length), options, rect, p, at + length + length % 2);
        break;
    }
    case StretchDib: {
        // Source and destination are each stored height, width, y, x; the usage word at 4 set to 1
        // means palette indexes, and the 32-bit operation is at 0.
        const QRectF source(p.i16(12), p.i16(10), p.i16(8), p.i16(6));
        const QRectF dest(p.i16(20), p.i16(18), p.i16(16), p.i16(14));
        // has(22, 0) only checks that the bitmap offset lies inside the record, so sliced cannot
        // start past its end.
        if (p.has(22, 0))
            dib(dest, p.bytes().sliced(22), p.u16(4) == 1, source, false, p.u32(0));
        break;
    }
    case DibStretchBlt:
    case StretchBlt: {
        // The short form has no bitmap, only an operation on the area.
        const bool withBitmap = p.size() != 2 * ((function >> 8) + 3) - 6;
        if (!withBitmap) {
            c.patternBlt(QRectF(p.i16(20), p.i16(18), p.i16(16), p.i16(14)), p.u32(0));
        } else if (function == DibStretchBlt && p.has(20, 0)) {
            const QRectF source(p.i16(10), p.i16(8), p.i16(6), p.i16(4));
            const QRectF dest(p.i16(18), p.i16(16), p.i16(14), p.i16(12));
            // Sources of these blits are counted from the top of the bitmap, unlike those of
            // StretchDib and SetDibToDev.
            dib(dest, p.bytes().sliced(20), false, source, true, p.u32(0));
        }
        break;
    }
    case DibBitBlt:
    case BitBlt: {
        const bool withBitmap = p.size() != 2 * ((function >> 8) + 3) - 6;
        if (!withBitmap) {
            c.patternBlt(QRectF(p.i16(16), p.i16(14), p.i16(12), p.i16(10)), p.u32(0));
        } else if (function == DibBitBlt && p.has(16, 0)) {
            // Both rectangles share one width and height, so the bitmap is copied without scaling.
            const qreal width = p.i16(10), height = p.i16(8);
            const QRectF source(p.i16(6), p.i16(4), width, height);
            const QRectF dest(p.i16(14), p.i16(12), width, height);
            dib(dest, p.bytes().sliced(16), false, source, true, p.u32(0));
        }
        break;
    }
    case SetDibToDev: {
        const qreal width = p.i16(12), height = p.i16(10);
        const QRectF source(p.i16(8), p.i16(6), width, height);
        const QRectF dest(p.i16(16), p.i16(14), width, height);
        if (p.has(18, 0))
            dib(dest, p.bytes().sliced(18), p.u16(0) == 1, source, false, 0x00CC0020, p.u16(4), p.u16(2));
        break;
    }
    default:
        // Records without a picture of their own (palettes, escapes,
        // viewport changes the player overrides) and unknown ones.
        break;
    }
}

// The window the first records set up, for files without a placeable
// header.
std::optional<QRectF> firstWindow(QByteArrayView bytes, const Layout &layout, qint64 maxRecords)
{
    // Only the first SetWindowOrg and the first SetWindowExt with both sides non-zero count; the
    // walk stops once both are found.
    std::optional<QPointF> origin;
    std::optional<QPointF> extent;
    forEachRecord(bytes, layout.firstRecord, maxRecords, [&](quint16 function, const RecordBytes &p) {
        if (function == SetWindowOrg && !origin)
            origin = pointAt(p, 0);
        else if (function == SetWindowExt && !extent && p.i16(0) != 0 && p.i16(2) != 0)
            extent = pointAt(p, 0);
        return !extent || !origin;
    });
    if (!extent)
        return std::nullopt;
    // Without an origin the window starts at 0,0; the extent keeps its sign.
    return QRectF(origin.value_or(QPointF(0, 0)), QSizeF(extent->x(), extent->y()));
}

void playAll(MetafileCanvas &canvas, QByteArrayView bytes, const Layout &layout, qint64 maxRecords)
{
    // The object table is reset to the header's count before each pass, so the measuring and
    // drawing passes start from the same state.
    canvas.resetObjects(layout.objects);
    Player player(canvas);
    forEachRecord(bytes, layout.firstRecord, maxRecords, [&](quint16 function, const RecordBytes &p) {
        // Each record costs one unit even if it draws nothing, and the walk ends as soon as the
        // canvas reports its budget exhausted.
        canvas.spend(1);
        player.play(function, p);
        return !canvas.exhausted();
    });
    // finish runs after the last record, also when the walk ended early.
    canvas.finish();
}

} // namespace

bool WmfRenderer::isWmf(QByteArrayView bytes)
{
    // Only the headers are checked; no record is read.
    return readLayout(bytes).has_value();
}

QImage WmfRenderer::render(QByteArrayView bytes, const MetafileLimits &limits)
{
    const std::optional<Layout> layout = readLayout(bytes);
    if (!layout)
        return {};

    std::optional<QRectF> window;
    QSizeF pixels;
    // A placeable frame is sized at 96 pixels per inch, and a units-per-inch of 0 is read as 1440:
    // 2880 × 1440 units at 1440 per inch give 192 × 96 pixels.
    if (layout->placeable && layout->frame.width() != 0 && layout->frame.height() != 0) {
        window = layout->frame;
        const qreal perInch = layout->unitsPerInch > 0 ? layout->unitsPerInch : 1440;
        pixels = QSizeF(layout->frame.width() * 96 / perInch, layout->frame.height() * 96 / perInch);
    } else {
        window = firstWindow(bytes, *layout, limits.maxRecords);
        // Without a placeable frame, the window's logical units are taken as pixels.
        if (window)
            pixels = window->size();
    }

    QTransform deviceToImage;
    QSize size;
    if (window) {
        size = MetafileLimits::fitSize(pixels, limits.maxSide);
    } else {
        // Nothing says how large the picture is: it is as large as what the
        // records draw, one logical unit a pixel.
        MetafileCanvas measure(nullptr, MetafileLimits::budgetFor(QSize(limits.maxSide, limits.maxSide), limits));
        // The measuring pass plays onto a canvas with no image under a budget for a maxSide
        // square, then reads the bounds of what was drawn.
        measure.setMaxBitmapPixels(limits.maxBitmapPixels);
        measure.setMapMode(MetafileCanvas::MapAnisotropic);
        playAll(measure, bytes, *layout, limits.maxRecords);
        const QRectF bounds = measure.measuredBounds();
        size = MetafileLimits::fitSize(bounds.size(), limits.maxSide);
        if (size.isEmpty())
            return {};
        // The bounds are first shifted so their top left lands at 0,0, then scaled on each axis by
        // the fitted size over the bounds size.
        deviceToImage = QTransform::fromTranslate(-bounds.left(), -bounds.top())
            * QTransform::fromScale(size.width() / bounds.width(), size.height() / bounds.height());
    }
    if (size.isEmpty())
        return {};

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    // The budget is computed again for the final image size, separately from the measuring pass.
    MetafileCanvas canvas(&image, MetafileLimits::budgetFor(size, limits));
    canvas.setMaxBitmapPixels(limits.maxBitmapPixels);
    canvas.setMapMode(MetafileCanvas::MapAnisotropic);
    // With a window, the anisotropic mapping stretches it over the whole image; otherwise the
    // transform from the measuring pass places the drawing.
    if (window) {
        canvas.setWindowOrg(window->topLeft());
        canvas.setWindowExt(QPointF(window->width(), window->height()));
        canvas.setViewportExt(QPointF(size.width(), size.height()));
    } else {
        canvas.setDeviceToImage(deviceToImage);
    }
    playAll(canvas, bytes, *layout, limits.maxRecords);
    return image;
}
