#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Plays the drawing of a metafile onto an image. It keeps the device context
// the records change (objects, colours, mapping, clipping, saved states) and
// turns each drawing record into QPainter calls. Every call is charged to a
// work budget, so a hostile file ends early instead of hanging the program.
class MetafileCanvas {
public:
    struct Pen {
        quint32 style = 0; // style, end cap and join bits of the original pen
        qreal width = 0;   // logical units; 0 draws one pixel wide
        QColor color = Qt::black;
    };
    struct Brush {
        quint32 style = 0; // solid, hollow, hatched, pattern
        QColor color = Qt::white;
        quint32 hatch = 0;
        QImage pattern;
        // A one-bit pattern of the old kind: its 0 bits take the text colour
        // and its 1 bits the background colour of the moment it is used.
        bool monochrome = false;
    };
    struct Font {
        qreal height = 0; // logical units; negative: the character height
        int escapement = 0; // tenths of a degree, counter-clockwise
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        int charset = 1;
        QString face;
    };
    // A region object: rectangles in logical units, right and bottom edges
    // outside.
    struct Region {
        QList<QRectF> rects;
    };
    // A logical palette, the colours bitmaps of palette indexes point into.
    struct Palette {
        QList<QRgb> colors;
        // A logical palette's entries as both kinds of file keep them: red,
        // green, blue and flags, four bytes each.
        static Palette fromEntries(QByteArrayView entries);
    };
    // Objects that take a slot but draw nothing.
    struct Other {};
    using Object = std::variant<std::monostate, Pen, Brush, Font, Region, Palette, Other>;

    enum MapMode {
        MapText = 1,
        MapLoMetric = 2,
        MapHiMetric = 3,
        MapLoEnglish = 4,
        MapHiEnglish = 5,
        MapTwips = 6,
        MapIsotropic = 7,
        MapAnisotropic = 8,
    };
    enum class ArcKind { Arc, Chord, Pie };
    enum RegionMode { RegionAnd = 1, RegionOr = 2, RegionXor = 3, RegionDiff = 4, RegionCopy = 5 };

    // image: the picture to draw on (already filled with the background), or
    // null to only measure the area the records cover.
    MetafileCanvas(QImage *image, qint64 budget);
    ~MetafileCanvas();
    MetafileCanvas(const MetafileCanvas &) = delete;
    MetafileCanvas &operator=(const MetafileCanvas &) = delete;

    // Ends the painting; afterwards the image holds the picture.
    void finish();

    bool exhausted() const { return m_budget <= 0; }
    qint64 remainingBudget() const { return m_budget; }
    void spend(qint64 cost);
    // What a measuring canvas found the records to cover, in image units.
    QRectF measuredBounds() const;

