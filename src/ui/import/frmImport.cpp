/*
 * Runs a five-page import wizard: pick a file, see how it was recognised (and, for CSV, which base
 * item each column fills), choose how duplicates are handled, watch the progress, then read the
 * summary. readFile fills m_source through ImportSource::read. Each CSV column choice is stored in
 * m_request.columns, and the books are rebuilt from the table. The preview always prepares the
 * first books against an empty base. runImport prepares a BookImport against the open base,
 * letting events through so Storno can set m_cancelRequested, then writes the result as a single
 * edit-history change. While m_running is set, cancelling or closing only requests a stop.
 */
#include "ui/import/frmImport.h"

#include "core/import/CsvColumns.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/storage/AppState.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/RecordChange.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/Shell.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Used as the window title and as the caption of every message box and of the file dialog.
const QString Title = QStringLiteral("Importovat knihy");
// The preview table shows at most this many books from the start of the file.
constexpr int PreviewRows = 5;
// Events are let through at most this often while the import runs.
constexpr qint64 PumpMilliseconds = 30;

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The item a column target fills, as its drop-down shows it.
int shownItem(const CsvColumns::Target &target)
{
    // An ignored column maps to -1, the data of the "(nepoužít)" entry, so fillColumns can find it
    // with findData.
    return target.use == CsvColumns::Use::Ignore ? -1 : target.item;
}

} // namespace

frmImport::frmImport(Shell &shell, QWidget *parent) : QDialog(parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(Title);
    setModal(true);
    resize(760, 520);

    // The pages must be added in the order of the Page values, because showPage uses the value as
    // the stack index and cmdZpet steps back by subtracting one.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildFilePage());
    m_pages->addWidget(buildRecognisedPage());
    m_pages->addWidget(buildDuplicatesPage());
    m_pages->addWidget(buildProgressPage());
    m_pages->addWidget(buildSummaryPage());

    m_back = new QPushButton(QStringLiteral("< &Zpět"), this);
    m_back->setObjectName(QStringLiteral("cmdZpet"));
    m_next = new QPushButton(QStringLiteral("&Další >"), this);
    m_next->setObjectName(QStringLiteral("cmdDalsi"));
    // Enter presses "Další", so the wizard can be walked through from the keyboard.
    m_next->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Storno"), this);
    m_cancel->setObjectName(QStringLiteral("cmdStorno"));
    connect(m_back, &QPushButton::clicked, this, &frmImport::cmdZpet);
    connect(m_next, &QPushButton::clicked, this, &frmImport::cmdDalsi);
    connect(m_cancel, &QPushButton::clicked, this, &frmImport::cmdStorno);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // Going through showPage also sets the first page's button states (no Back, Next labelled
    // "Další >").
    showPage(FilePage);
}

frmImport::~frmImport() = default;

QWidget *frmImport::buildFilePage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(
        QStringLiteral("Vyberte soubor s knihami: tabulku CSV nebo TSV (například export z Goodreads, LibraryThing "
                       "nebo z tabulkového procesoru), sbírku programu Tellico (.tc) nebo záznamy MARC 21 (.mrc, "
                       ".iso, .xml). Druh souboru se pozná podle obsahu."),
        page));
    auto *row = new QHBoxLayout;
    m_file = new QLineEdit(page);
    m_file->setObjectName(QStringLiteral("txtSoubor"));
    auto *choose = new QPushButton(QStringLiteral("&Vybrat…"), page);
    choose->setObjectName(QStringLiteral("cmdVybrat"));
    connect(choose, &QPushButton::clicked, this, &frmImport::cmdVybrat);
    row->addWidget(m_file);
    row->addWidget(choose);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget *frmImport::buildRecognisedPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    // Left empty here; readFile writes the recognised format and the counts into it.
    m_recognised = wrappedLabel({}, page);
    m_recognised->setObjectName(QStringLiteral("lblRozpoznano"));
    layout->addWidget(m_recognised);
    // One row per file column: header text, a drop-down cell widget with the target item, and the
    // first row's value.
    m_columns = new QTableWidget(0, 3, page);
    m_columns->setObjectName(QStringLiteral("tblSloupce"));
    m_columns->setHorizontalHeaderLabels(
        {QStringLiteral("Sloupec souboru"), QStringLiteral("Položka báze"), QStringLiteral("První hodnota")});
    m_columns->horizontalHeader()->setStretchLastSection(true);
    m_columns->verticalHeader()->hide();
    // Cells are not editable; the item is changed only through the drop-down in column 1.
    m_columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_columns, 1);
    layout->addWidget(new QLabel(QStringLiteral("Takto budou první knihy uloženy:"), page));
    m_preview = new QTableWidget(0, 0, page);
    m_preview->setObjectName(QStringLiteral("tblNahled"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_preview, 1);
    return page;
}

