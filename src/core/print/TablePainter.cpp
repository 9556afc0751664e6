/*
 * Turns a PrintedTable into painted pages of a paged device. preparePages sets A4, the margins and
 * an orientation chosen by comparing the columns' capped one-line width with a portrait page's
 * printable width. It must run before paint, because paint lays out for the device's current size.
 * paint builds one TableLayout for that area and hands each of its pages to PagePainter.
 * PagePainter draws top to bottom with a running y: page header, lead lines, column header, row
 * slices and closing lines, then the footer at the page's bottom. The returned page count doubles
 * as the success signal.
 */
#include "core/print/TablePainter.h"

#include "core/print/TableLayout.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace {

// Each side's margin in millimetres; the printable area the layout fills is the A4 page less
// these.
constexpr qreal MarginMm = 15;
// A column wider than this wraps rather than turn the page.
constexpr qreal ColumnCapMm = 70;

const QColor HeaderFill(232, 232, 232);
// Used for the rule under the page header and under every row slice, drawn with zero-width
// (hairline) pens.
const QColor RuleColour(160, 160, 160);

// Paints one page at a time from a finished layout; it holds references only, so the painter,
// table and layout must outlive it.
class PagePainter {
public:
    PagePainter(QPainter &painter, const PrintedTable &table, const TableLayout &layout, QSizeF area)
        : m_painter(painter), m_table(table), m_layout(layout), m_area(area), m_style(layout.style())
    {
    }

    // Each step starts at the y where the previous one ended and returns where it ends, so the
    // parts stack in the order paginate reckoned their heights; only the footer sits at a fixed
    // place.
    void paint(const TableLayout::Page &page, int number, int count)
    {
        qreal y = pageHeader();
        // The gap is added only when there are lead lines, as leadHeight is 0 for none, so
        // painting matches pagination.
        if (page.lead)
            y = lines(m_layout.leadLines(), y) + (m_layout.leadLines().isEmpty() ? 0 : m_style.gap);
        // False only on a page paginate added for the closing lines alone.
        if (page.tableHeader)
            y = tableHeader(y);
        for (const TableLayout::Slice &slice : page.slices)
            y = row(slice, y);
        // Placed a gap below the last row; paginate moved them to a page of their own if they
        // would have crossed the footer.
        if (page.closing)
            lines(m_layout.closingLines(), y + m_style.gap);
        footer(number, count);
    }

private:
    // The base name and the flush-right date share the title's baseline, and the subject takes the
    // next line. pageHeaderHeight, not the drawn text, is returned, so painting and pagination
    // agree.
    qreal pageHeader()
    {
        const QFontMetricsF titleMetrics(m_style.title);
        m_painter.setFont(m_style.title);
        m_painter.drawText(QPointF(0, titleMetrics.ascent()), m_table.baseName);
        m_painter.setFont(m_style.small);
        const QString date = PrintedTable::dateText(m_table.date);
        const qreal dateWidth = QFontMetricsF(m_style.small).horizontalAdvance(date);
        m_painter.drawText(QPointF(m_area.width() - dateWidth, titleMetrics.ascent()), date);
        const qreal subjectTop = titleMetrics.lineSpacing();
        m_painter.setFont(m_style.body);
        m_painter.drawText(QPointF(0, subjectTop + QFontMetricsF(m_style.body).ascent()), m_table.subject);
        const qreal bottom = m_layout.pageHeaderHeight();
        m_painter.setPen(QPen(RuleColour, 0));
        m_painter.drawLine(QPointF(0, bottom - m_style.gap / 2), QPointF(m_area.width(), bottom - m_style.gap / 2));
        m_painter.setPen(Qt::black);
        return bottom;
    }

    // Draws each text on its own baseline, one body line height apart, and returns the y below the
    // last; an empty list returns y unchanged.
    qreal lines(const QStringList &texts, qreal y)
    {
        m_painter.setFont(m_style.body);
        const qreal ascent = QFontMetricsF(m_style.body).ascent();
        for (const QString &text : texts) {
            m_painter.drawText(QPointF(0, y + ascent), text);
            y += m_layout.lineHeight();
        }
        return y;
    }

    // The fill spans the columns' total width, not the page's; the band is as tall as the tallest
    // wrapped header.
    qreal tableHeader(qreal y)
    {
        const qreal height = m_layout.tableHeaderHeight();
        m_painter.fillRect(QRectF(0, y, tableWidth(), height), HeaderFill);
        m_painter.setFont(m_style.heading);
        const QFontMetricsF metrics(m_style.heading);
        qreal x = 0;
        for (int column = 0; column < m_layout.columnWidths().size(); ++column) {
            qreal lineTop = y + m_style.padding;
            for (const QString &text : m_layout.headerLines()[column]) {
                m_painter.drawText(QPointF(x + m_style.padding, lineTop + metrics.ascent()), text);
                lineTop += metrics.lineSpacing();
            }
            x += m_layout.columnWidths()[column];
        }
        return y + height;
    }

