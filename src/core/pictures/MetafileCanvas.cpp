/*
 * Carries out device drawing calls on a QPainter over a QImage, keeping the device state that the
 * calls change: mapping, pen, brush, font, palette, clip, drawing mode and current position, with
 * a stack to save and restore it. Every drawing call maps logical coordinates through transform(),
 * which is rebuilt lazily after a mapping change. It then passes admit(), which charges the budget
 * and rejects garbage bounds, and preparePainter(), which applies clip and mode. Without an image
 * the canvas only measures: admit() grows the measured bounds and returns false, so nothing is
 * painted. Between beginPath and the next fill, stroke or clip call, shapes are collected into one
 * path instead of being drawn.
 */
#include "core/pictures/MetafileCanvas.h"

#include "core/pictures/DibDecoder.h"
#include "core/pictures/MetafileText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QRawFont>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Image coordinates beyond this are taken for garbage: the raster engine is
// not asked to work on them.
constexpr qreal CoordinateLimit = 1 << 22;
// Saves beyond this many are dropped.
constexpr size_t MaxSavedStates = 1024;
// Upper bound on the object table, whatever handle count is asked for.
constexpr int MaxObjects = 65536;

// A transform with any NaN or infinite entry is never taken as a valid mapping.
bool finite(const QTransform &t)
{
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) && std::isfinite(t.m22())
        && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Checks that all four edges are finite and within CoordinateLimit of zero.
bool saneRect(const QRectF &r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom())
        && std::abs(r.left()) < CoordinateLimit && std::abs(r.right()) < CoordinateLimit
        && std::abs(r.top()) < CoordinateLimit && std::abs(r.bottom()) < CoordinateLimit;
}

// Length in image pixels of the logical vector (x, y) under t, with translation cancelled: a scale
// of 2 maps (1, 0) to length 2.
qreal vectorLength(const QTransform &t, qreal x, qreal y)
{
    const QPointF v = t.map(QPointF(x, y)) - t.map(QPointF(0, 0));
    return std::hypot(v.x(), v.y());
}

// Qt measures angles counter-clockwise with y pointing down, in degrees.
qreal angleOf(const QPointF &centre, const QPointF &point)
{
    // y is negated because image y grows downward: a point straight above the centre gives 90
    // degrees.
    return qRadiansToDegrees(std::atan2(-(point.y() - centre.y()), point.x() - centre.x()));
}

} // namespace

// A null or empty image makes a measuring canvas: no painter is created, and m_image is cleared so
// imageRect() falls back to its fixed large area.
MetafileCanvas::MetafileCanvas(QImage *image, qint64 budget) : m_image(image), m_budget(budget)
{
    if (m_image && !m_image->isNull()) {
        m_painter = std::make_unique<QPainter>(m_image);
        // The original system draws shapes without smoothing; pictures scaled
        // down are smoothed below and text keeps Qt's own antialiasing.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    } else {
        m_image = nullptr;
    }
}

MetafileCanvas::~MetafileCanvas()
{
    // Ends painting if finish() was not already called.
    finish();
}

// Ends the painter once; later calls return at once. It must run before the image is read, since
// the painter writes into it.
void MetafileCanvas::finish()
{
    if (!m_painter)
        return;
    m_painter->end();
    m_painter.reset();
    if (m_usedRasterOps && m_image->format() == QImage::Format_RGB32) {
        // Bitwise operations also flip the unused alpha byte; keep the
        // picture opaque as its format promises.
        for (int y = 0; y < m_image->height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_image->scanLine(y));
            for (int x = 0; x < m_image->width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
}

// Each charge costs at least one unit, so zero or negative costs still wear the budget down.
void MetafileCanvas::spend(qint64 cost)
{
    m_budget -= std::max<qint64>(cost, 1);
}

// Empty until admit() has seen a drawing on a measuring canvas; the rectangle is in the
// coordinates transform() maps to.
QRectF MetafileCanvas::measuredBounds() const
{
    if (!m_measured)
        return {};
    return QRectF(QPointF(m_measureLeft, m_measureTop), QPointF(m_measureRight, m_measureBottom));
}

// --- mapping ---------------------------------------------------------------

void MetafileCanvas::setDeviceToImage(const QTransform &transform)
{
    // Only marks the cached transform stale; the new device transform takes effect at the next
    // transform() call.
    m_deviceToImage = transform;
    mappingChanged();
}

void MetafileCanvas::setReferencePixelsPerMm(qreal x, qreal y)
{
    // Non-finite or non-positive values are ignored, and the previous ones stay.
    if (std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0) {
        m_pxPerMmX = x;
        m_pxPerMmY = y;
        mappingChanged();
    }
}

void MetafileCanvas::setMapMode(int mode)
{
    // Modes outside MapText to MapAnisotropic are ignored.
    if (mode >= MapText && mode <= MapAnisotropic) {
        m_state.mapMode = mode;
        mappingChanged();
    }
}

void MetafileCanvas::setWindowOrg(QPointF origin)
{
    m_state.windowOrg = origin;
    mappingChanged();
}

void MetafileCanvas::setWindowExt(QPointF extent)
{
    // A zero extent is refused, as the original system refuses it.
    if (extent.x() == 0 || extent.y() == 0)
        return;
    m_state.windowExt = extent;
    mappingChanged();
}

void MetafileCanvas::setViewportOrg(QPointF origin)
{
    m_state.viewportOrg = origin;
    mappingChanged();
}

void MetafileCanvas::setViewportExt(QPointF extent)
{
    // As with the window, a zero extent on either axis is ignored.
    if (extent.x() == 0 || extent.y() == 0)
        return;
    m_state.viewportExt = extent;
    mappingChanged();
}

void MetafileCanvas::offsetWindowOrg(QPointF delta)
{
    // Moves the origin by delta in its own units.
    setWindowOrg(m_state.windowOrg + delta);
}

void MetafileCanvas::offsetViewportOrg(QPointF delta)
{
    setViewportOrg(m_state.viewportOrg + delta);
}

// Multiplies each axis of the extent by its numerator over its denominator: an extent of 100
// scaled by 3 over 2 becomes 150. A zero denominator leaves it unchanged, and a zero result is
// refused by setWindowExt.
void MetafileCanvas::scaleWindowExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setWindowExt(QPointF(m_state.windowExt.x() * xNum / xDenom, m_state.windowExt.y() * yNum / yDenom));
}

void MetafileCanvas::scaleViewportExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return;
    setViewportExt(QPointF(m_state.viewportExt.x() * xNum / xDenom, m_state.viewportExt.y() * yNum / yDenom));
}

void MetafileCanvas::setWorldTransform(const QTransform &transform)
{
    // Non-finite or singular transforms are ignored, so the world transform stays invertible.
    if (!finite(transform) || !transform.isInvertible())
        return;
    m_state.world = transform;
    mappingChanged();
}

void MetafileCanvas::modifyWorldTransform(const QTransform &transform, quint32 mode)
{
    // Mode 1 resets to identity, 2 applies the new transform before the current one, 3 after it, 4
    // replaces it; other modes are ignored.
    switch (mode) {
    case 1:
        m_state.world = QTransform();
        mappingChanged();
        break;
    case 2:
        setWorldTransform(transform * m_state.world);
        break;
    case 3:
        setWorldTransform(m_state.world * transform);
        break;
    case 4:
        setWorldTransform(transform);
        break;
    default:
        break;
    }
}

void MetafileCanvas::mappingChanged()
{
    // Only sets the stale flag; transform() rebuilds the mapping at its next use.
    m_transformDirty = true;
}

