#pragma once

#include "core/print/PrintedTable.h"
#include "core/storage/RecordFiles.h"

#include <QPageLayout>

class QPagedPaintDevice;

// Paints a table onto the pages of a printer or a PDF: on every page the
// base name, what is listed and the date at the top, the column header,
// the rows (long texts wrapped) and "strana 3 z 12" at the bottom.
class TablePainter {
public:
    // Landscape when the columns need more than a portrait page's width.
    static QPageLayout::Orientation orientationFor(const PrintedTable &table, const QPagedPaintDevice &device);
    // A4 with the program's margins, turned as the columns need it; done
    // before the pages are painted (a print preview lets the user turn them again).
    static void preparePages(const PrintedTable &table, QPagedPaintDevice &device);
    // Paints every page; the number of pages, 0 when the device took no painting.
    static int paint(const PrintedTable &table, QPagedPaintDevice &device, const ProgressFn &progress = {});
};
