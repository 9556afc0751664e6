/*
 * Reads an enhanced metafile's header to choose the picture's area, then walks its records in
 * order and replays each one on a MetafileCanvas through the file-local Player. render() sizes the
 * image from the header's frame or its bounds. When both are empty, it first plays every record on
 * a canvas without an image to measure the drawn extent, then plays them again onto a white RGB32
 * image. Each record is charged to the canvas budget before it is played. Playing stops at an end
 * record, a malformed size, the record count limit or an exhausted budget. Helpers read points,
 * rectangles, regions, fonts and bitmaps at fixed offsets in a record and return nothing when the
 * bytes do not reach.
 */
#include "core/pictures/EmfRenderer.h"

#include "core/pictures/DibDecoder.h"
#include "core/pictures/MetafileCanvas.h"
#include "core/pictures/RecordBytes.h"

#include <QRegion>

#include <functional>
#include <optional>

namespace {

// Compared with the 32-bit value at offset 40 of the first record.
constexpr quint32 Signature = 0x464D4520; // " EMF"
// Smallest header size both isEmf and readHeader accept; the last header field readHeader reads
// ends at offset 88.
constexpr qint64 MinHeaderSize = 88;
// Clip regions of more rectangles than this are taken as their bounds.
constexpr qint64 MaxRegionRects = 4096;

// Record type numbers, as read from the first 32-bit word of each record; play() switches on them,
// and any type not listed falls to its default case.
enum Type : quint32 {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetPixelV = 15,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDc = 33,
    RestoreDc = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    LineTo = 54,
    PolyDraw = 56,
    SetArcDirection = 57,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    SelectClipPath = 67,
    AbortPath = 68,
    FillRgn = 71,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    SetDiBitsToDevice = 80,
    StretchDiBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94,
    ExtCreatePen = 95,
    AlphaBlend = 114,
    TransparentBlt = 116,
    GradientFill = 118,
};

// Header values render() needs to place the picture and that playAll hands to the canvas and the
// Player.
struct Frame {
    QRectF frame;  // hundredths of a millimetre
    QRectF bounds; // reference device pixels
    // Pixels per millimetre of the reference device; readHeader falls back to 96 dots an inch,
    // about 3.78, when the header gives no usable sizes.
    qreal pxPerMmX = 0;
    qreal pxPerMmY = 0;
    // Handle count from the header; Player sizes the canvas object table from it, with at least
    // one slot.
    int handles = 0;
};

// Accepts only a first record of type Header that carries the signature and has a size of at least
// MinHeaderSize lying wholly within the bytes.
std::optional<Frame> readHeader(QByteArrayView bytes)
{
    const RecordBytes r(bytes);
    const quint32 size = r.u32(4);
    if (r.u32(0) != Header || r.u32(40) != Signature || size < MinHeaderSize || !r.has(0, size) || !r.ok())
        return std::nullopt;
    Frame f;
    // Bounds are stored with inclusive edges, so one is added to right and bottom: bounds 0,0 to
    // 99,49 give a 100 by 50 rectangle.
    f.bounds = QRectF(QPointF(r.i32(8), r.i32(12)), QPointF(qreal(r.i32(16)) + 1, qreal(r.i32(20)) + 1));
    // The frame is used exactly as stored, without the inclusive adjustment.
    f.frame = QRectF(QPointF(r.i32(24), r.i32(28)), QPointF(r.i32(32), r.i32(36)));
    // Only the low 16 bits at offset 56 are read as the handle count.
    f.handles = r.u16(56);
    const qint32 deviceX = r.i32(72), deviceY = r.i32(76), mmX = r.i32(80), mmY = r.i32(84);
    // Pixels per millimetre come from the device size in pixels over its size in millimetres, e.g.
    // 1920 over 508 gives about 3.78; any zero or negative field selects the 96 dots an inch
    // fallback instead.
    if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
        f.pxPerMmX = qreal(deviceX) / mmX;
        f.pxPerMmY = qreal(deviceY) / mmY;
    } else {
        f.pxPerMmX = f.pxPerMmY = 96 / 25.4;
    }
    return f;
}

// The low byte is red, the next green, the third blue; the top byte is ignored, so 0x0000FF00
// gives pure green.
QColor colorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Two signed 32-bit values at at and at + 4.
QPointF pointL(const RecordBytes &r, qint64 at)
{
    return QPointF(r.i32(at), r.i32(at + 4));
}

// Left, top, right and bottom as signed 32-bit values, taken as corners without normalising, so an
// inverted rectangle stays inverted.
QRectF rectL(const RecordBytes &r, qint64 at)
{
    return QRectF(QPointF(r.i32(at), r.i32(at + 4)), QPointF(r.i32(at + 8), r.i32(at + 12)));
}

// Six 32-bit floats in QTransform's m11, m12, m21, m22, dx, dy order.
QTransform xform(const RecordBytes &r, qint64 at)
{
    return QTransform(r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20));
}

