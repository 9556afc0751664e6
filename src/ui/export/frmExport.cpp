/*
 * Runs a two-page export wizard over the rows of a filter table. The first page moves item names
 * from the offered list into the chosen list, which sets the columns. The second page takes the
 * result file, a title, the file format, the text for missing items and the HTML options. A format
 * change enables only the controls that format reads and swaps the file's extension, keeping any
 * HTML extension the user typed in m_htmlExtension. "Další" first switches pages; on the second
 * page it checks the name, asks before replacing files and runs the format's exporter. The
 * exporter gets ExportOptions read from the widgets and the records from rowRecords(); the dialog
 * then reports the result, returns to the first page and hides.
 */
#include "ui/export/frmExport.h"

#include "core/export/CsvExporter.h"
#include "core/export/HtmlExporter.h"
#include "core/export/XlsExporter.h"
#include "core/export/XlsxExporter.h"
#include "core/items/ItemNames.h"
#include "core/search/FilterTableModel.h"
#include "core/storage/AppState.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

using Format = frmExport::Format;

// The default extension of each format; ".htm" is also the start value of m_htmlExtension.
const QString HtmlExtension = QStringLiteral(".htm");
const QString XlsExtension = QStringLiteral(".xls");
const QString CsvExtension = QStringLiteral(".csv");
const QString XlsxExtension = QStringLiteral(".xlsx");
// Longest first, so "knihy.html" loses its whole extension.
const QString HtmlExtensions[] = {QStringLiteral(".html"), HtmlExtension};
// Every extension a format change replaces.
const QString KnownExtensions[] = {QStringLiteral(".html"), HtmlExtension, XlsxExtension, XlsExtension, CsvExtension};

// Html gives ".htm" here, not the extension the user typed. resultNameForFormat uses the
// remembered one for pages instead. Xlsx, and any value the switch does not name, falls through to
// ".xlsx".
const QString &extensionOf(Format format)
{
    switch (format) {
    case Format::Html:
        return HtmlExtension;
    case Format::Xls:
        return XlsExtension;
    case Format::Csv:
        return CsvExtension;
    case Format::Xlsx:
        break;
    }
    return XlsxExtension;
}