    // Mapping: logical → (world) → page → (window/viewport) → device →
    // image.
    void setDeviceToImage(const QTransform &transform);
    QTransform deviceToImage() const { return m_deviceToImage; }
    void setReferencePixelsPerMm(qreal x, qreal y);
    void setMapMode(int mode);
    void setWindowOrg(QPointF origin);
    void setWindowExt(QPointF extent);
    void setViewportOrg(QPointF origin);
    void setViewportExt(QPointF extent);
    void offsetWindowOrg(QPointF delta);
    void offsetViewportOrg(QPointF delta);
    void scaleWindowExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom);
    void scaleViewportExt(qreal xNum, qreal xDenom, qreal yNum, qreal yDenom);
    void setWorldTransform(const QTransform &transform);
    // mode: 1 identity, 2 multiply before, 3 multiply after, 4 set.
    void modifyWorldTransform(const QTransform &transform, quint32 mode);

    // Object table.
    void resetObjects(int count);
    // Puts the object into the lowest free slot; a full table drops it.
    void createObject(Object object);
    void putObject(quint32 index, Object object);
    void selectObject(quint32 index);
    void deleteObject(quint32 index);
    bool isRegion(quint32 index) const;
    const Brush *brushAt(quint32 index) const;
    const Region *regionAt(quint32 index) const;
    const Palette *paletteAt(quint32 index) const;
    // The palette the bitmaps of palette indexes use; empty: the default one.
    void selectPalette(const QList<QRgb> &colors);
    const QList<QRgb> &palette() const { return m_state.palette; }
    void selectPen(const Pen &pen);
    void selectBrush(const Brush &brush);
    void selectFont(const Font &font);
    int fontCharset() const;
    // Text of the 8-bit records, read in the character set of the font.
    QString fontText(QByteArrayView bytes) const;
    // Wide text as the font shows it.
    QString fontWideText(const QString &text) const;

    // Attributes.
    void setTextColor(QColor color);
    void setBackgroundColor(QColor color);
    void setBackgroundOpaque(bool opaque);
    void setWindingFill(bool winding);
    void setTextAlign(quint32 align);
    void setRop2(int rop2);
    void setStretchMode(int mode);
    void setArcClockwise(bool clockwise);
    void saveDc();
    void restoreDc(int which);

    // Clipping; rectangles in logical units, regions in device units.
    void intersectClipRect(const QRectF &rect);
    void excludeClipRect(const QRectF &rect);
    void offsetClip(QPointF delta);
    void selectClipRegion(const std::optional<QRegion> &deviceRegion, int mode);
    void selectClipLogicalRect(const std::optional<QRectF> &rect);
    void selectClipLogicalRegion(const Region &region);

    // Drawing, in logical units.
    void moveTo(QPointF point);
    void lineTo(QPointF point);
    void rectangle(const QRectF &rect);
    void roundRect(const QRectF &rect, QSizeF corner);
    void ellipse(const QRectF &rect);
    void arc(ArcKind kind, const QRectF &box, QPointF start, QPointF end);
    void polygon(const QPolygonF &points);
    void polyPolygon(const QList<QPolygonF> &polygons);
    void polyline(const QPolygonF &points);
    void polyPolyline(const QList<QPolygonF> &lines);
    void polylineTo(const QPolygonF &points);
    void polyBezier(const QPolygonF &points);
    void polyBezierTo(const QPolygonF &points);
    void setPixel(QPointF point, QColor color);
    // Lines and curves by point kinds: move, line or Bézier point, each
    // possibly closing its figure. Bad kinds draw nothing.
    void polyDraw(const QPolygonF &points, QByteArrayView kinds);
    // A region filled with a brush, or the current one.
    void fillRegion(const Region &region, const Brush *brush);
    // Colours blended between the corners of a rectangle, left to right or
    // top to bottom.
    void gradientRect(const QRectF &rect, QColor from, QColor to, bool vertical);
    // Colours blended over a triangle from its three corners.
    void gradientTriangle(const QPolygonF &corners, const QList<QColor> &colors);

    void beginPath();
    void endPath();
    void closeFigure();
    void abortPath();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(int mode);

    // A bitmap of a record, still encoded.
    struct DibSource {
        QByteArrayView info; // header and colour table
        QByteArrayView bits;
        bool paletteIndexes = false;
        QRectF rect; // the part to draw, in bitmap pixels
        // Blits from a device context count y from the top; the bitmap
        // records count it from the bitmap's first row, the bottom one of a
        // bottom-up bitmap.
        bool rectFromTop = false;
        // A band of a bitmap drawn in parts: the pixels hold rows
        // startScan to startScan + scanCount - 1, counted from the first
        // row; scanCount 0: the whole bitmap.
        qint64 startScan = 0;
        qint64 scanCount = 0;
    };
    void setMaxBitmapPixels(qint64 pixels) { m_maxBitmapPixels = pixels; }
    void dib(const QRectF &dest, const DibSource &source, quint32 rop);
    // constantAlpha 0–255; pixelAlpha: the bitmap's own premultiplied alpha.
    void alphaDib(const QRectF &dest, const DibSource &source, int constantAlpha, bool pixelAlpha);
    // A bitmap whose pixels of one colour are left out.
    void transparentDib(const QRectF &dest, const DibSource &source, QRgb transparentColor);

    // source: in the top-down pixels of image; negative sizes mirror.
    void bitmap(const QRectF &dest, const QImage &image, const QRectF &source, quint32 rop);
    void alphaBitmap(const QRectF &dest, const QImage &image, const QRectF &source, int constantAlpha);
    void patternBlt(const QRectF &dest, quint32 rop);

    // Text at a reference point; advances (logical units, one a character)
    // may be empty. rect is used by the opaque and clipped options.
    void text(QPointF reference, const QString &text, const QList<qreal> &advances, quint32 options,
              const QRectF &rect);
    // Text given as glyph numbers of the font. They belong to that very
    // font: when it is not installed, only the background is drawn.
    void glyphText(QPointF reference, const QList<quint32> &glyphs, const QList<qreal> &advances, quint32 options,
                   const QRectF &rect);

    // Options of the text records.
    static constexpr quint32 TextOpaque = 0x0002;
    static constexpr quint32 TextClipped = 0x0004;