// Rebuilds the logical-to-image transform when stale, as world, then page, then device to image,
// and records whether the result is usable.
const QTransform &MetafileCanvas::transform()
{
    if (!m_transformDirty)
        return m_transform;
    m_transformDirty = false;
    const DcState &s = m_state;
    qreal sx = 1;
    qreal sy = 1;
    switch (s.mapMode) {
    // Metric and English modes scale by the reference device's pixels per millimetre and flip y so
    // it grows upward: in MapLoMetric one unit is 0.1 mm, about 0.378 pixels at 96 dots an inch.
    case MapLoMetric:
        sx = m_pxPerMmX * 0.1;
        sy = -m_pxPerMmY * 0.1;
        break;
    case MapHiMetric:
        sx = m_pxPerMmX * 0.01;
        sy = -m_pxPerMmY * 0.01;
        break;
    case MapLoEnglish:
        sx = m_pxPerMmX * 0.254;
        sy = -m_pxPerMmY * 0.254;
        break;
    case MapHiEnglish:
        sx = m_pxPerMmX * 0.0254;
        sy = -m_pxPerMmY * 0.0254;
        break;
    // One twip is 1/1440 inch, i.e. 25.4 / 1440 mm.
    case MapTwips:
        sx = m_pxPerMmX * 25.4 / 1440;
        sy = -m_pxPerMmY * 25.4 / 1440;
        break;
    case MapIsotropic:
    case MapAnisotropic:
        // A non-finite scale from these divisions makes the mapping invalid through the check
        // below.
        sx = s.viewportExt.x() / s.windowExt.x();
        sy = s.viewportExt.y() / s.windowExt.y();
        if (s.mapMode == MapIsotropic) {
            // Equal units on both axes: the larger one shrinks to fit.
            const qreal m = std::min(std::abs(sx), std::abs(sy));
            // Example: viewport 200 by 100 over window 100 by 100 gives 2 and 1, and both become 1
            // with their own signs.
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    // MapText and any other mode use one logical unit per device pixel.
    default:
        break;
    }
    // The window origin lands on the viewport origin: device = viewportOrg + (logical - windowOrg)
    // * scale.
    const QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                          s.viewportOrg.y() - s.windowOrg.y() * sy);
    // World first, then page, then device to image; another order would scale the world offsets
    // differently.
    m_transform = s.world * page * m_deviceToImage;
    // Drawing calls test this flag and skip their work while it is false.
    m_transformValid = finite(m_transform) && m_transform.isInvertible();
    return m_transform;
}

bool MetafileCanvas::mappingValid()
{
    transform();
    return m_transformValid;
}

// The square root of the determinant's size is the mean linear scale that turns pen widths into
// image pixels: scaling x by 4 and y by 1 gives 2.
qreal MetafileCanvas::penScale()
{
    const QTransform &t = transform();
    return std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
}

QRect MetafileCanvas::imageRect() const
{
    // A measuring canvas has no image; a square of 2^21 pixels centred on the origin stands in for
    // it, so clip and visibility tests still work.
    return m_image ? m_image->rect() : QRect(-(1 << 20), -(1 << 20), 1 << 21, 1 << 21);
}

QRegion MetafileCanvas::wholeRegion() const
{
    return QRegion(imageRect());
}

// Maps a logical rectangle to whole device pixels, or to an empty QRect when the mapping is
// unusable or the result not finite.
QRect MetafileCanvas::deviceRect(const QRectF &logical)
{
    // Normalised first so an inverted rectangle still maps to a proper one; logical 0,0 to 10,10
    // at scale 1 gives QRect 0,0 to 9,9.
    const QRectF r = transform().mapRect(logical.normalized());
    if (!m_transformValid || !std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right())
        || !std::isfinite(r.bottom()))
        return {};
    // A clip rectangle far beyond the picture means "everything"; it is
    // brought into a range integers hold.
    auto clamped = [](qreal v) { return qRound(std::clamp<qreal>(v, -CoordinateLimit, CoordinateLimit)); };
    // Right and bottom edges are outside, as everywhere in the original
    // system.
    return QRect(QPoint(clamped(r.left()), clamped(r.top())), QPoint(clamped(r.right()) - 1, clamped(r.bottom()) - 1));
}

// --- objects ---------------------------------------------------------------

void MetafileCanvas::resetObjects(int count)
{
    // Fills the table with empty slots, clamped to 0 .. MaxObjects, and forgets every freed slot.
    m_objects.assign(size_t(std::clamp(count, 0, MaxObjects)), std::monostate{});
    m_freedSlots.clear();
    m_nextFreshSlot = 0;
}

// Takes the lowest freed slot first, else the next slot never used; when the table is full, the
// object is dropped.
void MetafileCanvas::createObject(Object object)
{
    quint32 slot = 0;
    if (!m_freedSlots.empty()) {
        // With std::greater the heap is a min-heap, so pop_heap moves the smallest freed index to
        // the back.
        std::pop_heap(m_freedSlots.begin(), m_freedSlots.end(), std::greater<>());
        slot = m_freedSlots.back();
        m_freedSlots.pop_back();
    } else if (m_nextFreshSlot < m_objects.size()) {
        slot = m_nextFreshSlot++;
    } else {
        return;
    }
    m_objects[slot] = std::move(object);
}

// The record names the index, so the object goes exactly there; indexes past the table are
// ignored.
void MetafileCanvas::putObject(quint32 index, Object object)
{
    if (index < m_objects.size())
        m_objects[index] = std::move(object);
}

// Selects by the variant's type; empty slots and palettes change nothing here.
void MetafileCanvas::selectObject(quint32 index)
{
    if (index >= m_objects.size())
        return;
    const Object &object = m_objects[index];
    if (const auto *pen = std::get_if<Pen>(&object))
        selectPen(*pen);
    else if (const auto *brush = std::get_if<Brush>(&object))
        selectBrush(*brush);
    else if (const auto *font = std::get_if<Font>(&object))
        selectFont(*font);
    else if (const auto *region = std::get_if<Region>(&object))
        selectClipLogicalRegion(*region);
}

// Empty and out-of-range slots are ignored, so deleting twice does nothing the second time.
void MetafileCanvas::deleteObject(quint32 index)
{
    if (index >= m_objects.size() || std::holds_alternative<std::monostate>(m_objects[index]))
        return;
    m_objects[index] = std::monostate{};
    // Only slots below m_nextFreshSlot go back to the free heap for createObject to reuse.
    if (index < m_nextFreshSlot) {
        m_freedSlots.push_back(index);
        std::push_heap(m_freedSlots.begin(), m_freedSlots.end(), std::greater<>());
    }
}

bool MetafileCanvas::isRegion(quint32 index) const
{
    return index < m_objects.size() && std::holds_alternative<Region>(m_objects[index]);
}

// Null unless the slot holds a brush; regionAt and paletteAt below work the same way for their
// types.
const MetafileCanvas::Brush *MetafileCanvas::brushAt(quint32 index) const
{
    return index < m_objects.size() ? std::get_if<Brush>(&m_objects[index]) : nullptr;
}

const MetafileCanvas::Region *MetafileCanvas::regionAt(quint32 index) const
{
    return index < m_objects.size() ? std::get_if<Region>(&m_objects[index]) : nullptr;
}

const MetafileCanvas::Palette *MetafileCanvas::paletteAt(quint32 index) const
{
    return index < m_objects.size() ? std::get_if<Palette>(&m_objects[index]) : nullptr;
}

// The palette is part of the saved state, so restoreDc brings earlier ones back.
void MetafileCanvas::selectPalette(const QList<QRgb> &colors)
{
    m_state.palette = colors;
}

void MetafileCanvas::selectPen(const Pen &pen)
{
    m_state.pen = pen;
}

void MetafileCanvas::selectBrush(const Brush &brush)
{
    m_state.brush = brush;
}

void MetafileCanvas::selectFont(const Font &font)
{
    m_state.font = font;
}

int MetafileCanvas::fontCharset() const
{
    return m_state.font.charset;
}

QString MetafileCanvas::fontText(QByteArrayView bytes) const
{
    // Decodes narrow text with the selected font's charset and face, as the font stands when the
    // text is drawn.
    return MetafileText::decode(bytes, m_state.font.charset, m_state.font.face);
}

QString MetafileCanvas::fontWideText(const QString &text) const
{
    return MetafileText::wide(text, m_state.font.charset, m_state.font.face);
}

// --- attributes ------------------------------------------------------------

void MetafileCanvas::setTextColor(QColor color)
{
    m_state.textColor = color;
}

void MetafileCanvas::setBackgroundColor(QColor color)
{
    m_state.backgroundColor = color;
}

void MetafileCanvas::setBackgroundOpaque(bool opaque)
{
    m_state.backgroundOpaque = opaque;
}

void MetafileCanvas::setWindingFill(bool winding)
{
    m_state.windingFill = winding;
}