// autoDefault is off, so a focused list or browse button never becomes the default button, and
// Enter still presses "Další".
QPushButton *listButton(const QString &name, const QString &caption, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The dialog is a non-modal tool window that is hidden, not destroyed, when closed, so its choices
// last between exports. Opening a finished file goes through m_openFile, which exportAndOpen
// calls.
frmExport::frmExport(Shell &shell, const FilterTableModel &rows, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_shell(shell), m_rows(rows),
      m_openFile([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_htmlExtension(HtmlExtension)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export do Excelu/html"));
    setModal(false);
    setSizeGripEnabled(true);

    // Both pages must exist before applyFormat and the layout, because they reach into the pages'
    // widgets.
    buildFirstPage();
    buildSecondPage();

    m_cancel = new QPushButton(QStringLiteral("&Zrušit"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &frmExport::reject);
    m_next = new QPushButton(QStringLiteral("&Další"), this);
    m_next->setObjectName(QStringLiteral("Command5"));
    m_next->setToolTip(QStringLiteral("Přejde k dalšímu kroku"));
    m_next->setDefault(true);
    connect(m_next, &QPushButton::clicked, this, &frmExport::nextOrFinish);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_page1, 1);
    layout->addWidget(m_page2, 1);
    layout->addLayout(buttons);

    m_page2->hide();
    // m_html was checked before its toggled signal was connected, so formatChosen never ran for
    // it. This call sets the initial enabled states for HTML.
    applyFormat();

    // Size comes from the twip constants, and the dialog is centred on the screen.
    resize(ScreenMetrics::toPixels(WidthTwips), ScreenMetrics::toPixels(HeightTwips));
    const QSize screen = ScreenMetrics::screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

frmExport::~frmExport() = default;

void frmExport::buildFirstPage()
{
    m_page1 = new QWidget(this);
    m_page1->setObjectName(QStringLiteral("Plocha1"));

    auto *explanationFrame = new QGroupBox(m_page1);
    auto *explanation = new QLabel(
        QStringLiteral("V levém seznamu je seznam položek, které jsou k dispozici. V pravém je seznam položek, "
                       "které budou použity pro Váš exportovaný seznam. Pomocí tlačítek uprostřed, nebo "
                       "dvojklikem, přesunete jednotlivé položky tam a zpět."),
        explanationFrame);
    explanation->setObjectName(QStringLiteral("Label1"));
    explanation->setWordWrap(true);
    (new QVBoxLayout(explanationFrame))->addWidget(explanation);

    auto *availableLabel = new QLabel(QStringLiteral("K dispozici"), m_page1);
    availableLabel->setObjectName(QStringLiteral("Label2"));
    m_available = new QListWidget(m_page1);
    m_available->setObjectName(QStringLiteral("lstMoznosti"));
    m_available->setToolTip(QStringLiteral("Zde jsou všechny položky, které můžete použít"));
    // A double-click on an offered item adds it, and one on a chosen item removes it, as the two
    // arrow buttons do.
    connect(m_available, &QListWidget::itemDoubleClicked, this, &frmExport::addSelected);

    auto *chosenLabel = new QLabel(QStringLiteral("K uložení"), m_page1);
    chosenLabel->setObjectName(QStringLiteral("Label3"));
    m_chosen = new QListWidget(m_page1);
    m_chosen->setObjectName(QStringLiteral("lstExport"));
    m_chosen->setToolTip(QStringLiteral("Zde je sezna položek, které budou použity"));
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, &frmExport::removeSelected);

    QPushButton *addOne = listButton(QStringLiteral("Command2"), QStringLiteral("-->>"),
                                     QStringLiteral("Přidá vybranou položku"), m_page1);
    QPushButton *removeOne = listButton(QStringLiteral("Command3"), QStringLiteral("<<--"),
                                        QStringLiteral("Vymaže vybranou položku"), m_page1);
    QPushButton *addEvery = listButton(QStringLiteral("Command1"), QStringLiteral("--->>    &Vše"),
                                       QStringLiteral("Použije všechny položky"), m_page1);
    QPushButton *removeEvery = listButton(QStringLiteral("Command4"), QStringLiteral("<<--      Vš&e"),
                                          QStringLiteral("Nepoužije žádnou položku"), m_page1);
    connect(addOne, &QPushButton::clicked, this, &frmExport::addSelected);
    connect(removeOne, &QPushButton::clicked, this, &frmExport::removeSelected);
    connect(addEvery, &QPushButton::clicked, this, &frmExport::addAll);
    connect(removeEvery, &QPushButton::clicked, this, &frmExport::removeAll);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(addOne);
    middle->addWidget(removeOne);
    middle->addSpacing(12);
    middle->addWidget(addEvery);
    middle->addWidget(removeEvery);
    middle->addStretch(1);

    auto *lists = new QGridLayout;
    lists->addWidget(availableLabel, 0, 0);
    lists->addWidget(chosenLabel, 0, 2);
    lists->addWidget(m_available, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_chosen, 1, 2);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(m_page1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(explanationFrame);
    layout->addLayout(lists, 1);
}

void frmExport::buildSecondPage()
{
    m_page2 = new QWidget(this);
    m_page2->setObjectName(QStringLiteral("Plocha2"));
    m_page2->setToolTip(QStringLiteral("Zde vyberte text, který se objeví v chybejících položkách"));

    auto *fileLabel = new QLabel(QStringLiteral("Výsledný soubor:"), m_page2);
    fileLabel->setObjectName(QStringLiteral("Label4"));
    m_resultFile = new QLineEdit(m_page2);
    m_resultFile->setObjectName(QStringLiteral("txtVysledek"));
    auto *browse = listButton(QStringLiteral("Command6"), QStringLiteral("&Nalistuj"),
                              QStringLiteral("Vyberte soubor, do kterého se má databáze uložit"), m_page2);
    connect(browse, &QPushButton::clicked, this, &frmExport::browseResultFile);

    auto *titleLabel = new QLabel(QStringLiteral("Titulek stránky (sešitu):"), m_page2);
    titleLabel->setObjectName(QStringLiteral("Label6"));
    m_title = new QLineEdit(m_page2);
    m_title->setObjectName(QStringLiteral("txtTitulek"));
    m_title->setToolTip(QStringLiteral("Zde napište titulek stránky/sešitu"));

    auto *formatFrame = new QGroupBox(QStringLiteral("Formát souboru"), m_page2);
    m_html = new QRadioButton(QStringLiteral("&Html stránka"), formatFrame);
    m_html->setObjectName(QStringLiteral("optHtml"));
    m_html->setToolTip(QStringLiteral("Uloží databázi jako HTML soubor"));
    // HTML is checked before the signals below are connected, so this does not count as the user's
    // pick.
    m_html->setChecked(true);
    m_xls = new QRadioButton(QStringLiteral("Sešit aplikace Microsoft E&xcel"), formatFrame);
    m_xls->setObjectName(QStringLiteral("optXls"));
    m_xls->setToolTip(QStringLiteral("Uloží databázi jako sešit aplikace Microsoft Excel XP"));
    m_xlsx = new QRadioButton(QStringLiteral("Sešit aplikace Microsoft Excel 2007+ (.xls&x)"), formatFrame);
    m_xlsx->setObjectName(QStringLiteral("optXlsx"));
    m_xlsx->setToolTip(QStringLiteral("Uloží databázi jako sešit .xlsx: bez omezení na 65 536 řádků, čísla jako čísla"));
    m_csv = new QRadioButton(QStringLiteral("&CSV (.csv)"), formatFrame);
    m_csv->setObjectName(QStringLiteral("optCsv"));
    m_csv->setToolTip(QStringLiteral("Uloží databázi jako text CSV v kódování UTF-8, který přečte každý tabulkový "
                                     "procesor"));
    auto *formatLayout = new QVBoxLayout(formatFrame);
    // Each change of format emits toggled twice, off for the old button and on for the new one.
    // Only the "on" call reacts, so formatChosen runs once. The clicked signal comes only from the
    // user, so m_formatPicked stops showWizard from choosing a format by row count.
    for (QRadioButton *button : {m_html, m_xls, m_xlsx, m_csv}) {
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                formatChosen();
        });
        connect(button, &QRadioButton::clicked, this, [this] { m_formatPicked = true; });
        formatLayout->addWidget(button);
    }

    auto *detailFrame = new QGroupBox(QStringLiteral("Upřesnění nastavení"), m_page2);
    m_borderLabel = new QLabel(QStringLiteral("Šířka ohraničení tabulky:"), detailFrame);
    m_borderLabel->setObjectName(QStringLiteral("Label5"));
    // The border width stays text; options() passes it on unparsed as borderText.
    m_border = new QLineEdit(QStringLiteral("1"), detailFrame);
    m_border->setObjectName(QStringLiteral("txtSirkaOkraje"));
    m_border->setToolTip(QStringLiteral("Zde udejte šířku ohraničení tabulky v bodech"));
    m_open = new QCheckBox(QStringLiteral("Po dokončení &otevřít výsledný sešit"), detailFrame);
    m_open->setObjectName(QStringLiteral("chkOpen"));
    m_open->setToolTip(QStringLiteral("Pokud si přejete po dokončení exportu otevřít výsledný sešit, "
                                      "zaškrtněte toto políčko"));
    m_noteFrame = new QGroupBox(QStringLiteral("Poznámky v HTML souboru"), detailFrame);
    m_noteFrame->setObjectName(QStringLiteral("frmPh"));
    m_notePages = new QCheckBox(QStringLiteral("&Tvořit poznámky odkazem"), m_noteFrame);
    m_notePages->setObjectName(QStringLiteral("chkMakeOdkaz"));
    m_notePages->setToolTip(QStringLiteral("Zařídí, že poznámky ke knihám budou na samostatné stránce a v "
                                           "tabulce bude na ně odkaz"));
    m_newWindow = new QCheckBox(QStringLiteral("Otevírat &poznámky v novém okně"), m_noteFrame);
    m_newWindow->setObjectName(QStringLiteral("chkNoveOkno"));
    m_newWindow->setToolTip(QStringLiteral("Zařídí, že zobrazení vybrané poznámky bude provedeno v novém okně"));
    m_backLink = new QCheckBox(QStringLiteral("Nové okno &bude obsahovat tlačítko „Zpět na obsah“"), m_noteFrame);
    m_backLink->setObjectName(QStringLiteral("chkZpetNaObsah"));
    m_backLink->setToolTip(QStringLiteral("V okně poznámky bude tlačítko „Zpět“ pro návrat na tabulku."));
    auto *noteLayout = new QVBoxLayout(m_noteFrame);
    noteLayout->addWidget(m_notePages);
    noteLayout->addWidget(m_newWindow);
    noteLayout->addWidget(m_backLink);
    auto *borderRow = new QHBoxLayout;
    borderRow->addWidget(m_borderLabel);
    borderRow->addWidget(m_border);
    auto *detailLayout = new QVBoxLayout(detailFrame);
    detailLayout->addLayout(borderRow);
    detailLayout->addWidget(m_open);
    detailLayout->addWidget(m_noteFrame);

    auto *missingFrame = new QGroupBox(QStringLiteral("Text pro chybějící položky"), m_page2);
    m_missingFrame = missingFrame;
    // The texts themselves are the choices' values (MissingText); the captions add the accelerators.
    const QString captions[4] = {QStringLiteral("N/&A"), QStringLiteral(">> &chybí <<"),
                                 QStringLiteral(">> n&ení <<"), QStringLiteral("&vlastní:")};
    auto *missingLayout = new QVBoxLayout(missingFrame);
    for (int i = 0; i < 4; ++i) {
        m_missing[i] = new QRadioButton(captions[i], missingFrame);
        m_missing[i]->setObjectName(QStringLiteral("Option") + QString::number(i + 1));
        missingLayout->addWidget(m_missing[i]);
    }
    // "N/A" is the default choice. The own-text box is enabled only while the fourth choice is
    // checked, through the toggled connection below.
    m_missing[0]->setChecked(true);
    m_ownMissing = new QLineEdit(ExportTexts::MissingOwnDefault, missingFrame);
    m_ownMissing->setObjectName(QStringLiteral("txtNeni"));
    m_ownMissing->setEnabled(false);
    missingLayout->addWidget(m_ownMissing);
    missingLayout->addStretch(1);
    connect(m_missing[3], &QRadioButton::toggled, m_ownMissing, &QLineEdit::setEnabled);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_resultFile, 1);
    fileRow->addWidget(browse);
    auto *left = new QVBoxLayout;
    left->addWidget(formatFrame);
    left->addWidget(missingFrame, 1);
    auto *options = new QHBoxLayout;
    options->addLayout(left, 1);
    options->addWidget(detailFrame, 1);

    auto *layout = new QVBoxLayout(m_page2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fileLabel);
    layout->addLayout(fileRow);
    layout->addWidget(titleLabel);
    layout->addWidget(m_title);
    layout->addLayout(options, 1);
}

// Example: with CSV the border, note options, missing-text choices and title are disabled and
// "open when done" is enabled. With XLS the missing-text choices and title are enabled as well.
void frmExport::applyFormat()
{
    // The check marks stay; only what the chosen format reads is enabled.
    const Format chosen = format();
    const bool html = chosen == Format::Html;
    m_border->setEnabled(html);
    m_borderLabel->setEnabled(html);
    m_noteFrame->setEnabled(html);
    m_open->setEnabled(!html);
    // CSV and .xlsx leave empty items empty; a CSV file has no title.
    m_missingFrame->setEnabled(html || chosen == Format::Xls);
    m_title->setEnabled(chosen != Format::Csv);
}

// With no button checked, the format falls back to Html.
frmExport::Format frmExport::format() const
{
    if (m_xls->isChecked())
        return Format::Xls;
    if (m_csv->isChecked())
        return Format::Csv;
    if (m_xlsx->isChecked())
        return Format::Xlsx;
    return Format::Html;
}

// When leaving HTML, this records the page extension exactly as typed. Example: "knihy.HTML"
// switched to XLS stores ".HTML" and becomes "knihy.xls"; switched back to HTML it becomes
// "knihy.HTML" again. The size test keeps a name that is only ".html" from counting as an
// extension.
void frmExport::formatChosen()
{
    applyFormat();
    const Format chosen = format();
    const QString name = m_resultFile->text();
    if (chosen != Format::Html) {
        for (const QString &extension : HtmlExtensions) {
            if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive)) {
                m_htmlExtension = name.right(extension.size());
                break;
            }
        }
    }
    // A workbook under the page's name would be written over the page.
    m_resultFile->setText(resultNameForFormat(name, chosen, m_htmlExtension));
}