    // Draws only lines [firstLine, firstLine + lineCount) of each cell, and a shorter cell stops
    // at its own size. For cells of 3 and 1 lines with slice firstLine 2, count 1, the first draws
    // its third line and the second nothing. The height comes from the slice, so every column's
    // rule lines up.
    qreal row(const TableLayout::Slice &slice, qreal y)
    {
        m_painter.setFont(m_style.body);
        const qreal ascent = QFontMetricsF(m_style.body).ascent();
        qreal x = 0;
        for (int column = 0; column < m_layout.columnWidths().size(); ++column) {
            const QStringList &cell = m_layout.cellLines(slice.row, column);
            qreal lineTop = y + m_style.padding;
            for (int line = slice.firstLine; line < slice.firstLine + slice.lineCount && line < cell.size(); ++line) {
                m_painter.drawText(QPointF(x + m_style.padding, lineTop + ascent), cell[line]);
                lineTop += m_layout.lineHeight();
            }
            x += m_layout.columnWidths()[column];
        }
        const qreal bottom = y + slice.lineCount * m_layout.lineHeight() + 2 * m_style.padding;
        m_painter.setPen(QPen(RuleColour, 0));
        m_painter.drawLine(QPointF(0, bottom), QPointF(tableWidth(), bottom));
        m_painter.setPen(Qt::black);
        return bottom;
    }

    // Centred across the area, its descent resting on the printable area's bottom edge, inside the
    // room footerHeight reserved.
    void footer(int number, int count)
    {
        m_painter.setFont(m_style.small);
        const QFontMetricsF metrics(m_style.small);
        const QString text = PrintedTable::pageText(number, count);
        m_painter.drawText(QPointF((m_area.width() - metrics.horizontalAdvance(text)) / 2,
                                   m_area.height() - metrics.descent()),
                           text);
    }

    // Sum of the chosen column widths; less than the area's width when the columns need less.
    qreal tableWidth() const
    {
        qreal width = 0;
        for (qreal column : m_layout.columnWidths())
            width += column;
        return width;
    }

    QPainter &m_painter;
    const PrintedTable &m_table;
    const TableLayout &m_layout;
    QSizeF m_area;
    const PrintStyle &m_style;
};

} // namespace

// Measures against a portrait copy of the device's layout, so the answer does not depend on how
// the device is turned now. The cap comes from millimetres at the device's DPI: 70 mm at 600 dpi
// is 70 × 600 / 25.4 ≈ 1654 pixels.
QPageLayout::Orientation TablePainter::orientationFor(const PrintedTable &table, const QPagedPaintDevice &device)
{
    QPageLayout portrait = device.pageLayout();
    portrait.setOrientation(QPageLayout::Portrait);
    const int dpi = device.logicalDpiX();
    const qreal width = portrait.paintRectPixels(dpi).width();
    const qreal cap = ColumnCapMm * dpi / 25.4;
    return TableLayout::naturalWidth(table, device, cap) > width ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Size and margins are set first, because the orientation is judged from the page layout they
// give.
void TablePainter::preparePages(const PrintedTable &table, QPagedPaintDevice &device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
    device.setPageOrientation(orientationFor(table, device));
}

// Returns 0 when the painter cannot begin on the device; PdfTableWriter reads that as a failed
// write.
int TablePainter::paint(const PrintedTable &table, QPagedPaintDevice &device, const ProgressFn &progress)
{
    // The painter's origin is the printable area's corner; its size is the device's.
    const QSizeF area(device.width(), device.height());
    // Every page is laid out before painting begins, for the area the device has after
    // preparePages turned it.
    const TableLayout layout(table, device, area);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    painter.setRenderHint(QPainter::Antialiasing, false);
    PagePainter pages(painter, table, layout, area);
    const int count = int(layout.pages().size());
    for (int number = 0; number < count; ++number) {
        // The device starts on a first page, so newPage is called only between pages.
        if (number > 0)
            device.newPage();
        pages.paint(layout.pages()[number], number + 1, count);
        // Reports the percentage of pages done: with 4 pages, 25, 50, 75 and 100.
        if (progress)
            progress(100.0 * (number + 1) / count);
    }
    painter.end();
    return count;
}
