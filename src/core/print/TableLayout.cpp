#include "core/print/TableLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QFont font(qreal points, bool bold, const QPaintDevice &device)
{
    // DejaVu Sans holds every Czech letter and may be embedded in a PDF;
    // where it is missing the nearest sans-serif font stands in.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Metrics of the device, not of the screen, so measuring and painting agree.
    return QFont(f, &device);
}

qreal millimetres(qreal mm, const QPaintDevice &device)
{
    return mm * device.logicalDpiY() / 25.4;
}

qreal widestWord(const QString &text, const QFontMetricsF &metrics)
{
    qreal widest = 0;
    for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
    return widest;
}

qreal oneLineWidth(const QString &text, const QFontMetricsF &metrics)
{
    return text.contains(u'\n') ? metrics.boundingRect(text).width() : metrics.horizontalAdvance(text);
}

} // namespace

PrintStyle::PrintStyle(const QPaintDevice &device)
    : body(font(8, false, device)), heading(font(8, true, device)), title(font(12, true, device)),
      small(font(8, false, device)), padding(millimetres(1, device)), gap(millimetres(3, device))
{
}

QStringList TableLayout::wrap(const QString &text, const QFont &font, const QPaintDevice &device, qreal width)
{
    const QFontMetricsF metrics(font, &device);
    if (!text.contains(u'\n') && !text.contains(u'\r') && metrics.horizontalAdvance(text) <= width)
        return {text};

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    shown.replace(u'\n', QChar::LineSeparator);
    shown.replace(u'\r', QChar::LineSeparator);
    QTextLayout layout(shown, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        QString piece = shown.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

qreal TableLayout::naturalWidth(const PrintedTable &table, const QPaintDevice &device, qreal columnCap)
{
    const PrintStyle style(device);
    const QFontMetricsF bodyMetrics(style.body, &device);
    const QFontMetricsF headingMetrics(style.heading, &device);
    qreal total = 0;
    for (int column = 0; column < table.columns.size(); ++column) {
        qreal widest = oneLineWidth(table.columns[column], headingMetrics);
        for (const QStringList &row : table.rows) {
            if (widest >= columnCap)
                break;
            widest = std::max(widest, oneLineWidth(row.value(column), bodyMetrics));
        }
        total += std::min(widest, columnCap) + 2 * style.padding;
    }
    return total;
}

TableLayout::TableLayout(const PrintedTable &table, const QPaintDevice &device, QSizeF area) : m_style(device)
{
    const QFontMetricsF bodyMetrics(m_style.body, &device);
    const QFontMetricsF headingMetrics(m_style.heading, &device);
    m_lineHeight = bodyMetrics.lineSpacing();
    m_headingLineHeight = headingMetrics.lineSpacing();

    const int columns = int(table.columns.size());
    // Per column: the width with every text on one line, and the widest
    // single word, below which a word would have to break.
    QVector<qreal> natural(columns, 0);
    QVector<qreal> wordWidth(columns, 0);
    for (int column = 0; column < columns; ++column) {
        // A column header breaks between its words rather than widen its column.
        wordWidth[column] = widestWord(table.columns[column], headingMetrics);
        natural[column] = wordWidth[column];
    }
    // Each text is measured once; the wrapping below passes over the ones that fit.
    std::vector<float> cellWidths;
    cellWidths.reserve(std::size_t(table.rows.size()) * std::size_t(columns));
    for (const QStringList &row : table.rows) {
        for (int column = 0; column < columns; ++column) {
            const QString &text = row.value(column);
            const qreal width = text.isEmpty() ? 0 : oneLineWidth(text, bodyMetrics);
            // A text with a line break always goes through the wrapping.
            cellWidths.push_back(text.contains(u'\n') || text.contains(u'\r') ? -1.0f : float(width));
            natural[column] = std::max(natural[column], width);
            // Only a text wider than the widest word so far can hold a wider word.
            if (width > wordWidth[column])
                wordWidth[column] = std::max(wordWidth[column], widestWord(text, bodyMetrics));
        }
    }
    // Some room to spare: the line breaking measures a word up to a few
    // hundredths wider than its advance, and a word must not break in a
    // column made wide enough for it.
    const auto withRoom = [this](qreal width) { return width * 1.04 + 2 * m_style.padding + 1; };
    for (int column = 0; column < columns; ++column) {
        natural[column] = withRoom(natural[column]);
        wordWidth[column] = std::min(withRoom(wordWidth[column]), natural[column]);
    }
    chooseWidths(natural, wordWidth, area.width());

    m_header.reserve(columns);
    for (int column = 0; column < columns; ++column)
        m_header.append(wrap(table.columns[column], m_style.heading, device, m_widths[column] - 2 * m_style.padding));
    m_cells.reserve(table.rows.size());
    m_lineCounts.reserve(table.rows.size());
    std::size_t measured = 0;
    for (const QStringList &row : table.rows) {
        QVector<QStringList> cells;
        cells.reserve(columns);
        int lines = 1;
        for (int column = 0; column < columns; ++column) {
            const qreal room = m_widths[column] - 2 * m_style.padding;
            const float width = cellWidths[measured++];
            if (width >= 0 && width <= room)
                cells.append(QStringList{row.value(column)});
            else
                cells.append(wrap(row.value(column), m_style.body, device, room));
            lines = std::max(lines, int(cells.last().size()));
        }
        m_cells.append(cells);
        m_lineCounts.append(lines);
    }
    for (const QString &line : table.lead)
        m_lead += wrap(line, m_style.body, device, area.width());
    for (const QString &line : table.closing)
        m_closing += wrap(line, m_style.body, device, area.width());
    paginate(table, area.height());
}

void TableLayout::chooseWidths(const QVector<qreal> &natural, QVector<qreal> words, qreal available)
{
    // One endless word must not squeeze every other column: past this it breaks.
    for (qreal &word : words)
        word = std::min(word, available * 0.4);
    qreal naturalSum = 0;
    qreal wordSum = 0;
    for (int column = 0; column < natural.size(); ++column) {
        naturalSum += natural[column];
        wordSum += words[column];
    }
    m_widths = natural;
    if (naturalSum <= available || natural.isEmpty())
        return;
    if (wordSum > available) {
        // Too many columns even for their words: each gets a part of the
        // page in proportion to its longest word, and long words break.
        for (int column = 0; column < natural.size(); ++column)
            m_widths[column] = words[column] * available / wordSum;
        return;
    }
    // Every word whole; the room left is shared evenly: a column takes the
    // same width as the others up to what it needs on one line, never less
    // than its longest word. That width is found by halving.
    const auto widthsAt = [&](qreal level) {
        qreal sum = 0;
        for (int column = 0; column < natural.size(); ++column)
            sum += std::clamp(level, words[column], std::max(words[column], natural[column]));
        return sum;
    };
    qreal low = 0;
    qreal high = available;
    for (int step = 0; step < 50; ++step) {
        const qreal middle = (low + high) / 2;
        (widthsAt(middle) <= available ? low : high) = middle;
    }
    for (int column = 0; column < natural.size(); ++column)
        m_widths[column] = std::clamp(low, words[column], std::max(words[column], natural[column]));
}

qreal TableLayout::pageHeaderHeight() const
{
    return QFontMetricsF(m_style.title).lineSpacing() + m_lineHeight + m_style.gap;
}

qreal TableLayout::footerHeight() const
{
    return QFontMetricsF(m_style.small).lineSpacing() + m_style.gap;
}

qreal TableLayout::tableHeaderHeight() const
{
    qsizetype lines = 1;
    for (const QStringList &header : m_header)
        lines = std::max(lines, header.size());
    return qreal(lines) * m_headingLineHeight + 2 * m_style.padding;
}

qreal TableLayout::leadHeight() const
{
    return m_lead.isEmpty() ? 0 : qreal(m_lead.size()) * m_lineHeight + m_style.gap;
}

qreal TableLayout::closingHeight() const
{
    return m_closing.isEmpty() ? 0 : qreal(m_closing.size()) * m_lineHeight + m_style.gap;
}

void TableLayout::paginate(const PrintedTable &table, qreal height)
{
    const qreal bottom = height - footerHeight();
    const qreal firstTop = pageHeaderHeight() + leadHeight() + tableHeaderHeight();
    const qreal top = pageHeaderHeight() + tableHeaderHeight();

    Page page;
    page.lead = true;
    qreal y = firstTop;
    const auto newPage = [&] {
        m_pages.append(page);
        page = Page();
        y = top;
    };
    for (int row = 0; row < table.rows.size(); ++row) {
        int firstLine = 0;
        int lines = m_lineCounts[row];
        while (lines > 0) {
            const qreal rowHeight = lines * m_lineHeight + 2 * m_style.padding;
            if (y + rowHeight <= bottom) {
                page.slices.append({row, firstLine, lines});
                y += rowHeight;
                break;
            }
            // A row that fits on a page of its own starts one; a taller one
            // fills what is left and goes on overleaf.
            const qreal emptyPageRoom = bottom - top;
            if (!page.slices.isEmpty() && rowHeight <= emptyPageRoom) {
                newPage();
                continue;
            }
            int fitting = int(std::floor((bottom - y - 2 * m_style.padding) / m_lineHeight));
            if (fitting < 1 && !page.slices.isEmpty()) {
                newPage();
                continue;
            }
            fitting = std::clamp(fitting, 1, lines); // a page too small still takes a line
            page.slices.append({row, firstLine, fitting});
            firstLine += fitting;
            lines -= fitting;
            if (lines > 0)
                newPage();
        }
    }
    if (!m_closing.isEmpty()) {
        if (y + closingHeight() > bottom && (!page.slices.isEmpty() || page.lead)) {
            newPage();
            page.tableHeader = false;
        }
        page.closing = true;
    }
    m_pages.append(page);
}