void MetafileCanvas::setTextAlign(quint32 align)
{
    m_state.textAlign = align;
}

// Drawing modes outside 1 to 16 are ignored.
void MetafileCanvas::setRop2(int rop2)
{
    if (rop2 >= 1 && rop2 <= 16)
        m_state.rop2 = rop2;
}

void MetafileCanvas::setStretchMode(int mode)
{
    // Stored unchecked; drawImageChecked smooths enlarged pictures only for mode 4.
    m_state.stretchMode = mode;
}

void MetafileCanvas::setArcClockwise(bool clockwise)
{
    m_state.arcClockwise = clockwise;
}

// Saves past MaxSavedStates are dropped without notice, and later restores count only the saves
// kept.
void MetafileCanvas::saveDc()
{
    if (m_saved.size() < MaxSavedStates)
        m_saved.push_back(m_state);
}

void MetafileCanvas::restoreDc(int which)
{
    // Negative: that many states back; positive: the state of that number.
    const qint64 count = qint64(m_saved.size());
    // With three saved states, -1 restores the third and leaves two; 1 restores the first and
    // leaves none; 0 and out-of-range values are ignored.
    const qint64 target = which < 0 ? count + which : qint64(which) - 1;
    if (which == 0 || target < 0 || target >= count)
        return;
    m_state = m_saved[size_t(target)];
    m_saved.resize(size_t(target));
    // Mapping and clip both come from the restored state, so the transform and the painter's clip
    // must be rebuilt.
    mappingChanged();
    m_clipDirty = true;
}

// --- clipping --------------------------------------------------------------

void MetafileCanvas::changeClip(const QRegion &region, int mode)
{
    // The clip is in image pixels; no clip stands for the whole image, so the combinations start
    // from wholeRegion().
    std::optional<QRegion> &clip = m_state.clip;
    const QRegion current = clip ? *clip : wholeRegion();
    switch (mode) {
    case RegionAnd:
        clip = current.intersected(region);
        break;
    case RegionOr:
        // Uniting with the whole image changes nothing, so OR while there is no clip keeps no
        // clip.
        if (clip)
            clip = current.united(region);
        break;
    case RegionXor:
        clip = current.xored(region);
        break;
    case RegionDiff:
        clip = current.subtracted(region);
        break;
    case RegionCopy:
        clip = region;
        break;
    default:
        // Unknown modes leave the clip and its dirty flag as they are.
        return;
    }
    m_clipDirty = true;
}

void MetafileCanvas::intersectClipRect(const QRectF &rect)
{
    // Skipped while the mapping is unusable.
    if (mappingValid())
        changeClip(QRegion(deviceRect(rect)), RegionAnd);
}

void MetafileCanvas::excludeClipRect(const QRectF &rect)
{
    if (mappingValid())
        changeClip(QRegion(deviceRect(rect)), RegionDiff);
}

void MetafileCanvas::offsetClip(QPointF delta)
{
    // Without a clip there is nothing to move.
    if (!m_state.clip)
        return;
    const QTransform &t = transform();
    // The delta is mapped as a vector: the image of the origin is subtracted so translation
    // cancels out.
    const QPointF d = t.map(delta) - t.map(QPointF(0, 0));
    // Deltas beyond CoordinateLimit, or from an unusable mapping, are ignored.
    if (!m_transformValid || !std::isfinite(d.x()) || !std::isfinite(d.y()) || std::abs(d.x()) > CoordinateLimit
        || std::abs(d.y()) > CoordinateLimit)
        return;
    m_state.clip->translate(qRound(d.x()), qRound(d.y()));
    m_clipDirty = true;
}

// Regions arrive in device pixels and reach image pixels through the device transform alone, not
// the logical mapping.
void MetafileCanvas::selectClipRegion(const std::optional<QRegion> &deviceRegion, int mode)
{
    if (!deviceRegion) {
        // A missing region with the copy mode drops the clip; with any other mode nothing changes.
        if (mode == RegionCopy) {
            m_state.clip.reset();
            m_clipDirty = true;
        }
        return;
    }
    QRegion mapped;
    if (m_deviceToImage.isIdentity()) {
        mapped = *deviceRegion;
    } else {
        // Each rectangle is mapped on its own and widened to whole pixels; rectangles mapped
        // beyond CoordinateLimit are left out.
        for (const QRect &r : *deviceRegion) {
            const QRectF f = m_deviceToImage.mapRect(QRectF(r));
            if (saneRect(f))
                mapped += f.toAlignedRect();
        }
    }
    changeClip(mapped, mode);
}

void MetafileCanvas::selectClipLogicalRect(const std::optional<QRectF> &rect)
{
    // Nothing means no clip at all; otherwise the mapped rectangle replaces the clip.
    if (!rect) {
        m_state.clip.reset();
        m_clipDirty = true;
        return;
    }
    if (mappingValid())
        changeClip(QRegion(deviceRect(*rect)), RegionCopy);
}

// Maps each logical rectangle to device pixels, drops empty ones, charges one unit per rectangle
// kept and unites them in halves.
QRegion MetafileCanvas::imageRegion(const Region &region)
{
    QList<QRect> rects;
    rects.reserve(region.rects.size());
    for (const QRectF &r : region.rects) {
        const QRect device = deviceRect(r);
        if (!device.isEmpty())
            rects.append(device);
    }
    spend(rects.size());
    // Unite in halves so that many rectangles stay cheap.
    std::function<QRegion(qsizetype, qsizetype)> unite = [&](qsizetype from, qsizetype to) -> QRegion {
        if (to <= from)
            return QRegion();
        if (to - from == 1)
            return QRegion(rects[from]);
        const qsizetype middle = from + (to - from) / 2;
        return unite(from, middle).united(unite(middle, to));
    };
    return unite(0, rects.size());
}

void MetafileCanvas::selectClipLogicalRegion(const Region &region)
{
    if (mappingValid())
        changeClip(imageRegion(region), RegionCopy);
}

// --- painting helpers ------------------------------------------------------

bool MetafileCanvas::admit(const QRectF &bounds, qint64 extraCost)
{
    // Every drawing passes here with bounds in image pixels. It charges the visible area plus
    // width and height plus extraCost, so off-image drawing still costs a little: bounds 100 by
    // 50, all visible, with extraCost 10 cost 5000 + 150 + 10.
    if (exhausted())
        return false;
    transform();
    // An unusable mapping or garbage bounds cost one unit and draw nothing.
    if (!m_transformValid || !saneRect(bounds)) {
        spend(1);
        return false;
    }
    const QRectF visible = bounds.intersected(QRectF(imageRect()));
    const qint64 area = qint64(visible.width() * visible.height());
    spend(area + qint64(bounds.width() + bounds.height()) + extraCost);
    if (exhausted())
        return false;
    // A measuring canvas grows its bounds, visible or not, and never draws.
    if (!m_painter) {
        const QRectF r = bounds.normalized();
        if (!m_measured) {
            m_measureLeft = r.left();
            m_measureTop = r.top();
            m_measureRight = r.right();
            m_measureBottom = r.bottom();
            m_measured = true;
        } else {
            m_measureLeft = std::min(m_measureLeft, r.left());
            m_measureTop = std::min(m_measureTop, r.top());
            m_measureRight = std::max(m_measureRight, r.right());
            m_measureBottom = std::max(m_measureBottom, r.bottom());
        }
        return false;
    }
    return true;
}