// The first known extension matching the name's end, in any case, is replaced by the target one.
// Examples: "seznam.csv" to Xlsx gives "seznam.xlsx", and "seznam.xls" to Html gives "seznam" plus
// htmlExtension. A name with no known extension, such as "seznam", comes back unchanged.
QString frmExport::resultNameForFormat(const QString &name, Format format, const QString &htmlExtension)
{
    const QString &to = format == Format::Html ? htmlExtension : extensionOf(format);
    for (const QString &extension : KnownExtensions) {
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive)) {
            // A page's own extension stays as it was typed.
            const bool page = std::find(std::begin(HtmlExtensions), std::end(HtmlExtensions), extension) !=
                              std::end(HtmlExtensions);
            return format == Format::Html && page ? name : name.chopped(extension.size()) + to;
        }
    }
    return name;
}

// The offered names are stored, then the list widget is refreshed from them.
void frmExport::setAvailableItems(const QStringList &names)
{
    m_offered = names;
    showAvailable();
}

// An unchanged list returns early, so the selection and scroll position stay as they are.
void frmExport::showAvailable()
{
    // Every offered item stays offered: choosing one twice gives two columns.
    const QStringList &names = m_offered;
    if (names == availableItems())
        return;
    const int row = m_available->currentRow();
    m_available->clear();
    m_available->addItems(names);
    // The selection stays where it was, so the next item moves with a click.
    if (row >= 0 && !names.isEmpty())
        m_available->setCurrentRow(std::min(row, int(names.size()) - 1));
}