QWidget *frmImport::buildDuplicatesPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(
        QStringLiteral("Kniha je duplicitní, když má stejné ISBN (ISBN-10 i ISBN-13 téže knihy) jako kniha v bázi "
                       "nebo dříve v souboru, nebo – bez ISBN – stejný název, autora a číslo dílu."),
        page));
    m_skip = new QRadioButton(QStringLiteral("&Přeskočit duplicitní knihy a vypsat je"), page);
    m_skip->setObjectName(QStringLiteral("optPreskocit"));
    // Skipping is the default, so duplicates are only added when chosen explicitly.
    m_skip->setChecked(true);
    m_add = new QRadioButton(QStringLiteral("Př&idat i duplicitní knihy"), page);
    m_add->setObjectName(QStringLiteral("optPridat"));
    layout->addWidget(m_skip);
    layout->addWidget(m_add);
    layout->addStretch();
    return page;
}

QWidget *frmImport::buildProgressPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_progressText = new QLabel(QStringLiteral("Importuji knihy…"), page);
    m_progress = new QProgressBar(page);
    m_progress->setObjectName(QStringLiteral("prgImport"));
    layout->addWidget(m_progressText);
    layout->addWidget(m_progress);
    layout->addStretch();
    return page;
}

QWidget *frmImport::buildSummaryPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    m_summaryText = new QPlainTextEdit(page);
    m_summaryText->setObjectName(QStringLiteral("txtSouhrn"));
    m_summaryText->setReadOnly(true);
    layout->addWidget(m_summaryText);
    return page;
}

int frmImport::currentPage() const
{
    return m_pages->currentIndex();
}

void frmImport::showPage(Page page)
{
    m_pages->setCurrentIndex(page);
    // Back only leads from the recognised or duplicates page to the one before it. Next is off
    // while the import runs and closes the window on the summary. Storno is off only on the
    // summary.
    m_back->setEnabled(page == RecognisedPage || page == DuplicatesPage);
    m_next->setEnabled(page != ProgressPage);
    m_next->setText(page == DuplicatesPage ? QStringLiteral("&Importovat")
                    : page == SummaryPage  ? QStringLiteral("&Zavřít")
                                           : QStringLiteral("&Další >"));
    m_cancel->setEnabled(page != SummaryPage);
}

void frmImport::cmdVybrat()
{
    // The filter uses caption|patterns pairs, and the dialog starts from the path already typed.
    // An empty result (a cancelled dialog) leaves the field as it was.
    const QString path = m_shell.dialogs().openFileName(
        Title,
        QStringLiteral("Knihy (*.csv, *.tsv, *.txt, *.tc, *.xml, *.mrc, *.iso, *.dat)|"
                       "*.csv;*.tsv;*.txt;*.tc;*.xml;*.mrc;*.iso;*.dat|Všechny soubory|*"),
        m_file->text());
    if (!path.isEmpty())
        m_file->setText(path);
}

void frmImport::cmdDalsi()
{
    switch (Page(currentPage())) {
    case FilePage:
        // On failure readFile has already shown its message, so the wizard simply stays on the
        // file page.
        if (readFile())
            showPage(RecognisedPage);
        break;
    case RecognisedPage:
        showPage(DuplicatesPage);
        break;
    case DuplicatesPage:
        // runImport itself decides whether the page changes; it stays here if the base cannot be
        // edited.
        runImport();
        break;
    case ProgressPage:
        break;
    case SummaryPage:
        // Goes through closeEvent, which lets the window close because nothing is running on the
        // summary page.
        close();
        break;
    }
}

void frmImport::cmdZpet()
{
    // Checked again here as well as through the enabled state, so a call from elsewhere cannot
    // step back from the progress or summary page.
    if (currentPage() == RecognisedPage || currentPage() == DuplicatesPage)
        showPage(Page(currentPage() - 1));
}