// Reads count points of two 16-bit (small) or two 32-bit coordinates each, starting at at; returns
// nothing unless every point lies inside the record.
std::optional<QPolygonF> points(const RecordBytes &r, qint64 at, qint64 count, bool small)
{
    const qint64 size = small ? 4 : 8;
    // count comes from a 32-bit field, so count times eight stays well within qint64 and the range
    // check cannot overflow.
    if (!r.has(at, count * size))
        return std::nullopt;
    QPolygonF list;
    list.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 p = at + i * size;
        list.append(small ? QPointF(r.i16(p), r.i16(p + 2)) : QPointF(r.i32(p), r.i32(p + 4)));
    }
    return list;
}

// Reads a group count at 24 and a total point count at 28, then one 32-bit count per group from
// 32, with all points packed right after the counts. Example: 2 groups of 3 and 2 points with
// 32-bit points start at 40, the second group at 40 + 3 * 8 = 64.
std::optional<QList<QPolygonF>> polyPoints(const RecordBytes &r, bool small)
{
    const qint64 groups = r.u32(24);
    const qint64 total = r.u32(28);
    if (!r.has(32, groups * 4))
        return std::nullopt;
    const qint64 first = 32 + groups * 4;
    const qint64 size = small ? 4 : 8;
    if (!r.has(first, total * size))
        return std::nullopt;
    QList<QPolygonF> list;
    qint64 used = 0;
    for (qint64 g = 0; g < groups; ++g) {
        const qint64 count = r.u32(32 + 4 * g);
        // Keeps the groups inside the total: with total 5 and counts 3 then 3, the second group
        // fails because only 2 points remain.
        if (count > total - used)
            return std::nullopt;
        const auto group = points(r, first + used * size, count, small);
        if (!group)
            return std::nullopt;
        list.append(*group);
        used += count;
    }
    return list;
}

// The bitmap a record carries at the given offsets, or nothing when they do
// not lie inside the record.
std::optional<MetafileCanvas::DibSource> dibAt(const RecordBytes &r, qint64 infoAt, qint64 usageAt,
                                               const QRectF &rect, bool fromTop)
{
    // Four 32-bit fields from infoAt: offset and size of the bitmap header, then offset and size
    // of the bits, all counted from the record's start.
    const qint64 offInfo = r.u32(infoAt), sizeInfo = r.u32(infoAt + 4);
    const qint64 offBits = r.u32(infoAt + 8), sizeBits = r.u32(infoAt + 12);
    // An empty bitmap header is refused, while empty bits pass and are left to the decoder.
    if (!r.ok() || sizeInfo == 0 || !r.has(offInfo, sizeInfo) || !r.has(offBits, sizeBits))
        return std::nullopt;
    MetafileCanvas::DibSource dib;
    dib.info = r.slice(offInfo, sizeInfo);
    dib.bits = r.slice(offBits, sizeBits);
    // A usage value of 1 marks the colour entries as indexes into the selected logical palette,
    // which drawDib hands to the decoder.
    dib.paletteIndexes = r.u32(usageAt) == 1;
    dib.rect = rect;
    // With fromTop set, drawDib takes the source rectangle as counted from the top and does not
    // flip it for a bottom-up bitmap.
    dib.rectFromTop = fromTop;
    return dib;
}

// Region data of the byte size at sizeAt starts at dataAt: a 32-byte header whose rectangle count
// is at +8 and bounds at +16, then 16 bytes per rectangle. The result is in device pixels, with
// the exclusive right and bottom edges turned into QRect's inclusive ones.
std::optional<QRegion> regionAt(const RecordBytes &r, qint64 sizeAt, qint64 dataAt)
{
    const qint64 size = r.u32(sizeAt);
    // Fewer than 32 bytes cannot hold the region header.
    if (size < 32 || !r.has(dataAt, size))
        return std::nullopt;
    const qint64 count = r.u32(dataAt + 8);
    auto rect = [&](qint64 at) {
        const qint32 left = r.i32(at), top = r.i32(at + 4), right = r.i32(at + 8), bottom = r.i32(at + 12);
        // Empty or inverted rectangles give an empty QRect, which the list below leaves out.
        if (right <= left || bottom <= top)
            return QRect();
        // Left 10 and right 20 cover pixels 10 to 19.
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    };
    // Too many rectangles, or a list that runs past the record, fall back to the header's bounds
    // rectangle.
    if (count > MaxRegionRects || !r.has(dataAt + 32, count * 16))
        return QRegion(rect(dataAt + 16));
    QList<QRect> rects;
    rects.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const QRect one = rect(dataAt + 32 + 16 * i);
        if (!one.isEmpty())
            rects.append(one);
    }
    // Unite in halves so that many rectangles stay cheap.
    std::function<QRegion(qsizetype, qsizetype)> unite = [&](qsizetype from, qsizetype to) -> QRegion {
        // One rectangle ends the recursion; an empty range, as with no rectangles at all, gives an
        // empty region.
        if (to - from == 1)
            return QRegion(rects[from]);
        if (to <= from)
            return QRegion();
        // Splitting at the middle keeps the recursion depth near log2 of the count, about 12 for
        // MaxRegionRects.
        const qsizetype middle = from + (to - from) / 2;
        return unite(from, middle).united(unite(middle, to));
    };
    return unite(0, rects.size());
}