// Reads the texts back from the widget, in display order.
QStringList frmExport::availableItems() const
{
    QStringList names;
    for (int i = 0; i < m_available->count(); ++i)
        names.append(m_available->item(i)->text());
    return names;
}

QStringList frmExport::chosenItems() const
{
    QStringList names;
    for (int i = 0; i < m_chosen->count(); ++i)
        names.append(m_chosen->item(i)->text());
    return names;
}

// Until the user clicks a format, the default follows the row count. More rows than
// XlsExporter::MaxTableRows picks .xlsx, otherwise HTML. A change of check runs formatChosen
// through toggled.
void frmExport::showWizard()
{
    if (!m_formatPicked)
        (m_rows.rowCount() > XlsExporter::MaxTableRows ? m_xlsx : m_html)->setChecked(true);
    show();
    raise();
    activateWindow();
}

bool frmExport::onSecondPage() const
{
    // The second page is visible exactly when it is not hidden; nextOrFinish and showFirstPage
    // toggle the pages as a pair.
    return !m_page2->isHidden();
}

// The buttons and double-clicks move an item from one list to the other.
void frmExport::addSelected()
{
    // Only the first selected item is used. It stays offered and is appended to the chosen list,
    // so one item can be chosen more than once.
    const QList<QListWidgetItem *> selected = m_available->selectedItems();
    if (selected.isEmpty())
        return;
    m_chosen->addItem(selected.first()->text());
}

