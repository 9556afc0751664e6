/*
 * Turns what a tree view shows into a PrintedTable, then shows it in a print preview or writes it
 * as a PDF. shownTable gathers the visible columns and rows, and setHeading adds the base name,
 * the subject and today's date. preview and savePdf both refuse an empty table with a message
 * before doing anything else.
 */
#include "ui/shell/TablePrinting.h"

#include "core/print/PdfTableWriter.h"
#include "core/print/TablePainter.h"
#include "core/storage/AppState.h"
#include "core/storage/FixedText.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ShellServices.h"

#include <QDir>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTreeView>

namespace TablePrinting {

PrintedTable shownTable(const QTreeView &view, const std::function<bool(int row)> &keepRow)
{
    PrintedTable table;
    const QAbstractItemModel *model = view.model();
    if (!model)
        return table;
    const QHeaderView *header = view.header();
    QVector<int> columns;
    // The header is walked in visual order and mapped to logical columns, so moved columns print
    // as they appear on screen. A column is kept only if neither the header nor the view hides it.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !header->isSectionHidden(logical) && !view.isColumnHidden(logical))
            columns.append(logical);
    }
    for (int column : columns)
        table.columns.append(model->headerData(column, Qt::Horizontal).toString());
    // Only the top-level rows of the model are read (no parent index), so child rows never reach
    // the table.
    const int rows = model->rowCount();
    table.rows.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // A row is skipped when the view hides it or when keepRow, if one is given, rejects it.
        if (view.isRowHidden(row, {}) || (keepRow && !keepRow(row)))
            continue;
        QStringList texts;
        texts.reserve(columns.size());
        for (int column : columns)
            texts.append(model->index(row, column).data().toString());
        table.rows.append(texts);
    }
    return table;
}

void setHeading(PrintedTable &table, ShellServices &shell, const QString &subject)
{
    // The base's header name, passed through CleanFixed and with the spaces at its ends cut.
    table.baseName = CleanFixed(shell.state().base.header.name).trimmed();
    table.subject = subject;
    table.date = QDate::currentDate();
}

namespace {

// An empty table prints nothing: say so instead of showing an empty page.
bool refuseEmpty(ShellServices &shell, const PrintedTable &table)
{
    if (!table.rows.isEmpty())
        return false;
    // The caller learns of the refusal from the true result and must stop there.
    shell.dialogs().message(EmptyMessage, QStringLiteral("Chyba"));
    return true;
}

} // namespace

void preview(ShellServices &shell, const PrintedTable &table, QWidget *parent)
{
    if (refuseEmpty(shell, table))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(table.subject);
    TablePainter::preparePages(table, printer);
    // The table is captured by reference. It is a parameter that outlives the dialog, because the
    // dialog is a local here.
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgNahledTisku"));
    dialog.setWindowTitle(PreviewTitle);
    // The preview paints again whenever the user turns the page or picks
    // another paper; the table goes with it unchanged.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&table](QPrinter *target) { TablePainter::paint(table, *target); });
    shell.dialogs().printPreview(dialog);
}

void savePdf(ShellServices &shell, const PrintedTable &table, const QString &proposedName)
{
    if (refuseEmpty(shell, table))
        return;
    // The proposed name goes into the home folder. An empty result means the dialog was cancelled.
    QString fileName = shell.dialogs().saveFileName(PdfDialogTitle, PdfTableWriter::Filter,
                                                    QDir(QDir::homePath()).filePath(proposedName));
    if (fileName.isEmpty())
        return;
    // ".pdf" is added only when the name lacks it and no file of that name exists, so an existing
    // file picked in the dialog is written under the name it has.
    if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !QFileInfo(fileName).exists())
        fileName += QStringLiteral(".pdf");
    PdfResult result;
    {
        // The scope ends before any error message, so the progress window is gone before the
        // dialog appears.
        ProgressReporter::Scope progress(shell.progress(), QStringLiteral("Ukládám PDF..."));
        result = PdfTableWriter::write(table, fileName, shell.progress().progressFn());
    }
    // The message, then on a new line the detail with its separators converted to the platform's
    // form.
    if (!result.ok)
        shell.dialogs().message(result.message + u'\n' + QDir::toNativeSeparators(result.detail), PdfDialogTitle,
                                DialogService::Icon::Error);
}

} // namespace TablePrinting