void frmImport::cmdStorno()
{
    // The running import is not interrupted directly; its progress callback sees the flag on its
    // next call and asks prepare to stop.
    if (m_running)
        m_cancelRequested = true;
    else
        close();
}

void frmImport::closeEvent(QCloseEvent *event)
{
    // The window stays while the import runs; its "Storno" stops it.
    if (m_running) {
        m_cancelRequested = true;
        // Ignoring the event keeps the dialog open until runImport has finished and cleared
        // m_running.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmImport::readFile()
{
    // Surrounding spaces are trimmed, so a field containing only spaces counts as empty.
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Vyberte soubor, ze kterého se mají knihy importovat."), Title,
                                  DialogService::Icon::Information);
        return false;
    }
    // A fresh request drops the column choices made for a previously read file.
    m_request = ImportSource::Request();
    m_request.path = path;
    QString error;
    if (!ImportSource::read(m_request, &m_source, &error)) {
        m_shell.dialogs().message(error, Title, DialogService::Icon::Error);
        return false;
    }
    QString what;
    switch (m_source.format) {
    case ImportFormat::Csv:
        // The separator is quoted, e.g. ";" appears as „;“, while a tab is named as a word because
        // it would be invisible.
        what = QStringLiteral("Tabulka CSV (kódování %1, oddělovač %2)")
                   .arg(m_source.table.encoding,
                        m_source.table.separator == u'\t' ? QStringLiteral("tabulátor")
                                                          : QStringLiteral("„%1“").arg(m_source.table.separator));
        break;
    case ImportFormat::Tellico:
        what = QStringLiteral("Sbírka programu Tellico");
        break;
    case ImportFormat::Marc:
        what = QStringLiteral("Záznamy MARC 21");
        break;
    }
    // Reports how many books were read and how many rows could not be read.
    m_recognised->setText(QStringLiteral("%1: knih %2, nepřečtených řádků %3.")
                              .arg(what)
                              .arg(m_source.file.books.size())
                              .arg(m_source.file.problems.size()));
    fillColumns();
    showPreview();
    return true;
}

void frmImport::fillColumns()
{
    const bool csv = m_source.format == ImportFormat::Csv;
    // The mapping table appears only for CSV. Its rows are cleared in every case, so no drop-downs
    // from an earlier file remain.
    m_columns->setVisible(csv);
    m_columns->setRowCount(0);
    if (!csv)
        return;
    const QStringList &header = m_source.table.header;
    // With no overrides, targets gives the mapping worked out from the header alone.
    const QList<CsvColumns::Target> targets = CsvColumns::targets(header);
    m_columns->setRowCount(int(header.size()));
    for (int column = 0; column < header.size(); ++column) {
        m_columns->setItem(column, 0, new QTableWidgetItem(header.at(column)));
        auto *choice = new QComboBox(m_columns);
        choice->setObjectName(QStringLiteral("cmbSloupec%1").arg(column));
        choice->addItem(QStringLiteral("(nepoužít)"), -1);
        // The cover image cannot be the target of a column, so it is never offered.
        for (int item = 0; item < Item::Count; ++item) {
            if (item != Item::CoverImage)
                choice->addItem(itemName(item), item);
        }
        // When the target's item is not in the list, findData gives -1 and max picks index 0,
        // "(nepoužít)".
        choice->setCurrentIndex(std::max(0, choice->findData(shownItem(targets.at(column)))));
        // activated fires only on a user choice, not on the setCurrentIndex above, so filling the
        // table triggers no rebuild.
        connect(choice, &QComboBox::activated, this, [this, column](int index) { columnChosen(column, index); });
        m_columns->setCellWidget(column, 1, choice);
        // value() gives an empty string when the first row has fewer cells than the header. The
        // cell is cut to 200 characters.
        const QString first = m_source.table.rows.isEmpty() ? QString()
                                                            : m_source.table.rows.first().cells.value(column);
        m_columns->setItem(column, 2, new QTableWidgetItem(first.left(200)));
    }
    m_columns->resizeColumnsToContents();
}

void frmImport::columnChosen(int column, int index)
{
    const auto *choice = qobject_cast<QComboBox *>(m_columns->cellWidget(column, 1));
    // The choice is keyed by the column's header key; choosing again for the same key replaces the
    // earlier entry.
    m_request.columns.insert(CsvColumns::headerKey(m_source.table.header.at(column)),
                             choice->itemData(index).toInt());
    // All books are rebuilt from the whole table with every override so far, not only the changed
    // column.
    m_source.file =
        CsvColumns::books(m_source.table, CsvColumns::targets(m_source.table.header, m_request.columns));
    showPreview();
}