// After a removal, the selection moves to the item that took the removed one's place, or to the
// new last item. An emptied list has no selection.
void frmExport::removeSelected()
{
    const QList<QListWidgetItem *> selected = m_chosen->selectedItems();
    if (selected.isEmpty())
        return;
    const int row = m_chosen->row(selected.first());
    delete m_chosen->takeItem(row);
    if (m_chosen->count() > 0)
        m_chosen->setCurrentRow(std::min(row, m_chosen->count() - 1));
}

// Appends every offered name, even names already chosen, so pressing it twice doubles the columns.
void frmExport::addAll()
{
    m_chosen->addItems(availableItems());
}

void frmExport::removeAll()
{
    m_chosen->clear();
}

// Appends the format's extension unless the name already ends with it in exactly that case.
// Example: "seznam" with Xls gives "seznam.xls". A name that is only ".xls" also gets the
// extension.
QString frmExport::completedResultName(const QString &name, Format format)
{
    const QString &extension = extensionOf(format);
    if (name.size() <= extension.size() || !name.endsWith(extension, Qt::CaseSensitive))
        return name + extension;
    return name;
}

void frmExport::browseResultFile()
{
    const Format current = format();
    // The file dialog adds the patterns to the description itself.
    const QString filter = [current] {
        switch (current) {
        case Format::Html:
            return QStringLiteral("Html dokument|*.htm");
        case Format::Xls:
            return QStringLiteral("Sešit aplikace Microsoft Excel|*.xls");
        case Format::Csv:
            return QStringLiteral("Soubor CSV|*.csv");
        case Format::Xlsx:
            break;
        }
        return QStringLiteral("Sešit aplikace Microsoft Excel 2007+|*.xlsx");
    }();
    // A name that does not exist yet is what the user normally gives here.
    const QString chosen =
        m_shell.dialogs().saveFileName(QStringLiteral("Uložit jako..."), filter, m_resultFile->text());
    // An empty answer means the dialog was cancelled; the typed name stays.
    if (chosen.isEmpty())
        return;
    m_resultFile->setText(completedResultName(chosen, current));
}