// Gives the kind of input the operation needs, the composition mode to draw with, and for constant
// kinds the colour to fill with.
MetafileCanvas::Rop MetafileCanvas::rasterOperation(quint32 rop)
{
    // The third byte names the operation; the low word only encodes it.
    switch ((rop >> 16) & 0xFF) {
    case 0xCC: // source copy
    case 0xC0: // source and pattern: the pattern is left out
        return {RopKind::Source, QPainter::CompositionMode_SourceOver, {}};
    case 0xEE:
        return {RopKind::Source, QPainter::RasterOp_SourceOrDestination, {}};
    case 0x88:
        return {RopKind::Source, QPainter::RasterOp_SourceAndDestination, {}};
    case 0x66:
        return {RopKind::Source, QPainter::RasterOp_SourceXorDestination, {}};
    case 0x44:
        return {RopKind::Source, QPainter::RasterOp_SourceAndNotDestination, {}};
    case 0x33:
        return {RopKind::Source, QPainter::RasterOp_NotSource, {}};
    case 0x11:
        return {RopKind::Source, QPainter::RasterOp_NotSourceAndNotDestination, {}};
    case 0xBB:
        return {RopKind::Source, QPainter::RasterOp_NotSourceOrDestination, {}};
    case 0xF0:
        return {RopKind::Pattern, QPainter::CompositionMode_SourceOver, {}};
    case 0x5A:
        return {RopKind::Pattern, QPainter::RasterOp_SourceXorDestination, {}};
    case 0x55:
        return {RopKind::Constant, QPainter::RasterOp_NotDestination, QColor(Qt::black)};
    case 0x00:
        return {RopKind::Constant, QPainter::CompositionMode_SourceOver, QColor(Qt::black)};
    case 0xFF:
        return {RopKind::Constant, QPainter::CompositionMode_SourceOver, QColor(Qt::white)};
    case 0xAA:
        return {RopKind::Nothing, QPainter::CompositionMode_SourceOver, {}};
    // Operations not listed are drawn as a plain copy of the source.
    default:
        return {RopKind::Source, QPainter::CompositionMode_SourceOver, {}};
    }
}