// A region to fill, in logical units: its rectangles, or its bounds when
// it has too many.
std::optional<MetafileCanvas::Region> logicalRegionAt(const RecordBytes &r, qint64 sizeAt, qint64 dataAt)
{
    // Same layout as regionAt, but rectangles stay QRectF in logical units for the canvas to map
    // later; only those with positive width and height are kept, while the fallback bounds
    // rectangle is kept as read.
    const qint64 size = r.u32(sizeAt);
    if (size < 32 || !r.has(dataAt, size))
        return std::nullopt;
    const qint64 count = r.u32(dataAt + 8);
    auto rect = [&](qint64 at) {
        const qreal left = r.i32(at), top = r.i32(at + 4), right = r.i32(at + 8), bottom = r.i32(at + 12);
        return QRectF(QPointF(left, top), QPointF(right, bottom));
    };
    MetafileCanvas::Region region;
    if (count > MaxRegionRects || !r.has(dataAt + 32, count * 16)) {
        region.rects.append(rect(dataAt + 16));
        return region;
    }
    region.rects.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const QRectF one = rect(dataAt + 32 + 16 * i);
        if (one.width() > 0 && one.height() > 0)
            region.rects.append(one);
    }
    return region;
}

// Reads a logical font at at: height, escapement at +8, weight at +16, then italic, underline,
// strike-out and charset bytes from +20, and a face name from +28.
MetafileCanvas::Font logFont(const RecordBytes &r, qint64 at)
{
    MetafileCanvas::Font font;
    font.height = r.i32(at);
    font.escapement = r.i32(at + 8);
    font.weight = r.i32(at + 16);
    font.italic = r.u8(at + 20) != 0;
    font.underline = r.u8(at + 21) != 0;
    font.strikeOut = r.u8(at + 22) != 0;
    font.charset = r.u8(at + 23);
    QString face;
    // The name stops at a zero, at 32 units, or where the record ends, so a name without a
    // terminator is cut short rather than read past the record.
    for (qint64 i = 0; i < 32 && r.has(at + 28 + 2 * i, 2); ++i) {
        const char16_t ch = r.u16(at + 28 + 2 * i);
        if (ch == 0)
            break;
        face.append(QChar(ch));
    }
    font.face = face;
    return font;
}

// Turns one record's bytes into calls on the canvas; it keeps no state of its own, so all device
// state lives in the canvas.
class Player {
public:
    // The object table is reset to the header's handle count, at least one so that slot 0 exists.
    Player(MetafileCanvas &canvas, int handles) : m_canvas(canvas) { m_canvas.resetObjects(std::max(handles, 1)); }
    void play(quint32 type, const RecordBytes &r);

private:
    void stockObject(quint32 index);
    static std::optional<MetafileCanvas::Brush> stockBrush(quint32 index);
    void text(const RecordBytes &r, bool wide);
    void polyDraw(const RecordBytes &r, bool small);
    void gradientFill(const RecordBytes &r);
    void create(quint32 index, MetafileCanvas::Object object);
    MetafileCanvas::Brush patternBrush(const RecordBytes &r);

    MetafileCanvas &m_canvas;
};

// Stores a created object at the index the record names, replacing whatever was there; putObject
// ignores indexes past the table.
void Player::create(quint32 index, MetafileCanvas::Object object)
{
    // Slot 0 stands for the metafile itself.
    if (index != 0)
        m_canvas.putObject(index, std::move(object));
}

// Maps stock object numbers to brushes; a number that is no brush gives nothing, which lets
// stockObject go on to pens, fonts and the palette.
std::optional<MetafileCanvas::Brush> Player::stockBrush(quint32 index)
{
    MetafileCanvas::Brush brush;
    switch (index) {
    case 0:
    case 18:
        brush.color = Qt::white;
        return brush;
    case 1:
        brush.color = QColor(0xC0, 0xC0, 0xC0);
        return brush;
    case 2:
        brush.color = QColor(0x80, 0x80, 0x80);
        return brush;
    case 3:
        brush.color = QColor(0x40, 0x40, 0x40);
        return brush;
    case 4:
        brush.color = Qt::black;
        return brush;
    case 5:
        // Style 1 is the hollow style makeBrush paints nothing with.
        brush.style = 1;
        return brush;
    default:
        return std::nullopt;
    }
}

// Selects a stock object, given its number with the high bit already removed; numbers not handled
// change nothing.
void Player::stockObject(quint32 index)
{
    MetafileCanvas &c = m_canvas;
    // A default Pen; the stock pens below differ from it only in colour or style.
    MetafileCanvas::Pen pen;
    if (const auto brush = stockBrush(index)) {
        c.selectBrush(*brush);
        return;
    }
    switch (index) {
    case 6:
        pen.color = Qt::white;
        c.selectPen(pen);
        break;
    case 7:
    case 19:
        c.selectPen(pen);
        break;
    case 8:
        // Style 5 in the low four bits is the one makePen turns into Qt::NoPen.
        pen.style = 5;
        c.selectPen(pen);
        break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
        // All stock fonts become the default Font, so their faces and sizes are not told apart.
        c.selectFont(MetafileCanvas::Font());
        break;
    case 15: // the default palette
        c.selectPalette({});
        break;
    default:
        break;
    }
}

