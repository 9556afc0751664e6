#pragma once

#include "core/print/PrintedTable.h"
#include "core/storage/RecordFiles.h"

#include <QString>

class QIODevice;

// The outcome of writing a PDF, with the texts to show or print.
struct PdfResult {
    bool ok = false;
    int pages = 0;
    QString message; // success or failure, in Czech
    QString detail;  // the file and the system's reason, after a failure
};

// Writes the printed pages of a table as a PDF (A4, the fonts embedded, so
// the Czech text can be searched and copied), the same pages a printer gets.
class PdfTableWriter {
public:
    // Into a device already open for writing.
    static PdfResult write(const PrintedTable &table, QIODevice &device, const ProgressFn &progress = {});
    // Into a file, replaced whole or not at all.
    static PdfResult write(const PrintedTable &table, const QString &fileName, const ProgressFn &progress = {});

    static inline const QString Saved = QStringLiteral("Seznam byl uložen do souboru PDF.");
    static inline const QString CannotWrite = QStringLiteral("Soubor PDF nelze zapsat.");
    static inline const QString Filter = QStringLiteral("Dokument PDF|*.pdf");
};