// Applies the clip when it changed, then the drawing mode, transform and background; returns false
// when the mode leaves the picture unchanged. With mixPen false, as for bitmaps, text and pixels,
// the drawing mode is ignored.
bool MetafileCanvas::preparePainter(bool mixPen)
{
    QPainter &p = *m_painter;
    if (m_clipDirty) {
        // The clip region is in image pixels, so the transform is cleared before setting it.
        p.resetTransform();
        if (m_state.clip)
            p.setClipRegion(*m_state.clip);
        else
            p.setClipping(false);
        m_clipDirty = false;
    }
    // The drawing mode mixes lines and fills only; blits bring their own
    // operation and text is always copied.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    // With mixPen false the switch sees 13, which falls to the default source-over; drawing modes
    // not listed also draw as source-over.
    switch (mixPen ? m_state.rop2 : 13) {
    case 1:
        mode = QPainter::RasterOp_ClearDestination;
        break;
    case 4:
        mode = QPainter::RasterOp_NotSource;
        break;
    case 6:
        mode = QPainter::RasterOp_NotDestination;
        break;
    case 7:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case 9:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case 11:
        return false; // leaves the picture as it is
    case 15:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case 16:
        mode = QPainter::RasterOp_SetDestination;
        break;
    default:
        break;
    }
    // Marked so finish() restores opaque alpha after bitwise operations.
    if (mode != QPainter::CompositionMode_SourceOver)
        m_usedRasterOps = true;
    p.setCompositionMode(mode);
    p.setTransform(transform());
    p.setBackground(m_state.backgroundColor);
    p.setBackgroundMode(m_state.backgroundOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
    return true;
}

// Turns the selected Pen into a QPen in logical units, reading style from the low four bits, caps
// from bits 8 to 11, joins from bits 12 to 15 and the geometric flag from bit 16.
QPen MetafileCanvas::makePen()
{
    const Pen &pen = m_state.pen;
    const quint32 style = pen.style & 0x0F;
    if (style == 5)
        return Qt::NoPen;
    QPen result(pen.color);
    const bool geometric = (pen.style & 0x00010000) != 0;
    const qreal scale = penScale();
    // Width in image pixels; under 1.5 pixels, or with a degenerate mapping, the pen draws as a
    // cosmetic one-pixel line. Width 1 at scale 1.2 is cosmetic; width 10 at scale 0.5 is 5 pixels
    // and stays width 10 in logical units.
    const qreal devicePixels = std::abs(pen.width) * scale;
    const bool cosmetic = devicePixels < 1.5 || scale <= 0;
    if (cosmetic) {
        result.setWidth(0);
    } else {
        // Widths are capped at twice the larger image side, then divided by the scale back into
        // logical units because the painter applies the transform.
        const qreal limit = 2.0 * std::max(imageRect().width(), imageRect().height());
        result.setWidthF(std::min(devicePixels, limit) / scale);
    }
    // Wide pens of the old kind are always solid.
    if (cosmetic || geometric) {
        switch (style) {
        case 1:
            result.setStyle(Qt::DashLine);
            break;
        case 2:
        case 8:
            result.setStyle(Qt::DotLine);
            break;
        case 3:
            result.setStyle(Qt::DashDotLine);
            break;
        case 4:
            result.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    }
    switch (pen.style & 0x0F00) {
    case 0x0100:
        result.setCapStyle(Qt::SquareCap);
        break;
    case 0x0200:
        result.setCapStyle(Qt::FlatCap);
        break;
    default:
        // Unset or unknown cap bits give round caps; joins below work the same way.
        result.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (pen.style & 0xF000) {
    case 0x1000:
        result.setJoinStyle(Qt::BevelJoin);
        break;
    case 0x2000:
        result.setJoinStyle(Qt::MiterJoin);
        break;
    default:
        result.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return result;
}

// Style 1 is hollow, 2 hatched, and 3, 5 and 6 use the pattern image; any other style is solid in
// the brush colour.
QBrush MetafileCanvas::makeBrush()
{
    const Brush &brush = m_state.brush;
    QBrush result;
    switch (brush.style) {
    case 1: // hollow
        return Qt::NoBrush;
    case 2: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // Hatch numbers past 5 become solid.
        result = QBrush(brush.color, brush.hatch < 6 ? hatches[brush.hatch] : Qt::SolidPattern);
        break;
    }
    case 3:
    case 5:
    case 6:
        if (brush.pattern.isNull())
            return QBrush(brush.color);
        if (brush.monochrome) {
            // Coloured afresh at each use, as the colours may have changed.
            spend(qint64(brush.pattern.width()) * brush.pattern.height());
            QImage tile = brush.pattern.convertToFormat(QImage::Format_Mono);
            // Mono pixels of index 0 take the text colour and those of index 1 the background
            // colour.
            tile.setColorTable({m_state.textColor.rgb(), m_state.backgroundColor.rgb()});
            result = QBrush(tile.convertToFormat(QImage::Format_RGB32));
        } else {
            result = QBrush(brush.pattern);
        }
        break;
    default:
        return QBrush(brush.color);
    }
    // Hatches and patterns repeat in device pixels, whatever the mapping.
    const QTransform &t = transform();
    // The linear part of the transform; its inverse cancels the painter's scaling of the brush, so
    // one tile pixel is one image pixel.
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    if (linear.isInvertible())
        result.setTransform(linear.inverted());
    return result;
}

void MetafileCanvas::addToPath(const QPainterPath &path)
{
    m_path.addPath(path);
    // Charged per path element added.
    spend(path.elementCount());
}

// Adds the path to the open path, or draws it filled and stroked as asked with the selected brush
// and pen.
void MetafileCanvas::drawPath(const QPainterPath &path, bool fill, bool stroke)
{
    if (m_pathOpen) {
        addToPath(path);
        return;
    }
    const bool hasPen = stroke && (m_state.pen.style & 0x0F) != 5;
    QRectF bounds = transform().mapRect(path.boundingRect());
    if (hasPen) {
        // Bounds grow by half the pen width in image pixels plus one, so thick strokes count
        // towards visibility and cost.
        const qreal half = std::min(std::abs(m_state.pen.width) * penScale(), CoordinateLimit) / 2 + 1;
        bounds.adjust(-half, -half, half, half);
    }
    if (!admit(bounds, path.elementCount()))
        return;
    // Drawing mode 11 stops here, after admit has already charged the cost.
    if (!preparePainter(true))
        return;
    QPainterPath filled = path;
    // The fill rule is taken from the polygon fill mode at drawing time, not when shapes were
    // added to a path.
    filled.setFillRule(m_state.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill) {
        const QBrush brush = makeBrush();
        if (brush.style() != Qt::NoBrush)
            m_painter->fillPath(filled, brush);
    }
    if (hasPen)
        m_painter->strokePath(filled, makePen());
}

// --- drawing ---------------------------------------------------------------

void MetafileCanvas::moveTo(QPointF point)
{
    // Inside an open path a move starts a new figure.
    m_state.currentPosition = point;
    if (m_pathOpen)
        m_path.moveTo(point);
}

void MetafileCanvas::lineTo(QPointF point)
{
    // The segment starts at the current position, which moves to the end point whether or not a
    // path is open.
    QPainterPath path(m_state.currentPosition);
    path.lineTo(point);
    m_state.currentPosition = point;
    if (m_pathOpen) {
        // A line into an empty path first moves to the current position; otherwise QPainterPath
        // would start it at the origin.
        if (m_path.elementCount() == 0)
            m_path.moveTo(path.elementAt(0));
        m_path.lineTo(point);
        spend(1);
        return;
    }
    drawPath(path, false, true);
}

void MetafileCanvas::rectangle(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect.normalized());
    drawPath(path, true, true);
}

void MetafileCanvas::roundRect(const QRectF &rect, QSizeF corner)
{
    QPainterPath path;
    // The corner size is a full ellipse width and height, while Qt takes radii, hence the halving.
    path.addRoundedRect(rect.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    drawPath(path, true, true);
}

void MetafileCanvas::ellipse(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect.normalized());
    drawPath(path, true, true);
}

void MetafileCanvas::arc(ArcKind kind, const QRectF &box, QPointF start, QPointF end)
{
    // An empty box draws nothing; the arc's end angles run from its centre to the start and end
    // points.
    const QRectF r = box.normalized();
    if (r.isEmpty())
        return;
    const QPointF centre = r.center();
    const qreal from = angleOf(centre, start);
    const qreal to = angleOf(centre, end);
    // Counter-clockwise as seen on the device; a mapping that flips an axis
    // turns the logical direction round.
    const QTransform &t = transform();
    const bool flipped = (t.m11() * t.m22() - t.m12() * t.m21()) < 0;
    const bool clockwise = m_state.arcClockwise != flipped;
    // Counter-clockwise from 350 to 10 degrees gives fmod(10 - 350 + 720, 360) = 20; clockwise the
    // same ends give -340.
    qreal sweep = clockwise ? -std::fmod(from - to + 720.0, 360.0) : std::fmod(to - from + 720.0, 360.0);
    // Equal start and end angles make a full ellipse.
    if (sweep == 0)
        sweep = clockwise ? -360 : 360;
    QPainterPath path;
    if (kind == ArcKind::Pie)
        path.moveTo(centre);
    else
        path.arcMoveTo(r, from);
    path.arcTo(r, from, sweep);
    if (kind != ArcKind::Arc)
        path.closeSubpath();
    drawPath(path, kind != ArcKind::Arc, true);
}

void MetafileCanvas::polygon(const QPolygonF &points)
{
    // Fewer than two points draw nothing.
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    drawPath(path, true, true);
}

void MetafileCanvas::polyPolygon(const QList<QPolygonF> &polygons)
{
    QPainterPath path;
    for (const QPolygonF &points : polygons) {
        // Groups of fewer than two points are skipped; the rest go into one path, filled together
        // with the current fill rule.
        if (points.size() < 2)
            continue;
        path.addPolygon(points);
        path.closeSubpath();
    }
    if (!path.isEmpty())
        drawPath(path, true, true);
}

void MetafileCanvas::polyline(const QPolygonF &points)
{
    if (points.size() < 2)
        return;
    QPainterPath path;
    path.addPolygon(points);
    drawPath(path, false, true);
}

void MetafileCanvas::polyPolyline(const QList<QPolygonF> &lines)
{
    QPainterPath path;
    for (const QPolygonF &points : lines) {
        if (points.size() >= 2)
            path.addPolygon(points);
    }
    if (!path.isEmpty())
        drawPath(path, false, true);
}

void MetafileCanvas::polylineTo(const QPolygonF &points)
{
    // Draws from the current position through every point and leaves the current position at the
    // last one.
    if (points.isEmpty())
        return;
    QPainterPath path(m_state.currentPosition);
    for (const QPointF &p : points)
        path.lineTo(p);
    m_state.currentPosition = points.last();
    if (m_pathOpen) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(path.elementAt(0));
        // connectPath joins the segments onto the open path's last figure instead of starting a
        // new one.
        m_path.connectPath(path);
        spend(points.size());
        return;
    }
    drawPath(path, false, true);
}

void MetafileCanvas::polyBezier(const QPolygonF &points)
{
    // A start point plus three per curve; leftover points are ignored, so seven and eight points
    // both give two curves.
    if (points.size() < 4)
        return;
    QPainterPath path(points.first());
    for (qsizetype i = 1; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    drawPath(path, false, true);
}

void MetafileCanvas::polyBezierTo(const QPolygonF &points)
{
    // Curves start at the current position, three points each; with five points only one curve is
    // drawn and the current position becomes the third point.
    if (points.size() < 3)
        return;
    QPainterPath path(m_state.currentPosition);
    qsizetype i = 0;
    for (; i + 2 < points.size(); i += 3)
        path.cubicTo(points[i], points[i + 1], points[i + 2]);
    m_state.currentPosition = points[i - 1];
    if (m_pathOpen) {
        if (m_path.elementCount() == 0)
            m_path.moveTo(path.elementAt(0));
        m_path.connectPath(path);
        spend(points.size());
        return;
    }
    drawPath(path, false, true);
}

void MetafileCanvas::setPixel(QPointF point, QColor color)
{
    // The pixel is filled as a one-by-one square in image pixels at the mapped point, without the
    // transform.
    const QPointF p = transform().map(point);
    const QRectF bounds(std::floor(p.x()), std::floor(p.y()), 1, 1);
    if (!admit(bounds, 0) || !preparePainter(false))
        return;
    m_painter->resetTransform();
    m_painter->fillRect(bounds, color);
}

void MetafileCanvas::polyDraw(const QPolygonF &points, QByteArrayView kinds)
{
    // Each kind byte marks a move, line or Bézier point, with bit 0 asking to close the figure; a
    // bad kind or a short Bézier run cancels the whole call after charging its points.
    constexpr quint8 CloseFigure = 0x01, LineTo = 0x02, BezierTo = 0x04, MoveTo = 0x06;
    if (points.isEmpty() || kinds.size() != points.size())
        return;
    QPainterPath path(m_state.currentPosition);
    QPointF figureStart = m_state.currentPosition;
    QPointF current = m_state.currentPosition;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const auto kind = static_cast<quint8>(kinds[i]);
        switch (kind & ~CloseFigure) {
        case MoveTo:
            path.moveTo(points[i]);
            figureStart = points[i];
            break;
        case LineTo:
            path.lineTo(points[i]);
            break;
        case BezierTo:
            // Three points make a curve, all three marked as Bézier points.
            if (i + 2 >= points.size() || (static_cast<quint8>(kinds[i + 1]) & ~CloseFigure) != BezierTo
                || (static_cast<quint8>(kinds[i + 2]) & ~CloseFigure) != BezierTo) {
                spend(points.size());
                return;
            }
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
            break;
        default:
            // The original system refuses the whole call.
            spend(points.size());
            return;
        }
        current = points[i];
        // Closing after a move does nothing; otherwise the current position returns to the start
        // of the figure.
        if ((kind & CloseFigure) && (kind & ~CloseFigure) != MoveTo) {
            path.closeSubpath();
            current = figureStart;
        }
    }
    m_state.currentPosition = current;
    if (m_pathOpen) {
        // A first move starts a figure of its own; lines go on from the
        // current figure.
        if (m_path.elementCount() == 0 || (static_cast<quint8>(kinds[0]) & ~CloseFigure) == MoveTo)
            m_path.addPath(path);
        else
            m_path.connectPath(path);
        spend(points.size());
        return;
    }
    drawPath(path, false, true);
}

void MetafileCanvas::fillRegion(const Region &region, const Brush *brush)
{
    // Ignored while a path is open or when there is nothing to fill; a null brush means the
    // selected one.
    if (m_pathOpen || region.rects.isEmpty())
        return;
    QPainterPath path;
    for (const QRectF &r : region.rects)
        path.addRect(r.normalized());
    // Rectangles of a region never cancel each other out.
    path.setFillRule(Qt::WindingFill);
    const QRectF bounds = transform().mapRect(path.boundingRect());
    // The drawing mode applies as to any other fill.
    if (!admit(bounds, region.rects.size()) || !preparePainter(true))
        return;
    // The chosen brush is swapped in only to build the QBrush, then the selected one is put back.
    const Brush kept = m_state.brush;
    if (brush)
        m_state.brush = *brush;
    const QBrush fill = makeBrush();
    m_state.brush = kept;
    if (fill.style() != Qt::NoBrush)
        m_painter->fillPath(path, fill);
}

void MetafileCanvas::gradientRect(const QRectF &rect, QColor from, QColor to, bool vertical)
{
    const QRectF r = rect.normalized();
    if (m_pathOpen || r.isEmpty())
        return;
    if (!admit(transform().mapRect(r), 0) || !preparePainter(false))
        return;
    // The colours run from the first corner to the second one.
    const QPointF start = rect.topLeft();
    // Vertical runs down the left edge, horizontal along the top; with corners 10,0 and 0,10 drawn
    // horizontally, the first colour starts at x 10 and the second ends at x 0.
    const QPointF end = vertical ? QPointF(rect.left(), rect.bottom()) : QPointF(rect.right(), rect.top());
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    m_painter->fillRect(r, gradient);
}

void MetafileCanvas::gradientTriangle(const QPolygonF &corners, const QList<QColor> &colors)
{
    // Ignored while a path is open or when corners and colours are not three each.
    if (m_pathOpen || corners.size() != 3 || colors.size() != 3)
        return;
    const QTransform &t = transform();
    const QPolygonF device = t.map(corners);
    const QRectF bounds = device.boundingRect();
    if (!admit(bounds, 3))
        return;
    // Only pixels inside both the triangle's bounds and the image are shaded.
    const QRect area = bounds.toAlignedRect().intersected(imageRect());
    if (area.isEmpty() || !preparePainter(false))
        return;
    const QPointF a = device[0], b = device[1], c = device[2];
    // Twice the signed area of the triangle; zero for corners in a line, which draw nothing.
    const qreal denominator = (b.y() - c.y()) * (a.x() - c.x()) + (c.x() - b.x()) * (a.y() - c.y());
    if (denominator == 0 || !std::isfinite(denominator))
        return;
    // Each pixel centre inside the triangle mixes the corners' colours by
    // its distances to them.
    QImage shade(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (shade.isNull())
        return;
    shade.fill(Qt::transparent);
    for (int y = 0; y < area.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shade.scanLine(y));
        const qreal py = area.top() + y + 0.5;
        for (int x = 0; x < area.width(); ++x) {
            const qreal px = area.left() + x + 0.5;
            // Barycentric weights of the pixel centre, all non-negative inside the triangle or on
            // its edges; at corner a they are 1, 0 and 0.
            const qreal wa = ((b.y() - c.y()) * (px - c.x()) + (c.x() - b.x()) * (py - c.y())) / denominator;
            const qreal wb = ((c.y() - a.y()) * (px - c.x()) + (a.x() - c.x()) * (py - c.y())) / denominator;
            const qreal wc = 1 - wa - wb;
            // Pixels outside stay transparent in the shade and leave the picture as it is when
            // drawn.
            if (wa < 0 || wb < 0 || wc < 0)
                continue;
            auto mix = [&](auto channel) {
                return std::clamp(qRound(wa * channel(colors[0]) + wb * channel(colors[1]) + wc * channel(colors[2])),
                                  0, 255);
            };
            row[x] = qRgb(mix([](const QColor &q) { return q.red(); }), mix([](const QColor &q) { return q.green(); }),
                          mix([](const QColor &q) { return q.blue(); }));
        }
    }
    // The shade is already in image pixels.
    m_painter->resetTransform();
    m_painter->drawImage(area.topLeft(), shade);
}

// --- paths -----------------------------------------------------------------

void MetafileCanvas::beginPath()
{
    // Starting a path throws away any path collected before.
    m_path = QPainterPath();
    m_pathOpen = true;
}

void MetafileCanvas::endPath()
{
    // Ends collection but keeps the path for a later fill, stroke or clip call.
    m_pathOpen = false;
}

void MetafileCanvas::closeFigure()
{
    if (m_pathOpen)
        m_path.closeSubpath();
}

void MetafileCanvas::abortPath()
{
    m_path = QPainterPath();
    m_pathOpen = false;
}

void MetafileCanvas::fillPath()
{
    // Using the path ends collection and empties it, so a second use finds nothing to draw.
    m_pathOpen = false;
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    drawPath(path, true, false);
}

void MetafileCanvas::strokePath()
{
    m_pathOpen = false;
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    drawPath(path, false, true);
}

void MetafileCanvas::strokeAndFillPath()
{
    m_pathOpen = false;
    const QPainterPath path = std::exchange(m_path, QPainterPath());
    drawPath(path, true, true);
}

void MetafileCanvas::selectClipPath(int mode)
{
    // The path is flattened to a polygon in image pixels and combined with the clip by mode, with
    // the current fill rule.
    m_pathOpen = false;
    QPainterPath path = std::exchange(m_path, QPainterPath());
    const QTransform &t = transform();
    if (!m_transformValid || path.isEmpty())
        return;
    path.setFillRule(m_state.windingFill ? Qt::WindingFill : Qt::OddEvenFill);
    const QPolygonF polygon = t.map(path.toFillPolygon());
    if (!saneRect(polygon.boundingRect()))
        return;
    // Charged per polygon point.
    spend(polygon.size());
    changeClip(QRegion(polygon.toPolygon(), path.fillRule()), mode);
}

// --- bitmaps ---------------------------------------------------------------

void MetafileCanvas::drawImageChecked(const QRectF &dest, const QImage &image, const QRectF &source,
                                      QPainter::CompositionMode mode, qreal opacity)
{
    // Draws the source part of image into the logical destination; each negative source or
    // destination extent flips its axis, and two flips on one axis cancel.
    if (m_pathOpen || image.isNull())
        return;
    QRectF src = source;
    QRectF dst = dest;
    bool flipX = false;
    bool flipY = false;
    if (src.width() < 0) {
        src = QRectF(src.right(), src.top(), -src.width(), src.height());
        flipX = !flipX;
    }
    if (src.height() < 0) {
        src = QRectF(src.left(), src.bottom(), src.width(), -src.height());
        flipY = !flipY;
    }
    if (dst.width() < 0) {
        dst = QRectF(dst.right(), dst.top(), -dst.width(), dst.height());
        flipX = !flipX;
    }
    if (dst.height() < 0) {
        dst = QRectF(dst.left(), dst.bottom(), dst.width(), -dst.height());
        flipY = !flipY;
    }
    if (src.isEmpty() || dst.isEmpty())
        return;
    // A source reaching outside the bitmap draws only the part inside.
    const QRectF inside = src.intersected(QRectF(image.rect()));
    if (inside.isEmpty())
        return;
    const qreal fx = dst.width() / src.width();
    const qreal fy = dst.height() / src.height();
    // Where the visible part starts in the destination, counted from the far edge on a flipped
    // axis. Example: source 0 to 10 on a bitmap 8 wide with fx 2 keeps 0 to 8 and draws 16 wide
    // from the destination's left.
    const qreal left = flipX ? src.right() - inside.right() : inside.left() - src.left();
    const qreal top = flipY ? src.bottom() - inside.bottom() : inside.top() - src.top();
    const QRectF target(dst.left() + left * fx, dst.top() + top * fy, inside.width() * fx, inside.height() * fy);

    const QTransform &t = transform();
    const QRectF bounds = t.mapRect(target);
    // The part to copy, widened to whole pixels and kept inside the bitmap.
    const QRect sourceRect = inside.toAlignedRect().intersected(image.rect());
    // Charged per source pixel copied, on top of the target's area.
    if (!admit(bounds, qint64(sourceRect.width()) * sourceRect.height()))
        return;
    // A target off the image stops here, after admit has charged it.
    if (bounds.intersected(QRectF(imageRect())).isEmpty() || !preparePainter(false))
        return;
    if (mode != QPainter::CompositionMode_SourceOver)
        m_usedRasterOps = true;
    m_painter->setCompositionMode(mode);
    m_painter->setOpacity(opacity);

    QImage part = image.copy(sourceRect);
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    // With no rotation or shear the picture can be drawn directly in image pixels.
    const bool axisAligned = t.m12() == 0 && t.m21() == 0;
    // Only a picture shrunk on both axes, to at least one pixel, takes the smooth scaling path.
    if (axisAligned && bounds.width() < part.width() && bounds.height() < part.height() && bounds.width() >= 1
        && bounds.height() >= 1) {
        // Scaling down in one smooth step keeps photos from aliasing.
        QImage scaled = part.scaled(qRound(bounds.width()), qRound(bounds.height()), Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
        // The mapped bounds lose the transform's signs, so negative scales mirror the scaled
        // picture instead.
        if (t.m11() < 0 || t.m22() < 0)
            scaled = scaled.mirrored(t.m11() < 0, t.m22() < 0);
        m_painter->resetTransform();
        m_painter->drawImage(bounds, scaled);
    } else {
        // The original system's half-tone mode smooths enlarged pictures,
        // the others repeat pixels.
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == 4);
        if (axisAligned) {
            // Mirrored in the picture, drawn unmirrored in device units: the
            // raster engine's scaling with a negative factor can write past
            // the device's rows at its edge.
            if (t.m11() < 0 || t.m22() < 0)
                part = part.mirrored(t.m11() < 0, t.m22() < 0);
            m_painter->resetTransform();
            m_painter->drawImage(bounds, part, QRectF(part.rect()));
        } else {
            m_painter->drawImage(target, part, QRectF(part.rect()));
        }
    }
    // Opacity is reset here; the composition mode is set afresh by the next preparePainter.
    m_painter->setOpacity(1);
}

void MetafileCanvas::drawDib(const QRectF &dest, const DibSource &source, const DibBlend &blend)
{
    // Decodes a bitmap and draws it with a colour key, a constant alpha, or a raster operation, as
    // blend asks.
    if (m_pathOpen || exhausted())
        return;
    // The claim is charged and checked before anything is allocated.
    const qint64 claimed = DibDecoder::claimedPixels(source.info);
    // Bitmaps claiming no pixels or more than m_maxBitmapPixels are refused for one unit.
    if (claimed <= 0 || claimed > m_maxBitmapPixels) {
        spend(1);
        return;
    }
    spend(claimed);
    if (exhausted())
        return;
    DibDecoder::Options options;
    options.paletteIndexes = source.paletteIndexes;
    options.logicalPalette = m_state.palette;
    options.keepAlpha = blend.pixelAlpha;
    options.maxPixels = m_maxBitmapPixels;
    QRectF rect = source.rect;
    qint64 bandRows = 0;
    if (source.scanCount > 0) {
        // A band: rows startScan and on, the rest of the bitmap is not here.
        const qint64 height = DibDecoder::claimedHeight(source.info);
        // A band starting outside the bitmap's rows draws nothing.
        if (source.startScan < 0 || source.startScan >= height)
            return;
        // Height 100, start 90 and 20 rows keep 10 rows.
        bandRows = std::min(source.scanCount, height - source.startScan);
        options.bandRows = bandRows;
    }
    const DibDecoder::Dib decoded = DibDecoder::decode(source.info, source.bits, options);
    if (decoded.image.isNull())
        return;
    // Bottom-up example: start 10, 20 band rows, source top 15 and height 5; the band image has
    // bitmap row 29 at its top, so the rectangle moves to 30 - 15 - 5 = 10.
    if (bandRows > 0) {
        // Source rows count from the bitmap's first row; the band image is
        // top-down and starts at the band's last row of a bottom-up bitmap.
        if (decoded.bottomUp)
            rect.moveTop(qreal(source.startScan + bandRows) - rect.top() - rect.height());
        else
            rect.moveTop(rect.top() - qreal(source.startScan));
    } else if (decoded.bottomUp && !source.rectFromTop) {
        // A bottom-up bitmap with a source counted from the bottom is flipped: height 100, top 10
        // and height 20 become top 70.
        rect.moveTop(decoded.image.height() - rect.top() - rect.height());
    }
    if (blend.transparentColor) {
        QImage keyed = decoded.image.convertToFormat(QImage::Format_ARGB32);
        // Alpha is forced on both sides so only the colour is compared; matching pixels become
        // fully transparent.
        const QRgb key = *blend.transparentColor | 0xFF000000u;
        for (int y = 0; y < keyed.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                if ((row[x] | 0xFF000000u) == key)
                    row[x] = 0;
            }
        }
        drawImageChecked(dest, keyed, rect, QPainter::CompositionMode_SourceOver, 1);
    } else if (blend.constantAlpha >= 0) {
        alphaBitmap(dest, decoded.image, rect, blend.constantAlpha);
    } else {
        bitmap(dest, decoded.image, rect, blend.rop);
    }
}