// The first press only shows the second page and renames the button to "Dokončit". Later presses
// check the name, ask about existing files and then write the format chosen at that moment.
void frmExport::nextOrFinish()
{
    if (!onSecondPage()) {
        m_page1->hide();
        m_page2->show();
        m_next->setText(QStringLiteral("&Dokončit"));
        return;
    }
    if (m_resultFile->text().isEmpty()) {
        m_shell.dialogs().message(QStringLiteral("Napište prosím jméno souboru, do kterého se má výpis uložit"),
                                  ExportTexts::FailureTitle, DialogService::Icon::Error);
        return;
    }
    if (!mayReplaceExisting())
        return;
    switch (format()) {
    case Format::Html:
        ExportDoHtml();
        break;
    case Format::Xls:
        ExportDoXls();
        break;
    case Format::Csv:
        ExportDoCsv();
        break;
    case Format::Xlsx:
        ExportDoXlsx();
        break;
    }
}

// This collects the result file and, for HTML, the note pages HtmlExporter would write. It keeps
// those that exist as files. Example: three existing files name the first one and add the note
// folder with "celkem 2". It returns true with nothing to replace or on Yes.
bool frmExport::mayReplaceExisting()
{
    const ExportOptions settings = options();
    QStringList files{settings.resultFile};
    if (m_html->isChecked())
        files += HtmlExporter(m_shell.state().base, settings).notePageFiles(m_rows.rowRecords());
    QStringList existing;
    for (const QString &file : std::as_const(files)) {
        const QFileInfo info(file);
        // A folder of that name cannot be replaced; the export reports it.
        if (info.exists() && !info.isDir())
            existing.append(QDir::toNativeSeparators(info.absoluteFilePath()));
    }
    if (existing.isEmpty())
        return true;
    // One question for the whole export: a page and its note pages belong together.
    QString text = QStringLiteral("Soubor %1 již existuje. Přepsat?").arg(existing.first());
    if (existing.size() > 1)
        text += QStringLiteral("\r\n\r\nPřepíší se i další již existující stránky poznámek ve složce %1 "
                               "(celkem %2).")
                    .arg(QDir::toNativeSeparators(HtmlExporter::noteFolder(settings.resultFile)),
                         QString::number(existing.size() - 1));
    return m_shell.dialogs().message(text, {}, DialogService::Icon::Question, DialogService::Buttons::YesNo) ==
           DialogService::Answer::Yes;
}

// Cancel and Escape only hide the dialog. The page, lists and options stay for the next
// showWizard.
void frmExport::reject()
{
    hide();
}

// Sets the pages and button caption back to the wizard's start.
void frmExport::showFirstPage()
{
    m_page2->hide();
    m_page1->show();
    m_next->setText(QStringLiteral("&Další"));
}

// The fourth choice returns the user's own text, even when it is empty. Otherwise the checked one
// of the first three gives its fixed text, and "N/A" is the fallback.
QString frmExport::MissingText() const
{
    if (m_missing[3]->isChecked())
        return m_ownMissing->text();
    const QString texts[3] = {ExportTexts::MissingNotAvailable, ExportTexts::MissingAbsent, ExportTexts::MissingNone};
    for (int i = 0; i < 3; ++i) {
        if (m_missing[i]->isChecked())
            return texts[i];
    }
    return ExportTexts::MissingNotAvailable;
}