// Builds a style 6 brush from the bitmap the record carries. If the offsets do not lie inside the
// record or the bitmap claims too many pixels, the brush keeps no pattern and makeBrush paints it
// solid black.
MetafileCanvas::Brush Player::patternBrush(const RecordBytes &r)
{
    MetafileCanvas::Brush brush;
    brush.style = 6;
    brush.color = Qt::black;
    const qint64 offInfo = r.u32(16), sizeInfo = r.u32(20), offBits = r.u32(24), sizeBits = r.u32(28);
    if (!r.ok() || !r.has(offInfo, sizeInfo) || !r.has(offBits, sizeBits))
        return brush;
    const QByteArrayView info = r.slice(offInfo, sizeInfo);
    // claimedPixels reads the size from the bitmap header before anything is decoded; at most 1024
    // * 1024 pixels are decoded, and that claim is charged to the budget first.
    const qint64 claimed = DibDecoder::claimedPixels(info);
    // Patterns are small tiles; a huge one is no pattern.
    if (claimed > 0 && claimed <= 1024 * 1024) {
        m_canvas.spend(claimed);
        DibDecoder::Options options;
        // Usage at offset 12; 1 resolves colour entries through the palette selected at the time
        // the brush is created, not when it is used.
        options.paletteIndexes = r.u32(12) == 1;
        options.logicalPalette = m_canvas.palette();
        brush.pattern = DibDecoder::decode(info, r.slice(offBits, sizeBits), options).image;
    }
    return brush;
}

// Reads the reference point at 36, character count at 44, string offset at 48, options at 52,
// rectangle at 56 and advance list offset at 72; wide selects 16-bit units over bytes.
void Player::text(const RecordBytes &r, bool wide)
{
    const QPointF reference = pointL(r, 36);
    const qint64 chars = r.u32(44);
    const qint64 offString = r.u32(48);
    const quint32 options = r.u32(52);
    const QRectF rect = rectL(r, 56);
    const qint64 offDx = r.u32(72);
    // The whole string must lie inside the record, or nothing at all is drawn.
    if (!r.ok() || !r.has(offString, chars * (wide ? 2 : 1)))
        return;
    constexpr quint32 GlyphIndexes = 0x0010;
    constexpr quint32 VerticalAdvances = 0x2000;
    QList<qreal> advances;
    // With vertical advances each entry holds an x and a y value, so the stride is 8 and only the
    // x values are read.
    const qint64 step = (options & VerticalAdvances) ? 8 : 4;
    // An advance list that is absent or runs past the record is left empty, and the canvas
    // measures the text itself.
    if (offDx != 0 && r.has(offDx, chars * step)) {
        advances.reserve(chars);
        for (qint64 i = 0; i < chars; ++i)
            advances.append(r.i32(offDx + step * i));
    }
    // Glyph numbers go to glyphText as they are, without any charset decoding.
    if (options & GlyphIndexes) {
        // Glyph numbers of the font, one a character slot.
        QList<quint32> glyphs;
        glyphs.reserve(chars);
        for (qint64 i = 0; i < chars; ++i)
            glyphs.append(wide ? r.u16(offString + 2 * i) : r.u8(offString + i));
        m_canvas.glyphText(reference, glyphs, advances, options, rect);
        return;
    }
    QString text;
    if (wide) {
        text.reserve(chars);
        for (qint64 i = 0; i < chars; ++i)
            text.append(QChar(char16_t(r.u16(offString + 2 * i))));
        // The 16-bit units still pass through fontWideText, which may remap them by the selected
        // font's charset and face.
        text = m_canvas.fontWideText(text);
    } else {
        // Narrow bytes are decoded by the selected font's charset and face.
        text = m_canvas.fontText(r.slice(offString, chars));
    }
    // Decoding can change the number of characters, e.g. two bytes becoming one; then the advances
    // no longer line up with the characters and are dropped.
    if (advances.size() != text.size())
        advances.clear();
    m_canvas.text(reference, text, advances, options, rect);
}

void Player::polyDraw(const RecordBytes &r, bool small)
{
    const qint64 count = r.u32(24);
    const auto list = points(r, 28, count, small);
    if (!list)
        return;
    // One kind byte per point follows the points: three 32-bit points put the kinds at 28 + 24 =
    // 52.
    const qint64 kindsAt = 28 + count * (small ? 4 : 8);
    if (!r.has(kindsAt, count))
        return;
    m_canvas.polyDraw(*list, r.slice(kindsAt, count));
}