void MetafileCanvas::dib(const QRectF &dest, const DibSource &source, quint32 rop)
{
    // Operations that need the source decode the bitmap; all others go to patternBlt, which draws
    // nothing for the Source and Nothing kinds.
    const RopKind kind = rasterOperation(rop).kind;
    if (kind == RopKind::Source)
        drawDib(dest, source, DibBlend{rop, -1, false, std::nullopt});
    else
        patternBlt(dest, rop);
}

void MetafileCanvas::alphaDib(const QRectF &dest, const DibSource &source, int constantAlpha, bool pixelAlpha)
{
    // Always the source copy code, with constant alpha clamped to 0 .. 255.
    drawDib(dest, source, DibBlend{0x00CC0020, std::clamp(constantAlpha, 0, 255), pixelAlpha, std::nullopt});
}

void MetafileCanvas::transparentDib(const QRectF &dest, const DibSource &source, QRgb transparentColor)
{
    drawDib(dest, source, DibBlend{0x00CC0020, -1, false, transparentColor});
}

void MetafileCanvas::bitmap(const QRectF &dest, const QImage &image, const QRectF &source, quint32 rop)
{
    const Rop op = rasterOperation(rop);
    switch (op.kind) {
    case RopKind::Source:
        drawImageChecked(dest, image, source, op.mode, 1);
        break;
    case RopKind::Pattern:
    case RopKind::Constant:
        patternBlt(dest, rop);
        break;
    case RopKind::Nothing:
        break;
    }
}

