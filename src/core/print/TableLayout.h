#pragma once

#include "core/print/PrintedTable.h"

#include <QFont>
#include <QSizeF>
#include <QStringList>
#include <QVector>

class QPaintDevice;

// The fonts and spaces of the printed pages, measured for one paint device
// (a printer or a PDF), so the layout and the painting agree to the pixel.
struct PrintStyle {
    QFont body;    // the cells, the subject, the lead and closing lines
    QFont heading; // the column headers
    QFont title;   // the base name at the top of every page
    QFont small;   // the date and the page numbers
    qreal padding = 0; // around every cell's text
    qreal gap = 0;     // between the page header, the table and the footer

    explicit PrintStyle(const QPaintDevice &device);
};

// Where the rows of a table go: the column widths that share the page's
// width, every cell's text wrapped into lines of its column (never cut), and
// which rows, or which lines of a row too tall for one page, each page holds.
class TableLayout {
public:
    // Lines [firstLine, firstLine + lineCount) of one row on one page.
    struct Slice {
        int row = 0;
        int firstLine = 0;
        int lineCount = 0;
    };
    struct Page {
        QVector<Slice> slices;
        bool lead = false;      // the lead lines stand above the table here
        bool closing = false;   // the closing lines stand below the table here
        bool tableHeader = true; // a page of closing lines alone has no column header
    };

    // `area`: the printable part of one page in the device's pixels.
    TableLayout(const PrintedTable &table, const QPaintDevice &device, QSizeF area);

    const PrintStyle &style() const { return m_style; }
    const QVector<qreal> &columnWidths() const { return m_widths; }
    const QVector<QStringList> &headerLines() const { return m_header; }
    const QStringList &cellLines(int row, int column) const { return m_cells[row][column]; }
    int lineCount(int row) const { return m_lineCounts[row]; }
    // The lead and closing lines, wrapped to the page's width.
    const QStringList &leadLines() const { return m_lead; }
    const QStringList &closingLines() const { return m_closing; }
    const QVector<Page> &pages() const { return m_pages; }

    qreal lineHeight() const { return m_lineHeight; }
    qreal pageHeaderHeight() const;
    qreal footerHeight() const;
    qreal tableHeaderHeight() const;
    qreal leadHeight() const;
    qreal closingHeight() const;

    // The width the columns would take with every text on one line, each
    // column capped at `columnCap` pixels: what the orientation is chosen by.
    static qreal naturalWidth(const PrintedTable &table, const QPaintDevice &device, qreal columnCap);
    // The text in lines no wider than `width`: broken between words where it
    // can be, inside a word only where one word is wider than the column.
    static QStringList wrap(const QString &text, const QFont &font, const QPaintDevice &device, qreal width);

private:
    void chooseWidths(const QVector<qreal> &natural, QVector<qreal> words, qreal available);
    void paginate(const PrintedTable &table, qreal height);

    PrintStyle m_style;
    qreal m_lineHeight = 0;
    qreal m_headingLineHeight = 0;
    QStringList m_lead;
    QStringList m_closing;
    QVector<qreal> m_widths;
    QVector<QStringList> m_header;
    QVector<QVector<QStringList>> m_cells;
    QVector<int> m_lineCounts;
    QVector<Page> m_pages;
};