// Each chosen name becomes its position in ItemNames(), with duplicates kept in order. A name
// missing from ItemNames gives -1 through indexOf.
ExportOptions frmExport::options() const
{
    ExportOptions options;
    const QStringList &names = ItemNames();
    for (const QString &name : chosenItems())
        options.items.append(int(names.indexOf(name)));
    options.resultFile = m_resultFile->text();
    options.title = m_title->text();
    options.missingText = MissingText();
    options.borderText = m_border->text();
    options.notePages = m_notePages->isChecked();
    options.newWindow = m_newWindow->isChecked();
    options.backLink = m_backLink->isChecked();
    return options;
}

// The progress scope closes before any message box appears. HTML never opens its result, because
// "open when done" is disabled for it.
void frmExport::ExportDoHtml()
{
    const ExportOptions settings = options();
    HtmlExporter exporter(m_shell.state().base, settings);
    ExportResult result;
    {
        ProgressReporter::Scope progress(m_shell.progress(), ExportTexts::WritingCaption);
        result = exporter.ExportDoHtml(m_rows.rowRecords(), m_shell.progress().progressFn());
    }
    if (!result.ok) {
        reportFailure(result);
        return;
    }
    finishSuccessfully(result);
}

void frmExport::ExportDoXls()
{
    // The exporter lives on this frame and the lambda borrows it; exportAndOpen calls the lambda
    // at once, before the exporter goes out of scope.
    XlsExporter exporter(m_shell.state().base, options());
    exportAndOpen([&](const QVector<int> &rows, const ProgressFn &progress) {
        return exporter.ExportDoXls(rows, progress);
    });
}

void frmExport::ExportDoCsv()
{
    CsvExporter exporter(m_shell.state().base, options());
    exportAndOpen([&](const QVector<int> &rows, const ProgressFn &progress) {
        return exporter.ExportDoCsv(rows, progress);
    });
}

void frmExport::ExportDoXlsx()
{
    XlsxExporter exporter(m_shell.state().base, options());
    exportAndOpen([&](const QVector<int> &rows, const ProgressFn &progress) {
        return exporter.ExportDoXlsx(rows, progress);
    });
}

// "Preparing" covers reading the records and "writing" covers the write. Both scopes end before
// any message. The file is opened only after a successful write with the box checked. Otherwise
// opened stays true and no notice is added.
void frmExport::exportAndOpen(const std::function<ExportResult(const QVector<int> &, const ProgressFn &)> &write)
{
    const ExportOptions settings = options();
    ProgressReporter &progress = m_shell.progress();
    ExportResult result;
    bool opened = true;
    {
        ProgressReporter::Scope preparing(progress, ExportTexts::PreparingCaption);
        const QVector<int> rows = m_rows.rowRecords();
        ProgressReporter::Scope writing(progress, ExportTexts::WritingCaption);
        result = write(rows, progress.progressFn());
        if (result.ok && m_open->isChecked())
            opened = m_openFile(QUrl::fromLocalFile(QFileInfo(settings.resultFile).absoluteFilePath()));
    }
    if (!result.ok) {
        reportFailure(result);
        return;
    }
    // The file is saved all the same when no program could show it.
    const bool workbook = format() != Format::Csv;
    finishSuccessfully(result, opened ? QString()
                                      : (workbook ? QStringLiteral("Výsledný sešit se nepodařilo otevřít, protože nebyl "
                                                                   "nalezen program, který by jej zobrazil. Sešit je "
                                                                   "uložen v souboru ")
                                                  : QStringLiteral("Výsledný soubor se nepodařilo otevřít, protože "
                                                                   "nebyl nalezen program, který by jej zobrazil. "
                                                                   "Soubor je uložen v souboru ")) +
                                            settings.resultFile);
}

// Only the exporter's message is shown; the dialog stays open and keeps its page and fields.
void frmExport::reportFailure(const ExportResult &result)
{
    // The wizard stays on its second page, so the user can mend the name.
    m_shell.dialogs().message(result.message, result.title, DialogService::Icon::Error);
}

// The result message comes first, then any notice about opening. Afterwards the wizard goes back
// to its first page and hides, so the next showWizard starts with the item lists.
void frmExport::finishSuccessfully(const ExportResult &result, const QString &notice)
{
    m_shell.dialogs().message(result.message, result.title, DialogService::Icon::Information);
    if (!notice.isEmpty())
        m_shell.dialogs().message(notice, {}, DialogService::Icon::Information);
    showFirstPage();
    hide();
}