void MetafileCanvas::alphaBitmap(const QRectF &dest, const QImage &image, const QRectF &source, int constantAlpha)
{
    // Constant alpha 255 draws at full opacity, 128 at about half.
    drawImageChecked(dest, image, source, QPainter::CompositionMode_SourceOver,
                     std::clamp(constantAlpha, 0, 255) / 255.0);
}

void MetafileCanvas::fillDeviceRect(const QRectF &logical, const QBrush &brush, QPainter::CompositionMode mode)
{
    // The rectangle is logical and mapped by the painter's transform; ignored while a path is open
    // or when empty.
    const QRectF r = logical.normalized();
    if (m_pathOpen || r.isEmpty())
        return;
    if (!admit(transform().mapRect(r), 0) || !preparePainter(false))
        return;
    if (mode != QPainter::CompositionMode_SourceOver)
        m_usedRasterOps = true;
    m_painter->setCompositionMode(mode);
    m_painter->fillRect(r, brush);
}

void MetafileCanvas::patternBlt(const QRectF &dest, quint32 rop)
{
    // Pattern kinds fill with the selected brush, constant kinds with their black or white; Source
    // and Nothing kinds draw nothing here.
    const Rop op = rasterOperation(rop);
    switch (op.kind) {
    case RopKind::Pattern: {
        const QBrush brush = makeBrush();
        if (brush.style() != Qt::NoBrush)
            fillDeviceRect(dest, brush, op.mode);
        break;
    }
    case RopKind::Constant:
        fillDeviceRect(dest, QBrush(op.color), op.mode);
        break;
    case RopKind::Source:
    case RopKind::Nothing:
        break;
    }
}

// --- text ------------------------------------------------------------------