// Vertices of 16 bytes each start at offset 36: a point, then three 16-bit colour channels at +8.
// The shapes follow them, two vertex indexes each for rectangles and three for triangles.
void Player::gradientFill(const RecordBytes &r)
{
    // Rectangles blended left to right (0) or top to bottom, or triangles.
    constexpr quint32 RectVertical = 1, Triangle = 2;
    const qint64 vertexCount = r.u32(24);
    const qint64 shapeCount = r.u32(28);
    const quint32 mode = r.u32(32);
    constexpr qint64 VertexSize = 16;
    // Mode 0 is horizontal, 1 vertical, 2 triangles; only triangles use 12-byte shapes.
    const qint64 shapeSize = mode == Triangle ? 12 : 8;
    // Modes above 2 are refused, and both the vertex and the shape tables must lie inside the
    // record.
    if (mode > Triangle || !r.has(36, vertexCount * VertexSize)
        || !r.has(36 + vertexCount * VertexSize, shapeCount * shapeSize))
        return;
    auto point = [&](qint64 i) { return pointL(r, 36 + i * VertexSize); };
    auto color = [&](qint64 i) {
        const qint64 at = 36 + i * VertexSize + 8;
        // Only the high byte of each channel is kept: 0xFF00 gives 255, 0x8000 gives 128.
        return QColor(r.u16(at) >> 8, r.u16(at + 2) >> 8, r.u16(at + 4) >> 8);
    };
    const qint64 shapesAt = 36 + vertexCount * VertexSize;
    // The budget is checked before each shape, so a long shape list stops once it is spent.
    for (qint64 s = 0; s < shapeCount && !m_canvas.exhausted(); ++s) {
        const qint64 at = shapesAt + s * shapeSize;
        if (mode == Triangle) {
            const qint64 a = r.u32(at), b = r.u32(at + 4), c = r.u32(at + 8);
            // An index out of range skips the shape but still costs one unit, so a list of only
            // bad indexes still wears the budget down.
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                m_canvas.spend(1);
                continue;
            }
            m_canvas.gradientTriangle(QPolygonF({point(a), point(b), point(c)}), {color(a), color(b), color(c)});
        } else {
            const qint64 a = r.u32(at), b = r.u32(at + 4);
            if (a >= vertexCount || b >= vertexCount) {
                m_canvas.spend(1);
                continue;
            }
            // The two vertices are opposite corners; gradientRect normalises the area but runs the
            // colours from the first corner towards the second.
            m_canvas.gradientRect(QRectF(point(a), point(b)), color(a), color(b), mode == RectVertical);
        }
    }
}