void frmImport::showPreview()
{
    // Preparing against an empty base with Add means no book in the preview is dropped as a
    // duplicate, whether of the base or of each other.
    ImportedFile first;
    first.books = m_source.file.books.mid(0, PreviewRows);
    BaseState empty;
    BookImport preview(empty, BookImport::Duplicates::Add);
    preview.prepare(first);

    // The items any of the books fills, in the base's order.
    QList<int> items;
    // Items are the outer loop so columns follow the base's item order; break stops at the first
    // book that fills the item.
    for (int item = 0; item < Item::Count; ++item) {
        for (const ImportedBook &book : std::as_const(first.books)) {
            // The cover image counts as filled by the book's cover data rather than by item text.
            if (!book.book.item(item).isEmpty() || (item == Item::CoverImage && !book.cover.isEmpty())) {
                items.append(item);
                break;
            }
        }
    }
    m_preview->clear();
    m_preview->setColumnCount(int(items.size()));
    // Rows come from the prepared books, so the table shows exactly what prepare produced.
    m_preview->setRowCount(preview.bookCount());
    QStringList names;
    for (int item : std::as_const(items))
        names << itemName(item);
    m_preview->setHorizontalHeaderLabels(names);
    for (int row = 0; row < preview.bookCount(); ++row) {
        for (int column = 0; column < items.size(); ++column) {
            const int item = items.at(column);
            // The image is not drawn; a placeholder marks that the book has one.
            const QString shown = item == Item::CoverImage ? QStringLiteral("(obrázek)")
                                                           : itemText(preview.book(row), item);
            m_preview->setItem(row, column, new QTableWidgetItem(shown));
        }
    }
    m_preview->resizeColumnsToContents();
}

void frmImport::runImport()
{
    BaseState &base = m_shell.state().base;
    // Without an open, writable base the wizard stays on the duplicates page, so the user can
    // still go back or cancel.
    if (!base.isOpen || base.isReadOnly()) {
        m_shell.dialogs().message(QStringLiteral("Do této báze nelze knihy importovat: není otevřená pro úpravy."),
                                  Title, DialogService::Icon::Error);
        return;
    }
    showPage(ProgressPage);
    // From here on, Storno and closing the window only set m_cancelRequested.
    m_running = true;
    m_cancelRequested = false;
    m_cancel->setEnabled(true);
    QElapsedTimer sincePump;
    sincePump.start();
    BookImport import(base, m_add->isChecked() ? BookImport::Duplicates::Add : BookImport::Duplicates::Skip);
    const bool prepared = import.prepare(m_source.file, [&](int done, int total) {
        // Progress and events are handled at most every 30 ms. If prepare reports 1000 books
        // within 90 ms, the bar moves only about three times, which keeps repainting from slowing
        // the import.
        if (sincePump.elapsed() >= PumpMilliseconds) {
            // A maximum of at least 1 prevents a zero total from giving the 0–0 range that
            // QProgressBar shows as a busy indicator.
            m_progress->setMaximum(std::max(total, 1));
            m_progress->setValue(done);
            // The window is modal: only its "Storno" can be pressed meanwhile.
            QCoreApplication::processEvents();
            sincePump.restart();
        }
        // Returning false tells prepare to stop after a Storno.
        return !m_cancelRequested;
    });
    // Nothing is written when prepare was stopped or failed, or when no book is left. The summary
    // is still shown.
    if (prepared && import.bookCount() > 0) {
        const int count = import.bookCount();
        // The whole import becomes one change in the edit history, titled with the count, e.g.
        // "Import knih (42)".
        m_shell.history().changeRecords(
            QStringLiteral("Import knih (%1)").arg(count),
            [&import](RecordChange &, BaseState &records) { import.apply(records); }, -1, {},
            // Written straight into the records: every window shows them anew.
            RecordsChanged::Cause::Fill);
    }
    m_running = false;
    // The summary is taken in every case, so a stopped or empty import still reports what
    // happened.
    m_summary = import.summary();
    m_summaryText->setPlainText(m_summary.text());
    showPage(SummaryPage);
}
