#include "core/print/PdfTableWriter.h"

#include "core/print/TablePainter.h"
#include "core/storage/AtomicFile.h"

#include <QBuffer>
#include <QPdfWriter>

namespace {

// Fine enough that the layout's rounding never shows; the text stays text.
constexpr int PdfResolution = 600;

} // namespace

PdfResult PdfTableWriter::write(const PrintedTable &table, QIODevice &device, const ProgressFn &progress)
{
    PdfResult result;
    {
        QPdfWriter pdf(&device);
        pdf.setResolution(PdfResolution);
        pdf.setCreator(QStringLiteral("Svazkovna"));
        pdf.setTitle(table.subject.isEmpty() ? table.baseName : table.baseName + QStringLiteral(": ") + table.subject);
        TablePainter::preparePages(table, pdf);
        result.pages = TablePainter::paint(table, pdf, progress);
    }
    if (result.pages == 0) {
        result.message = CannotWrite;
        result.detail = device.errorString();
        return result;
    }
    result.ok = true;
    result.message = Saved;
    return result;
}

PdfResult PdfTableWriter::write(const PrintedTable &table, const QString &fileName, const ProgressFn &progress)
{
    // The PDF is made in memory first: QPdfWriter does not notice a short
    // write, the checked write of the whole file does.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PdfResult result = write(table, buffer, progress);
    if (!result.ok) {
        result.detail = fileName;
        return result;
    }
    AtomicFile file(fileName);
    if (!file.open() || !file.write(buffer.data().constData(), buffer.data().size()) || !file.commit()) {
        file.cancel();
        result.ok = false;
        result.message = CannotWrite;
        result.detail = fileName + QStringLiteral(": ") + file.failure().description;
    }
    return result;
}