// Dispatches on the record type; each record's own fields start at offset 8, after its type and
// size.
void Player::play(quint32 type, const RecordBytes &r)
{
    MetafileCanvas &c = m_canvas;
    switch (type) {
    case SetWindowExtEx:
        c.setWindowExt(pointL(r, 8));
        break;
    case SetWindowOrgEx:
        c.setWindowOrg(pointL(r, 8));
        break;
    case SetViewportExtEx:
        c.setViewportExt(pointL(r, 8));
        break;
    case SetViewportOrgEx:
        c.setViewportOrg(pointL(r, 8));
        break;
    case ScaleViewportExtEx:
        c.scaleViewportExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
        break;
    case ScaleWindowExtEx:
        c.scaleWindowExt(r.i32(8), r.i32(12), r.i32(16), r.i32(20));
        break;
    case SetMapMode:
        c.setMapMode(int(r.u32(8)));
        break;
    case SetBkMode:
        // Mode 2 is opaque, any other value transparent.
        c.setBackgroundOpaque(r.u32(8) == 2);
        break;
    case SetPolyFillMode:
        // 2 selects winding fill; any other value odd-even fill.
        c.setWindingFill(r.u32(8) == 2);
        break;
    case SetRop2:
        c.setRop2(int(r.u32(8)));
        break;
    case SetStretchBltMode:
        c.setStretchMode(int(r.u32(8)));
        break;
    case SetTextAlign:
        c.setTextAlign(r.u32(8));
        break;
    case SetTextColor:
        c.setTextColor(colorRef(r.u32(8)));
        break;
    case SetBkColor:
        c.setBackgroundColor(colorRef(r.u32(8)));
        break;
    case SetArcDirection:
        // 2 selects clockwise; any other value counter-clockwise.
        c.setArcClockwise(r.u32(8) == 2);
        break;
    case OffsetClipRgn:
        c.offsetClip(pointL(r, 8));
        break;
    case ExcludeClipRect:
        c.excludeClipRect(rectL(r, 8));
        break;
    case IntersectClipRect:
        c.intersectClipRect(rectL(r, 8));
        break;
    case ExtSelectClipRgn:
        // Region byte size at 8, mode at 12, region data at 16; a missing region is still passed
        // on, so the copy mode can drop the clip.
        c.selectClipRegion(regionAt(r, 8, 16), int(r.u32(12)));
        break;
    case SaveDc:
        c.saveDc();
        break;
    case RestoreDc:
        // A negative value counts back from the latest save, a positive one names a save;
        // restoreDc decides which.
        c.restoreDc(r.i32(8));
        break;
    case SetWorldTransform:
        // Six floats need 24 bytes from offset 8; ModifyWorldTransform also needs its mode at 32,
        // hence 28.
        if (r.has(8, 24))
            c.setWorldTransform(xform(r, 8));
        break;
    case ModifyWorldTransform:
        if (r.has(8, 28))
            c.modifyWorldTransform(xform(r, 8), r.u32(32));
        break;
    case SelectObject: {
        const quint32 index = r.u32(8);
        // A set high bit names a stock object; the remaining 31 bits give its number.
        if (index & 0x80000000u)
            stockObject(index & 0x7FFFFFFFu);
        else
            c.selectObject(index);
        break;
    }
    case DeleteObject:
        c.deleteObject(r.u32(8));
        break;
    case CreatePen: {
        MetafileCanvas::Pen pen;
        // Style at 12, width at 16, colour at 24, with the object's index at 8.
        pen.style = r.u32(12);
        pen.width = r.i32(16);
        pen.color = colorRef(r.u32(24));
        create(r.u32(8), pen);
        break;
    }
    case ExtCreatePen: {
        MetafileCanvas::Pen pen;
        // Style at 28, width at 32, brush style at 36 and colour at 40.
        pen.style = r.u32(28);
        pen.width = r.u32(32);
        pen.color = colorRef(r.u32(40));
        if (r.u32(36) == 1) // a hollow brush draws nothing
            pen.style = (pen.style & ~0x0Fu) | 5;
        // A cosmetic pen is one pixel wide whatever the mapping.
        constexpr quint32 Geometric = 0x00010000;
        if (!(pen.style & Geometric))
            pen.width = 0;
        create(r.u32(8), pen);
        break;
    }
    case CreateBrushIndirect: {
        MetafileCanvas::Brush brush;
        brush.style = r.u32(12);
        brush.color = colorRef(r.u32(16));
        brush.hatch = r.u32(20);
        create(r.u32(8), brush);
        break;
    }
    case CreateMonoBrush:
    case CreateDibPatternBrushPt:
        create(r.u32(8), patternBrush(r));
        break;
    case CreatePalette: {
        // The 16-bit entry count at 14 times four bytes per entry from 16; when the entries do not
        // fit, an empty palette is created.
        const qint64 length = qint64(r.u16(14)) * 4;
        create(r.u32(8), MetafileCanvas::Palette::fromEntries(r.has(16, length) ? r.bytes().sliced(16, length)
                                                                                 : QByteArrayView()));
        break;
    }
    case SelectPalette: {
        // Selecting a handle that holds no palette leaves the current palette in place.
        const quint32 index = r.u32(8);
        if (index & 0x80000000u)
            stockObject(index & 0x7FFFFFFFu);
        else if (const auto *palette = c.paletteAt(index))
            c.selectPalette(palette->colors);
        break;
    }
    case ExtCreateFontIndirectW:
        // The font structure starts at offset 12, right after the object index.
        create(r.u32(8), logFont(r, 12));
        break;
    case MoveToEx:
        c.moveTo(pointL(r, 8));
        break;
    case LineTo:
        c.lineTo(pointL(r, 8));
        break;
    case SetPixelV:
        c.setPixel(pointL(r, 8), colorRef(r.u32(16)));
        break;
    case Rectangle:
        c.rectangle(rectL(r, 8));
        break;
    case Ellipse:
        c.ellipse(rectL(r, 8));
        break;
    case RoundRect:
        // Corner ellipse width and height at 24 and 28; roundRect halves them into radii.
        c.roundRect(rectL(r, 8), QSizeF(r.i32(24), r.i32(28)));
        break;
    case Arc:
    case Chord:
    case Pie: {
        const auto kind = type == Arc   ? MetafileCanvas::ArcKind::Arc
                          : type == Pie ? MetafileCanvas::ArcKind::Pie
                                        : MetafileCanvas::ArcKind::Chord;
        // Bounding box at 8, then the radial start point at 24 and end point at 32.
        c.arc(kind, rectL(r, 8), pointL(r, 24), pointL(r, 32));
        break;
    }
    case Polygon:
    case Polygon16:
    case Polyline:
    case Polyline16:
    case PolyBezier:
    case PolyBezier16:
    case PolyBezierTo:
    case PolyBezierTo16:
    case PolylineTo:
    case PolylineTo16: {
        // The 16-bit types are numbered from PolyBezier16 upward, above every 32-bit type here, so
        // one comparison tells the point size.
        const bool small = type >= PolyBezier16;
        // Point count at 24, points from 28.
        const auto list = points(r, 28, r.u32(24), small);
        if (!list)
            break;
        if (type == Polygon || type == Polygon16)
            c.polygon(*list);
        else if (type == Polyline || type == Polyline16)
            c.polyline(*list);
        else if (type == PolyBezier || type == PolyBezier16)
            c.polyBezier(*list);
        else if (type == PolyBezierTo || type == PolyBezierTo16)
            c.polyBezierTo(*list);
        else
            c.polylineTo(*list);
        break;
    }
    case PolyPolygon:
    case PolyPolygon16:
    case PolyPolyline:
    case PolyPolyline16: {
        // The 16-bit variants share the layout and differ only in point size.
        const auto list = polyPoints(r, type == PolyPolygon16 || type == PolyPolyline16);
        if (!list)
            break;
        if (type == PolyPolygon || type == PolyPolygon16)
            c.polyPolygon(*list);
        else
            c.polyPolyline(*list);
        break;
    }
    case BeginPath:
        c.beginPath();
        break;
    case EndPath:
        c.endPath();
        break;
    case CloseFigure:
        c.closeFigure();
        break;
    case FillPath:
        c.fillPath();
        break;
    case StrokePath:
        c.strokePath();
        break;
    case StrokeAndFillPath:
        c.strokeAndFillPath();
        break;
    case AbortPath:
        c.abortPath();
        break;
    case SelectClipPath:
        c.selectClipPath(int(r.u32(8)));
        break;
    case ExtTextOutA:
    case ExtTextOutW:
        text(r, type == ExtTextOutW);
        break;
    case StretchDiBits: {
        // Destination origin at 24, source origin and size at 32 to 44, destination size at 72 and
        // 76; bitmap fields start at 48, usage at 64 and the raster operation at 68.
        const QRectF dest(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
        const QRectF source(r.i32(32), r.i32(36), r.i32(40), r.i32(44));
        if (const auto dib = dibAt(r, 48, 64, source, false))
            c.dib(dest, *dib, r.u32(68));
        break;
    }
    case SetDiBitsToDevice: {
        const qreal width = r.i32(40), height = r.i32(44);
        const QRectF dest(r.i32(24), r.i32(28), width, height);
        // Source and destination share one size, so the bitmap is never stretched.
        const QRectF source(r.i32(32), r.i32(36), width, height);
        if (auto dib = dibAt(r, 48, 64, source, false)) {
            // First row of the band and how many rows it holds; drawDib draws only those rows.
            dib->startScan = r.u32(68);
            dib->scanCount = r.u32(72);
            // Always the source copy code, whose third byte 0xCC rasterOperation turns into a
            // plain copy.
            c.dib(dest, *dib, 0x00CC0020);
        }
        break;
    }
    case TransparentBlt: {
        const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        // Destination at 24, transparent colour at 40, source origin at 44 and size at 100 and
        // 104, usage at 80, bitmap fields from 84.
        const QRectF source(r.i32(44), r.i32(48), r.i32(100), r.i32(104));
        // rgb() makes the key opaque; drawDib forces alpha on both sides again before comparing.
        if (const auto dib = dibAt(r, 84, 80, source, true))
            c.transparentDib(dest, *dib, colorRef(r.u32(40)).rgb());
        break;
    }
    case GradientFill:
        gradientFill(r);
        break;
    case FillRgn:
    case PaintRgn: {
        // FillRgn carries a brush index at 28 before its region, so its region data starts at 32
        // rather than 28.
        const auto region = logicalRegionAt(r, 24, type == FillRgn ? 32 : 28);
        if (!region)
            break;
        if (type == PaintRgn) {
            // A null brush makes fillRegion use the selected brush.
            c.fillRegion(*region, nullptr);
            break;
        }
        const quint32 index = r.u32(28);
        // A stock number that is no brush fills nothing.
        if (index & 0x80000000u) {
            if (const auto brush = stockBrush(index & 0x7FFFFFFFu))
                c.fillRegion(*region, &*brush);
        } else if (const auto *brush = c.brushAt(index)) {
            c.fillRegion(*region, brush);
        }
        break;
    }
    case PolyDraw:
    case PolyDraw16:
        polyDraw(r, type == PolyDraw16);
        break;
    case BitBlt:
    case StretchBlt: {
        const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        const quint32 rop = r.u32(40);
        // BitBlt has no source size of its own, so the source is as large as the destination.
        const QRectF source(r.i32(44), r.i32(48), type == StretchBlt ? r.i32(100) : dest.width(),
                            type == StretchBlt ? r.i32(104) : dest.height());
        // The bitmap header size at 88 is zero when the record carries no bitmap.
        if (r.u32(88) == 0) {
            // No source bitmap: an operation on the area alone.
            c.patternBlt(dest, rop);
        } else if (const auto dib = dibAt(r, 84, 80, source, true)) {
            c.dib(dest, *dib, rop);
        }
        break;
    }
    case AlphaBlend: {
        const QRectF dest(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
        const QRectF source(r.i32(44), r.i32(48), r.i32(100), r.i32(104));
        constexpr int SourceAlpha = 1;
        // Constant alpha at 42 and the alpha format at 43, where 1 asks for per-pixel alpha.
        if (const auto dib = dibAt(r, 84, 80, source, true))
            c.alphaDib(dest, *dib, r.u8(42), r.u8(43) == SourceAlpha);
        break;
    }
    default:
        // Comments, palettes, colour management and unknown records.
        break;
    }
}

// Walks records from offset 0, header included, and passes each one as its own RecordBytes so
// offsets inside it count from 0. It stops at an end record, a size under 8 or past the bytes,
// after maxRecords records, or when visit returns false.
template<typename Visit>
void forEachRecord(QByteArrayView bytes, qint64 maxRecords, Visit visit)
{
    const RecordBytes all(bytes);
    qint64 at = 0;
    for (qint64 count = 0; count < maxRecords && all.has(at, 8); ++count) {
        const quint32 type = all.u32(at);
        const qint64 size = all.u32(at + 4);
        // A size under 8 would not step past the type and size fields, and a size of 0 would never
        // move on.
        if (size < 8 || !all.has(at, size) || type == Eof)
            return;
        if (!visit(type, RecordBytes(bytes.sliced(at, size))))
            return;
        at += size;
    }
}

// Applies the header's reference pixel density, plays the records, then ends painting; the same
// function serves the measuring and the drawing pass.
void playAll(MetafileCanvas &canvas, QByteArrayView bytes, const Frame &frame, qint64 maxRecords)
{
    canvas.setReferencePixelsPerMm(frame.pxPerMmX, frame.pxPerMmY);
    // Each Player resets the canvas objects, so both passes start from an empty table.
    Player player(canvas, frame.handles);
    forEachRecord(bytes, maxRecords, [&](quint32 type, const RecordBytes &r) {
        // One unit is charged per record, even for records that draw nothing.
        canvas.spend(1);
        player.play(type, r);
        return !canvas.exhausted();
    });
    // Ends the painter so the image holds the result; on a measuring canvas without a painter it
    // does nothing.
    canvas.finish();
}

} // namespace

// A quick test of type, signature and size field; unlike readHeader, it does not check that the
// header lies wholly within the bytes.
bool EmfRenderer::isEmf(QByteArrayView bytes)
{
    const RecordBytes r(bytes);
    return r.u32(0) == Header && r.u32(40) == Signature && r.u32(4) >= MinHeaderSize;
}

QImage EmfRenderer::render(QByteArrayView bytes, const MetafileLimits &limits)
{
    // Nothing is drawn for bytes whose header readHeader refuses.
    const std::optional<Frame> frame = readHeader(bytes);
    if (!frame)
        return {};

    // The frame, in hundredths of a millimetre, is the picture: it is shown
    // at 96 pixels an inch and is where the records' device pixels go.
    QRectF device;
    QSize size;
    // Example: a frame of 21000 by 29700 hundredths of a millimetre at 96 dots an inch gives a
    // device area of about 793.7 by 1122.5 pixels and an image of about 794 by 1123 before fitSize
    // applies maxSide.
    if (frame->frame.width() > 0 && frame->frame.height() > 0) {
        const QRectF &f = frame->frame;
        // The frame is brought into the reference device's pixels, the unit the records draw in.
        device = QRectF(f.left() * frame->pxPerMmX / 100, f.top() * frame->pxPerMmY / 100,
                        f.width() * frame->pxPerMmX / 100, f.height() * frame->pxPerMmY / 100);
        size = MetafileLimits::fitSize(QSizeF(f.width() * 96 / 2540, f.height() * 96 / 2540), limits.maxSide);
    } else if (frame->bounds.width() > 0 && frame->bounds.height() > 0) {
        device = frame->bounds;
        size = MetafileLimits::fitSize(device.size(), limits.maxSide);
    } else {
        // With neither frame nor bounds, a canvas without an image plays every record to collect
        // the extent of what would be drawn, budgeted as for a maxSide square.
        MetafileCanvas measure(nullptr, MetafileLimits::budgetFor(QSize(limits.maxSide, limits.maxSide), limits));
        measure.setMaxBitmapPixels(limits.maxBitmapPixels);
        playAll(measure, bytes, *frame, limits.maxRecords);
        device = measure.measuredBounds();
        size = MetafileLimits::fitSize(device.size(), limits.maxSide);
    }
    // An empty measurement or size gives a null image.
    if (size.isEmpty() || device.width() <= 0 || device.height() <= 0)
        return {};

    // RGB32 keeps the picture opaque; finish() restores the alpha byte that bitwise raster
    // operations flip.
    QImage image(size, QImage::Format_RGB32);
    // A size too large to allocate gives a null image.
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    MetafileCanvas canvas(&image, MetafileLimits::budgetFor(size, limits));
    canvas.setMaxBitmapPixels(limits.maxBitmapPixels);
    // The chosen area is moved to the origin, then scaled to fill the image: a device area of 100
    // by 50 on a 200 by 100 image scales by 2.
    canvas.setDeviceToImage(QTransform::fromTranslate(-device.left(), -device.top())
                            * QTransform::fromScale(size.width() / device.width(), size.height() / device.height()));
    // The records are played again in full; nothing from the measuring pass carries over.
    playAll(canvas, bytes, *frame, limits.maxRecords);
    return image;
}