private:
    struct DcState {
        Pen pen;
        Brush brush;
        Font font;
        QColor textColor = Qt::black;
        QColor backgroundColor = Qt::white;
        bool backgroundOpaque = true;
        bool windingFill = false;
        quint32 textAlign = 0;
        int rop2 = 13;
        int stretchMode = 1;
        bool arcClockwise = false;
        int mapMode = MapText;
        QPointF windowOrg{0, 0};
        QPointF windowExt{1, 1};
        QPointF viewportOrg{0, 0};
        QPointF viewportExt{1, 1};
        QTransform world;
        QPointF currentPosition{0, 0};
        std::optional<QRegion> clip; // image pixels
        QList<QRgb> palette;
    };
    enum class RopKind { Source, Pattern, Constant, Nothing };
    struct Rop {
        RopKind kind = RopKind::Source;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        QColor color;
    };

    static Rop rasterOperation(quint32 rop);
    void mappingChanged();
    const QTransform &transform();
    bool mappingValid();
    qreal penScale();
    QRect imageRect() const;
    QRegion wholeRegion() const;
    QRect deviceRect(const QRectF &logical);
    void changeClip(const QRegion &region, int mode);
    // Charges an operation covering bounds (image units) and says whether it
    // is to be painted.
    bool admit(const QRectF &bounds, qint64 extraCost);
    bool preparePainter(bool mixPen);
    QPen makePen();
    QBrush makeBrush();
    void drawPath(const QPainterPath &path, bool fill, bool stroke);
    void addToPath(const QPainterPath &path);
    void fillDeviceRect(const QRectF &logical, const QBrush &brush, QPainter::CompositionMode mode);
    struct DibBlend {
        quint32 rop = 0x00CC0020;
        int constantAlpha = -1; // 0–255 blends
        bool pixelAlpha = false;
        std::optional<QRgb> transparentColor;
    };
    void drawDib(const QRectF &dest, const DibSource &source, const DibBlend &blend);
    void drawText(QPointF reference, const QString &text, const QList<quint32> &glyphs, const QList<qreal> &advances,
                  quint32 options, const QRectF &rect);
    QRegion imageRegion(const Region &region);
    void drawImageChecked(const QRectF &dest, const QImage &image, const QRectF &source,
                          QPainter::CompositionMode mode, qreal opacity);
    static bool fontsAvailable();

    QImage *m_image = nullptr;
    std::unique_ptr<QPainter> m_painter;
    qint64 m_budget = 0;
    qint64 m_maxBitmapPixels = 0;
    bool m_usedRasterOps = false;
    qreal m_measureLeft = 0, m_measureTop = 0, m_measureRight = 0, m_measureBottom = 0;
    bool m_measured = false;

    DcState m_state;
    std::vector<DcState> m_saved;
    QTransform m_deviceToImage;
    qreal m_pxPerMmX = 96 / 25.4;
    qreal m_pxPerMmY = 96 / 25.4;
    QTransform m_transform;
    bool m_transformDirty = true;
    bool m_transformValid = false;
    bool m_clipDirty = true;

    std::vector<Object> m_objects;
    std::vector<quint32> m_freedSlots; // a min-heap of slots freed below m_nextFreshSlot
    quint32 m_nextFreshSlot = 0;

    bool m_pathOpen = false;
    QPainterPath m_path;
};