bool MetafileCanvas::fontsAvailable()
{
    // Fonts need the GUI application; the command-line companion has none
    // and draws pictures without their text.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

void MetafileCanvas::text(QPointF reference, const QString &text, const QList<qreal> &advances, quint32 options,
                          const QRectF &rect)
{
    drawText(reference, text, {}, advances, options, rect);
}

void MetafileCanvas::glyphText(QPointF reference, const QList<quint32> &glyphs, const QList<qreal> &advances,
                               quint32 options, const QRectF &rect)
{
    drawText(reference, {}, glyphs, advances, options, rect);
}

void MetafileCanvas::drawText(QPointF reference, const QString &text, const QList<quint32> &glyphs,
                              const QList<qreal> &advances, quint32 options, const QRectF &rect)
{
    // Text inside an open path is dropped.
    if (m_pathOpen)
        return;
    const QTransform &t = transform();
    if (!m_transformValid) {
        spend(1);
        return;
    }
    // The opaque rectangle is filled before the emptiness check, so a call with no characters can
    // still paint it.
    if (options & TextOpaque)
        fillDeviceRect(rect, QBrush(m_state.backgroundColor), QPainter::CompositionMode_SourceOver);
    const bool byGlyph = !glyphs.isEmpty();
    const qsizetype count = byGlyph ? glyphs.size() : text.size();
    if (count == 0)
        return;

    constexpr quint32 UpdateCurrentPosition = 1;
    const bool updateCp = (m_state.textAlign & UpdateCurrentPosition) != 0;
    // With update-current-position alignment the reference point is ignored and the text starts at
    // the current position.
    if (updateCp)
        reference = m_state.currentPosition;
    const QPointF origin = t.map(reference);
    const qreal xScale = vectorLength(t, 1, 0);
    const qreal yScale = vectorLength(t, 0, 1);
    const Font &logFont = m_state.font;
    const qreal maxSide = std::max(imageRect().width(), imageRect().height());
    // Height 0 uses 16 pixels, otherwise the absolute height times the vertical scale; sizes under
    // half a pixel or over four image sides are only charged.
    qreal pixels = logFont.height == 0 ? 16 : std::abs(logFont.height) * yScale;
    if (!std::isfinite(pixels) || pixels < 0.5 || pixels > 4 * maxSide) {
        spend(count);
        return;
    }

    qreal ascent = pixels * 0.8;
    qreal descent = pixels * 0.2;
    QFont font;
    std::optional<QFontMetricsF> metrics;
    // Fonts need the GUI application; without one the text is only
    // accounted for.
    const bool canDraw = fontsAvailable();
    if (canDraw) {
        if (!logFont.face.isEmpty())
            font.setFamily(logFont.face);
        font.setPixelSize(std::max(1, qRound(pixels)));
        if (logFont.weight > 0)
            font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.weight, 1, 1000)));
        font.setItalic(logFont.italic);
        font.setUnderline(logFont.underline);
        font.setStrikeOut(logFont.strikeOut);
        metrics.emplace(font);
        if (logFont.height > 0 && metrics->height() > 0) {
            // A positive height is that of the whole cell, accents included.
            font.setPixelSize(std::max(1, qRound(pixels * pixels / metrics->height())));
            metrics.emplace(font);
        }
        ascent = metrics->ascent();
        descent = metrics->descent();
    }
    // Glyph numbers belong to the font named; a stand-in font numbers its
    // glyphs otherwise, so they are drawn only from the font itself.
    QRawFont rawFont;
    if (byGlyph && canDraw && !logFont.face.isEmpty()
        && QFontInfo(font).family().compare(logFont.face, Qt::CaseInsensitive) == 0)
        rawFont = QRawFont::fromFont(font);
    QList<quint32> glyphIndexes;
    if (rawFont.isValid()) {
        // A number past the font's glyphs is drawn as its missing glyph.
        const QByteArray maxp = rawFont.fontTable("maxp");
        // The glyph count is the big-endian 16-bit value at offset 4 of the font's maxp table;
        // without that table every 16-bit number passes.
        const quint32 glyphCount = maxp.size() >= 6 ? qFromBigEndian<quint16>(maxp.constData() + 4) : 0xFFFFu;
        glyphIndexes = glyphs;
        for (quint32 &glyph : glyphIndexes) {
            if (glyph >= glyphCount)
                glyph = 0;
        }
    }

    QList<qreal> offsets; // where each character starts, in image pixels
    qreal width = 0;
    // Given advances are logical units scaled to image pixels, and offsets hold each character's
    // start: advances 10 and 12 at scale 2 give offsets 0 and 20 and width 44.
    if (advances.size() == count) {
        offsets.reserve(count);
        for (const qreal advance : advances) {
            offsets.append(width);
            width += advance * xScale;
        }
    } else if (!glyphIndexes.isEmpty()) {
        offsets.reserve(count);
        for (const QPointF &advance : rawFont.advancesForGlyphIndexes(glyphIndexes)) {
            offsets.append(width);
            width += advance.x();
        }
    } else {
        // Without per-character data the text is measured, or taken as half the pixel size per
        // glyph when no metrics exist or glyph numbers were given.
        width = metrics && !byGlyph ? metrics->horizontalAdvance(text) : count * pixels * 0.5;
    }
    if (!std::isfinite(width) || std::abs(width) > CoordinateLimit) {
        spend(count);
        return;
    }

    qreal x = 0;
    // Value 2 aligns right, 6 centres, anything else aligns left.
    switch (m_state.textAlign & 6) {
    case 2:
        x = -width;
        break;
    case 6:
        x = -width / 2;
        break;
    default:
        break;
    }
    qreal baseline = 0;
    // Value 0 puts the top at the reference and 8 the bottom; anything else, such as 24, puts the
    // baseline there.
    switch (m_state.textAlign & 24) {
    case 0:
        baseline = ascent;
        break;
    case 8:
        baseline = -descent;
        break;
    default:
        break;
    }
    // Escapement is in tenths of a degree; negated for Qt's rotate, which turns clockwise on a
    // y-down image.
    const qreal angle = -qreal(logFont.escapement) / 10.0; // INT_MIN has no negative int
    QTransform placement;
    placement.translate(origin.x(), origin.y());
    placement.rotate(angle);
    const QRectF box(x, baseline - ascent, width, ascent + descent);
    const QRectF bounds = placement.mapRect(box);
    // The current position moves on by the width in logical units, even when the text is then not
    // drawn.
    if (updateCp && xScale > 0)
        m_state.currentPosition.rx() += width / xScale;
    // Glyphs cost more the larger they are, seen or not.
    if (!admit(bounds, qint64(count) * qint64(std::max<qreal>(16, pixels))) || !preparePainter(false) || !canDraw)
        return;

    QPainter &p = *m_painter;
    p.save();
    p.resetTransform();
    // The clip rectangle is intersected with any clip in force, or stands alone when there is
    // none.
    if (options & TextClipped)
        p.setClipRect(t.mapRect(rect.normalized()), m_state.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setTransform(placement);
    // An opaque background fills the character cell box in placement coordinates.
    if (m_state.backgroundOpaque)
        p.fillRect(box, m_state.backgroundColor);
    p.setFont(font);
    p.setPen(m_state.textColor);
    if (byGlyph) {
        if (!glyphIndexes.isEmpty()) {
            QList<QPointF> positions;
            positions.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                positions.append(QPointF(x + offsets[i], baseline));
            QGlyphRun run;
            run.setRawFont(rawFont);
            run.setGlyphIndexes(glyphIndexes);
            run.setPositions(positions);
            run.setUnderline(logFont.underline);
            run.setStrikeOut(logFont.strikeOut);
            // Positions are already in placement coordinates, so the run is drawn at the origin.
            p.drawGlyphRun(QPointF(0, 0), run);
        }
    } else if (offsets.isEmpty()) {
        // Without offsets the string is drawn whole; with them each character is drawn at its own
        // offset below.
        p.drawText(QPointF(x, baseline), text);
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            p.drawText(QPointF(x + offsets[i], baseline), QString(text[i]));
    }
    p.restore();
    // restore() brings back the painter's clip, which is still current.
}

MetafileCanvas::Palette MetafileCanvas::Palette::fromEntries(QByteArrayView entries)
{
    // Four bytes per entry, read as red, green and blue with the fourth byte ignored; a trailing
    // partial entry is dropped.
    Palette palette;
    const qsizetype count = entries.size() / 4;
    palette.colors.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const auto *entry = reinterpret_cast<const uchar *>(entries.data() + 4 * i);
        palette.colors.append(qRgb(entry[0], entry[1], entry[2]));
    }
    return palette;
}
