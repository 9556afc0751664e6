/*
 * Shows and edits the writer records of the shared base state. A foldable panel lists the writers
 * through a RecordListModel, and the current row of that list decides which record the life-dates
 * box, the note box, the title list and the photo preview show. Each edit writes straight into the
 * record. recordChanged then hands the record and a copy taken before the edit to the edit history
 * as a step, and takes a fresh copy. m_filling keeps the box and list signals from writing back
 * while the window fills them itself. Changes made by the history come back through recordsChanged
 * into showChangedWriters. Commands that ask a question first note the shown record and go on only
 * if stillShown still confirms it afterwards.
 */
#include "ui/writers/frmAutor.h"

#include "core/pictures/PictureLoader.h"
#include "core/storage/AppState.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/NoteText.h"
#include "core/storage/Numbers.h"
#include "core/storage/PictureFolder.h"
#include "core/storage/RecordChange.h"
#include "core/storage/RecordsChanged.h"
#include "core/storage/RecordListModel.h"
#include "core/writers/WriterOperations.h"
#include "core/writers/WriterTexts.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/NoteEdit.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/FieldWidthDelegate.h"

#include <QAction>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

using namespace WriterOperations;

namespace {

// Said after the titles were read anew from the books.
const QString TitlesRefreshed = QStringLiteral("Seznam děl byl aktualizován.");

// The frame handed to the ToolWindow base: its title, its starting size in twips, whether it can
// be resized, and its icon resource.
ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Databáze autorů");
    f.initialTwips = {3675, 7275};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/writer.svg");
    return f;
}

// Every layout figure in this file is in twips and reaches the screen only through this
// conversion.
int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    // Each of the four values is converted on its own, so each one is rounded separately.
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

// Stores a text into a field; true when the field's bytes changed.
template <std::size_t N>
bool storeText(FixedText<N> &field, QStringView text)
{
    // The copy is taken before SetFixed so the comparison covers the whole fixed field. Storing
    // text that leaves the bytes as they were returns false, and callers then record no history
    // step.
    const FixedText<N> before = field;
    SetFixed(field, text);
    return field != before;
}

// The title-list entry of one slot: its text and, as its tag, the slot.
constexpr int SlotRole = Qt::UserRole;

// Layout of the window, in twips from the top left of the area below the
// title strip. The window's width is fixed, so nothing moves on a resize.
constexpr int ContentWidth = frmAutor::WidthTwips - 30;
constexpr int Margin = 60;
// Leaves a margin of 60 twips on each side, so the inner width is 120 twips less than the content
// width.
constexpr int InnerWidth = ContentWidth - 2 * Margin;
constexpr int PanelTop = 285;
constexpr int FrameButtonWidth = 375;
constexpr int BoxHeight = 315;
// The writer toolbar starts 15 twips below the folded panel. The unfolded panel therefore lies
// over the toolbar and the boxes below it, which is why the panel is raised.
constexpr int WriterToolsTop = PanelTop + frmAutor::PanelCollapsedTwips + 15;
constexpr int ToolsHeight = 420;
// Each top is chained to the one above it. The dates box sits 240 twips under its label, and the
// title frame starts 315 + 75 = 390 twips below the top of the dates box.
constexpr int DatesLabelTop = WriterToolsTop + ToolsHeight + 30;
constexpr int DatesTop = DatesLabelTop + 240;
constexpr int TitlesFrameTop = DatesTop + BoxHeight + 75;
constexpr int TitlesFrameHeight = 2280;
// The note frame starts 2280 + 60 = 2340 twips below the top of the title frame.
constexpr int NoteFrameTop = TitlesFrameTop + TitlesFrameHeight + 60;
constexpr int NoteFrameHeight = 2700;
// This top is inside the note frame. The note box ends at 255 + 960 = 1215, so the picture starts
// 60 twips below it.
constexpr int PictureTop = 1275;
constexpr int PictureWidth = 1800;
constexpr int PictureHeight = 1320;

} // namespace

// Controls must exist before placeControls gives them positions, so building comes first.
frmAutor::frmAutor(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmAutor"));
    buildControls();
    placeControls();
    // The window's width is fixed from the start.
    resize(px(WidthTwips), qMax(height(), px(MinHeightTwips)));
    // Only changes whose showsAgain() holds and that involve writers reach the list. The changed
    // writer is selected only when the same change touched no books; otherwise the writer on show
    // keeps its row.
    connect(&m_shell.history(), &EditHistory::recordsChanged, this, [this](const RecordsChanged &change) {
        if (change.showsAgain() && !change.writers.isEmpty())
            showChangedWriters(change.writers, change.books.isEmpty());
    });
}

frmAutor::~frmAutor() = default;

// Creates every child widget and connects its signals. Positions come later from placeControls,
// and applyAccess sets what may be edited each time a writer is shown.
void frmAutor::buildControls()
{
    QWidget *area = content();

    m_nameLabel = new QLabel(QStringLiteral("Jméno:"), area);
    m_nameLabel->setObjectName(QStringLiteral("Label1"));

    m_writerTools = new QToolBar(area);
    m_writerTools->setObjectName(QStringLiteral("toolAutor"));
    m_writerTools->setIconSize({16, 16});
    QAction *add = m_writerTools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nový autor"));
    add->setObjectName(QStringLiteral("toolAutorNovy"));
    // A new writer from the toolbar starts with an empty name proposal.
    connect(add, &QAction::triggered, this, [this] { AddWriter(QString()); });
    QAction *remove =
        m_writerTools->addAction(QIcon(QStringLiteral(":/icons/delete.svg")), QStringLiteral("Smazat autora"));
    remove->setObjectName(QStringLiteral("toolAutorSmazat"));
    connect(remove, &QAction::triggered, this, &frmAutor::DeleteWriter);
    QAction *update = m_writerTools->addAction(QIcon(QStringLiteral(":/icons/authorindex.svg")),
                                               QStringLiteral("Aktualizovat z databáze"));
    update->setObjectName(QStringLiteral("toolAutorAktualizovat"));
    connect(update, &QAction::triggered, this, &frmAutor::updateFromBooks);

    m_datesLabel = new QLabel(QStringLiteral("Životní data:"), area);
    m_datesLabel->setObjectName(QStringLiteral("Label2"));
    const QString datesTip = QStringLiteral("Zde uveďte datum narození, případně úmrtí autora");
    m_datesLabel->setToolTip(datesTip);
    m_lifeDates = new QLineEdit(area);
    m_lifeDates->setObjectName(QStringLiteral("txtDatumNarozeni"));
    m_lifeDates->setToolTip(datesTip);
    // The box accepts no more characters than the life-dates field can store.
    m_lifeDates->setMaxLength(WriterTexts::LifeDatesLength);
    connect(m_lifeDates, &QLineEdit::textChanged, this, &frmAutor::onLifeDatesChanged);
    // eventFilter ends the typing step when focus leaves this box and passes the undo keys on to
    // the program's history.
    m_lifeDates->installEventFilter(this);

    m_titlesFrame = new QGroupBox(QStringLiteral("Seznam děl"), area);
    m_titlesFrame->setObjectName(QStringLiteral("Frame1"));
    m_titleTools = new QToolBar(m_titlesFrame);
    m_titleTools->setObjectName(QStringLiteral("toolKniha"));
    m_titleTools->setIconSize({16, 16});
    QAction *addTitle =
        m_titleTools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nová kniha"));
    addTitle->setObjectName(QStringLiteral("toolKnihaNova"));
    connect(addTitle, &QAction::triggered, this, &frmAutor::cmdPridat);
    QAction *deleteTitle =
        m_titleTools->addAction(QIcon(QStringLiteral(":/icons/delete.svg")), QStringLiteral("Smazat knihu"));
    deleteTitle->setObjectName(QStringLiteral("toolKnihaSmazat"));
    connect(deleteTitle, &QAction::triggered, this, &frmAutor::cmdDelete);
    QAction *refresh = m_titleTools->addAction(QIcon(QStringLiteral(":/icons/authorindex.svg")),
                                               QStringLiteral("Aktualizovat z databáze"));
    refresh->setObjectName(QStringLiteral("toolKnihaAktualizovat"));
    connect(refresh, &QAction::triggered, this, &frmAutor::refreshTitles);
    m_titleTools->addSeparator();
    QAction *find =
        m_titleTools->addAction(QIcon(QStringLiteral(":/icons/search.svg")), QStringLiteral("Zobrazit knihu"));
    find->setObjectName(QStringLiteral("toolKnihaZobrazit"));
    connect(find, &QAction::triggered, this, &frmAutor::cmdZobrazKnihu);

    m_titles = new QTreeWidget(m_titlesFrame);
    m_titles->setObjectName(QStringLiteral("lstSeznamDel"));
    m_titles->setToolTip(QStringLiteral("Zde vidíte výpis knih"));
    m_titles->setColumnCount(1);
    m_titles->setHeaderLabels({QStringLiteral("Titul")});
    m_titles->setRootIsDecorated(false);
    m_titles->setUniformRowHeights(true);
    m_titles->setSelectionMode(QAbstractItemView::SingleSelection);
    // These are the triggers for a writable base. applyAccess switches them off for a read-only
    // one.
    m_titles->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_titles->setContextMenuPolicy(Qt::CustomContextMenu);
    // The in-place editor is capped at the title field's width. m_titles is the delegate's parent.
    m_titles->setItemDelegate(new FieldWidthDelegate(WriterTexts::TitleLength, m_titles));
    // itemChanged also fires while fillTitleList or cmdPridat add items. onTitleEdited drops those
    // calls through m_filling.
    connect(m_titles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item) { onTitleEdited(item); });
    connect(m_titles, &QTreeWidget::itemDoubleClicked, this, [this] { cmdZobrazKnihu(); });
    connect(m_titles, &QWidget::customContextMenuRequested, this, &frmAutor::showTitleMenu);

    // showTitleMenu pops this menu up only when the title list has a current item.
    m_titleMenu = new QMenu(this);
    m_titleMenu->setObjectName(QStringLiteral("mnuMenu"));
    connect(m_titleMenu->addAction(QStringLiteral("&Přidat knihu")), &QAction::triggered, this, &frmAutor::cmdPridat);
    connect(m_titleMenu->addAction(QStringLiteral("&Smazat knihu")), &QAction::triggered, this, &frmAutor::cmdDelete);
    // Does the same work as the toolbar's refresh: the books are read again into the shown writer,
    // then the same message is shown.
    connect(m_titleMenu->addAction(QStringLiteral("&Aktualizovat knihy tohoto autora")), &QAction::triggered, this,
            [this] {
                FillWriterBooks();
                m_shell.dialogs().message(TitlesRefreshed, QStringLiteral("Aktualizace"),
                                          DialogService::Icon::Information);
            });
    m_titleMenu->addSeparator();
    connect(m_titleMenu->addAction(QStringLiteral("&Najít knihu v databázi")), &QAction::triggered, this,
            &frmAutor::cmdZobrazKnihu);

    // The doubled ampersand keeps Qt from reading the next character as a mnemonic, so the frame
    // title shows a single '&'.
    m_noteFrame = new QGroupBox(QStringLiteral("Poznámky && foto"), area);
    m_noteFrame->setObjectName(QStringLiteral("Frame2"));
    // NoteEdit is given the note field's length as its limit.
    m_note = new NoteEdit(WriterTexts::NoteLength, m_noteFrame);
    m_note->setObjectName(QStringLiteral("txtText"));
    m_note->setToolTip(QStringLiteral("Zde můžete napsat nějaké poznámky o autorovi"));
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(m_note, &NoteEdit::textChanged, this, &frmAutor::onNoteChanged);
    m_note->installEventFilter(this);

    // Three labels are stacked on the same rectangle. This black backing is at the bottom, the
    // scaled picture is above it, and the not-found text is on top.
    m_previewBack = new QLabel(m_noteFrame);
    m_previewBack->setObjectName(QStringLiteral("lblPodkladObrazku"));
    m_previewBack->setAutoFillBackground(true);
    QPalette black = m_previewBack->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_previewBack->setPalette(black);
    m_preview = new QLabel(m_noteFrame);
    m_preview->setObjectName(QStringLiteral("imgNahled"));
    m_preview->setScaledContents(true);
    m_notFound = new QLabel(QStringLiteral("Soubor nenalezen"), m_noteFrame);
    m_notFound->setObjectName(QStringLiteral("lblNahledNenalezen"));
    m_notFound->setAlignment(Qt::AlignCenter);
    m_notFound->setWordWrap(true);
    // The not-found label has a translucent background so the black backing shows through behind
    // its white bold text.
    m_notFound->setAttribute(Qt::WA_TranslucentBackground);
    QPalette white = m_notFound->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_notFound->setPalette(white);
    QFont bold = m_notFound->font();
    bold.setBold(true);
    m_notFound->setFont(bold);
    m_notFound->hide();

    m_detail = new QPushButton(QStringLiteral("Z&obrazit"), m_noteFrame);
    m_detail->setObjectName(QStringLiteral("cmdDetail"));
    m_detail->setToolTip(QStringLiteral("Zobrazit celé okno s obrázkem"));
    // Stays disabled until showPhoto finds a photo for the shown writer.
    m_detail->setEnabled(false);
    connect(m_detail, &QPushButton::clicked, this, &frmAutor::cmdDetail);
    m_change = new QPushButton(QStringLiteral("&Změnit"), m_noteFrame);
    m_change->setObjectName(QStringLiteral("cmdZmenitObrazek"));
    m_change->setToolTip(QStringLiteral("Změnit obrázek"));
    connect(m_change, &QPushButton::clicked, this, &frmAutor::cmdZmenitObrazek);
    m_removePhoto = new QPushButton(QStringLiteral("&Smazat"), m_noteFrame);
    m_removePhoto->setObjectName(QStringLiteral("cmdSmazat"));
    m_removePhoto->setToolTip(QStringLiteral("Smazat obrázek"));
    connect(m_removePhoto, &QPushButton::clicked, this, &frmAutor::cmdSmazat);

    // The writer-list panel comes last so that, unfolded, it covers the
    // controls below it.
    m_panel = new QWidget(area);
    m_panel->setObjectName(QStringLiteral("picRamec"));
    m_panel->setAutoFillBackground(true);
    m_name = new QLineEdit(m_panel);
    m_name->setObjectName(QStringLiteral("txtSeznamAutoru"));
    // The name box only displays the name. A writer is chosen from the list, not by typing here.
    m_name->setReadOnly(true);
    m_panelButton = new QToolButton(m_panel);
    m_panelButton->setObjectName(QStringLiteral("cmdRamec"));
    m_panelButton->setText(QStringLiteral("\\/"));
    m_panelButton->setToolTip(QStringLiteral("Rozevřít seznam autorů"));
    connect(m_panelButton, &QToolButton::clicked, this, &frmAutor::cmdRamec);

    // A row added with a text that differs from the record's cleaned name keeps that text in
    // m_rowTexts and shows it. Every other row reads the name from the record each time it is
    // painted.
    m_model = new RecordListModel(
        [this](int record) {
            const auto typed = m_rowTexts.constFind(record);
            return typed != m_rowTexts.constEnd() ? *typed : CleanFixed(m_shell.state().base.writers[record].name);
        },
        QStringLiteral("Jméno autora"), this);
    m_list = new QTreeView(m_panel);
    m_list->setObjectName(QStringLiteral("lstSeznamAutoru"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    // Whatever moves the current row (a press of either mouse button, a
    // drag, the keys, a removed row) shows that row's writer at once, so an
    // edit never goes to another writer than the one on show.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onCurrentRowChanged(current); });
    // A click beside the rows (or with Ctrl on the row) would clear the
    // highlight while the writer stays shown; the shown row stays highlighted.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Puts the highlight back on the current row whenever the selection becomes empty while a
        // row is still current.
        QItemSelectionModel *selection = m_list->selectionModel();
        const QModelIndex current = selection->currentIndex();
        if (current.isValid() && !selection->hasSelection())
            selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    // Rows sorted anew keep the shown writer selected.
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmAutor::onRowsReset);
    // A click on the writer already shown folds the panel as a click on
    // another one does.
    connect(m_list, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // A click on the row that is already current changes no row, so currentRowChanged does not
        // fire. This handler folds the panel in that case too, but only when options.AutoClose is
        // 1.
        if (index.isValid() && m_shell.state().options.AutoClose == 1)
            setPanelHeight(PanelCollapsedTwips);
    });
}

// Children are placed relative to their own parent: the name box and list inside the panel, the
// toolbars and boxes inside their frames. For example, the title list's top is 255 + 420 + 30 =
// 705 twips inside its frame, and its height is 2280 - 255 - 420 - 120 = 1485.
void frmAutor::placeControls()
{
    placeTwips(m_nameLabel, Margin, 45, 900, 240);
    // The panel is placed at its current height, so whether it is folded or unfolded survives this
    // call.
    setPanelHeight(m_panelTwips);
    placeTwips(m_name, 0, 60, InnerWidth - FrameButtonWidth - 30, BoxHeight);
    placeTwips(m_panelButton, InnerWidth - FrameButtonWidth, 60, FrameButtonWidth, BoxHeight);
    // The list starts below the strip that stays visible when folded. With the panel folded, the
    // list lies outside the panel's area and is not seen.
    placeTwips(m_list, 0, PanelCollapsedTwips, InnerWidth, PanelExpandedTwips - PanelCollapsedTwips - 30);

    placeTwips(m_writerTools, Margin, WriterToolsTop, InnerWidth, ToolsHeight);
    placeTwips(m_datesLabel, Margin, DatesLabelTop, InnerWidth, 240);
    placeTwips(m_lifeDates, Margin, DatesTop, InnerWidth, BoxHeight);

    placeTwips(m_titlesFrame, Margin, TitlesFrameTop, InnerWidth, TitlesFrameHeight);
    // Leaves 90 twips on each side inside a frame.
    const int frameInner = InnerWidth - 180;
    placeTwips(m_titleTools, 90, 255, frameInner, ToolsHeight);
    placeTwips(m_titles, 90, 255 + ToolsHeight + 30, frameInner, TitlesFrameHeight - 255 - ToolsHeight - 120);

    placeTwips(m_noteFrame, Margin, NoteFrameTop, InnerWidth, NoteFrameHeight);
    placeTwips(m_note, 90, 255, frameInner, 960);
    placeTwips(m_previewBack, 90, PictureTop, PictureWidth, PictureHeight);
    placeTwips(m_preview, 90, PictureTop, PictureWidth, PictureHeight);
    placeTwips(m_notFound, 90, PictureTop, PictureWidth, PictureHeight);
    // The buttons start at 90 + 1800 + 120 = 2010 twips, to the right of the picture. They are
    // stacked 450 twips apart, each 375 tall, which leaves gaps of 75.
    const int buttonsLeft = 90 + PictureWidth + 120;
    const int buttonsWidth = frameInner - PictureWidth - 120;
    placeTwips(m_detail, buttonsLeft, PictureTop, buttonsWidth, 375);
    placeTwips(m_change, buttonsLeft, PictureTop + 450, buttonsWidth, 375);
    placeTwips(m_removePhoto, buttonsLeft, PictureTop + 900, buttonsWidth, 375);
    // The panel is raised last so it stays above everything else in the content area.
    m_panel->raise();
}

void frmAutor::resizeEvent(QResizeEvent *event)
{
    // The width is fixed and the height has a floor; the title strip then
    // follows the width as in every tool window.
    const int width = px(WidthTwips);
    const int minHeight = px(MinHeightTwips);
    // Calling resize here raises another resize event. This condition is false once the width
    // matches and the height is at or above the floor, so the repeat stops there.
    if (this->width() != width || height() < minHeight)
        resize(width, qMax(height(), minHeight));
    ToolWindow::resizeEvent(event);
}

// The height is stored so cmdRamec and placeControls know whether the panel is folded. Raising the
// panel again keeps it over the controls it covers.
void frmAutor::setPanelHeight(int twips)
{
    m_panelTwips = twips;
    placeTwips(m_panel, Margin, PanelTop, InnerWidth, twips);
    m_panel->raise();
}

int frmAutor::panelHeightTwips() const
{
    return m_panelTwips;
}

void frmAutor::cmdRamec()
{
    // Any height other than the folded one counts as unfolded, so a click from it folds the panel.
    setPanelHeight(m_panelTwips == PanelCollapsedTwips ? PanelExpandedTwips : PanelCollapsedTwips);
}

// --- the writer list -------------------------------------------------------

void frmAutor::setWriterRows(const QVector<int> &records)
{
    // Row texts are keyed by record index, so texts left from another list would attach to the
    // wrong records.
    m_rowTexts.clear();
    // The rows may be another base's: nothing of the writer shown stays.
    m_shownRecord = -1;
    m_model->setRecords(records);
}

int frmAutor::writerRowCount() const
{
    return m_model->count();
}

// Returns false on an empty list. Otherwise row 0 becomes current, which shows its writer when the
// row actually changed, and the name box is set in either case.
bool frmAutor::selectFirstWriter()
{
    if (m_model->count() == 0)
        return false;
    selectRow(0);
    m_name->setText(m_model->textAt(0));
    return true;
}

// Reads the record from the list's current row. This can differ from m_shownRecord, which is the
// record last shown.
int frmAutor::selectedWriter() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? m_model->recordAt(current.row()) : -1;
}

// Making a row current is what drives onCurrentRowChanged. Setting a row that is already current
// emits nothing, so callers that need a refresh call ShowWriter themselves.
void frmAutor::selectRow(int row)
{
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void frmAutor::onCurrentRowChanged(const QModelIndex &current)
{
    // An invalid current index, for example after the last row was removed, clears every box.
    if (current.isValid())
        ShowWriter();
    else
        showNoWriter();
}

void frmAutor::onRowsReset()
{
    // A reset drops the current row without a word; the shown writer's row
    // is selected again, or nothing stays on show.
    const int row = m_shownRecord >= 0 ? m_model->rowOfRecord(m_shownRecord) : -1;
    if (row >= 0)
        selectRow(row);
    else
        showNoWriter();
}

int frmAutor::addWriterRow(int record, const QString &text)
{
    // The text is kept only when it differs from the stored cleaned name. The return value is the
    // row at which the model placed the record.
    if (text != CleanFixed(m_shell.state().base.writers[record].name))
        m_rowTexts.insert(record, text);
    return m_model->insertRecord(record);
}

int frmAutor::rowOfText(const QString &text) const
{
    // The comparison ignores case through lowerText. The first matching row wins, and -1 means no
    // row matches.
    const QString wanted = lowerText(text);
    for (int row = 0; row < m_model->count(); ++row) {
        if (lowerText(m_model->textAt(row)) == wanted)
            return row;
    }
    return -1;
}

bool frmAutor::hasWriter() const
{
    // All three must hold: a record is shown, the name box is not empty, and the list has rows.
    return m_shownRecord >= 0 && !m_name->text().isEmpty() && m_model->count() > 0;
}

WriterRecord *frmAutor::shownRecord()
{
    RecordArray<WriterRecord> &writers = m_shell.state().base.writers;
    // The pointer points into the base's writer array and is null for an index outside it.
    return writers.isValidIndex(m_shownRecord) ? &writers[m_shownRecord] : nullptr;
}

WriterRecord *frmAutor::stillShown(int record)
{
    // Given the record noted before a dialog, returns it only if that same writer is still on
    // show. It returns null if another writer was shown meanwhile or nothing is on show.
    return record >= 0 && record == m_shownRecord && hasWriter() ? shownRecord() : nullptr;
}

void frmAutor::recordChanged(int typingKey)
{
    BaseState &base = m_shell.state().base;
    // Without a valid record and a copy of its earlier state there is nothing to compare, so the
    // base is only marked changed outside the history.
    if (!base.writers.isValidIndex(m_shownRecord) || !m_shownBefore) {
        m_shell.history().noteChangeOutsideHistory();
        return;
    }
    // The boxes wrote into the record already; the step compares it with
    // the writer as shown before.
    m_shell.history().changeRecords(
        writerChangeLabel(*m_shownBefore, base.writers[m_shownRecord]),
        [this](RecordChange &change, BaseState &records) {
            // The step keeps the copy from before the edit as the writer's earlier state, so undo
            // can restore it.
            change.keepWriter(records, m_shownRecord, *m_shownBefore);
        },
        typingKey);
    // The new state becomes the basis of the next step, so each step covers only the edits made
    // since the last one.
    rememberShown();
}

// Copies the shown record into m_shownBefore, or drops the copy when no valid record is shown.
void frmAutor::rememberShown()
{
    const RecordArray<WriterRecord> &writers = m_shell.state().base.writers;
    if (writers.isValidIndex(m_shownRecord))
        m_shownBefore = std::make_unique<WriterRecord>(writers[m_shownRecord]);
    else
        m_shownBefore.reset();
}

bool frmAutor::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a box ends its typing step; the undo keys go to the program's
    // history rather than to the box's own.
    if (watched == m_lifeDates || watched == m_note) {
        // Sealing at focus loss keeps typing in the next box or at a later time out of the step
        // just made.
        if (event->type() == QEvent::FocusOut)
            m_shell.history().seal();
        // Filtering out the override means the box never claims the undo or redo key, so the key
        // reaches the program's shortcut instead of the box's own undo.
        if (event->type() == QEvent::ShortcutOverride
            && EditHistory::isUndoOrRedoKey(*static_cast<QKeyEvent *>(event)))
            return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

// Brings the list in line with records the history changed. A live record without a row gains one,
// and a deleted or invalid record with a row loses it. For example, with records {4, 9}, where 4
// was deleted but still listed and 9 is live but not listed, row 4 goes and 9 is added.
void frmAutor::showChangedWriters(const QVector<int> &records, bool select)
{
    const RecordArray<WriterRecord> &writers = m_shell.state().base.writers;
    const auto live = [&writers](int record) { return writers.isValidIndex(record) && !isDeleted(writers[record]); };
    // Many rows at once (an undone update from the books) are one sort.
    if (records.size() > 64) {
        QVector<int> rows;
        for (int record = 0; record < writers.count(); ++record) {
            if (live(record))
                rows.append(record);
        }
        m_model->setRecords(rows);
    } else {
        for (int record : records) {
            const int row = m_model->rowOfRecord(record);
            if (!live(record) && row >= 0) {
                m_rowTexts.remove(record);
                m_model->removeRecordRow(row);
            } else if (live(record) && row < 0) {
                addWriterRow(record, CleanFixed(writers[record].name));
            }
        }
    }
    // The first changed record that is still live is the one selected when select is true.
    // Otherwise the shown writer's row is looked up again.
    const auto first = std::find_if(records.begin(), records.end(), live);
    const int row = first != records.end() && select ? m_model->rowOfRecord(*first)
                                                     : m_model->rowOfRecord(m_shownRecord);
    if (row >= 0) {
        selectRow(row);
        m_name->setText(m_model->textAt(row));
    } else if (m_model->count() > 0) {
        selectFirstWriter();
    }
    // This is called even when the current row is unchanged, because the record itself may have
    // changed and selecting the same row emits nothing.
    ShowWriter();
}

// --- showing a writer --------------------------------------------------------

void frmAutor::applyAccess()
{
    // A read-only base shows its writers and finds their books, and takes no edit.
    const bool writable = !m_shell.state().base.isReadOnly();
    m_writerTools->setEnabled(writable);
    // Actions are told apart by their visible text. Only the find action stays on for a read-only
    // base, so a change of that text in buildControls must be repeated here.
    for (QAction *action : m_titleTools->actions())
        action->setEnabled(writable || action->text() == QStringLiteral("Zobrazit knihu"));
    for (QAction *action : m_titleMenu->actions())
        action->setEnabled(writable || action->text() == QStringLiteral("Najít knihu v databázi"));
    // With no triggers, titles cannot be edited in place on a read-only base.
    m_titles->setEditTriggers(writable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
    m_lifeDates->setReadOnly(!writable);
    m_note->setReadOnly(!writable);
    m_change->setEnabled(writable);
}

void frmAutor::ShowWriter()
{
    // Access is applied first, so a base that became read-only locks the boxes before they are
    // filled.
    applyAccess();
    const QModelIndex current = m_list->currentIndex();
    // The record follows the list's current row. No current row gives -1, and showNoWriter then
    // clears everything.
    m_shownRecord = current.isValid() ? m_model->recordAt(current.row()) : -1;
    // The copy is taken before any box can write, so the next edit's step compares with this
    // state.
    rememberShown();
    WriterRecord *writer = shownRecord();
    if (!writer) {
        showNoWriter();
        return;
    }
    // setText and setPlainText emit their change signals. m_filling makes the handlers ignore
    // them, so showing a writer never counts as an edit.
    m_filling = true;
    m_name->setText(m_model->textAt(current.row()));
    m_titles->clear();
    // The boxes show the fields as every other box does, without the
    // padding, so text typed at their end is kept.
    m_lifeDates->setText(CleanFixed(writer->lifeDates));
    m_note->setPlainText(NoteText::noteForBox(CleanFixed(writer->note)));
    m_filling = false;
    // The titles are filled with the first one made current.
    fillTitleList(*writer, true);
    if (!showPhoto(*writer))
        return;
    // showPhoto has just set this button. It stays enabled only if showPhoto enabled it and the
    // base is writable.
    m_removePhoto->setEnabled(m_removePhoto->isEnabled() && !m_shell.state().base.isReadOnly());
    // With options.AutoClose at 1, showing a writer folds the panel.
    if (m_shell.state().options.AutoClose == 1)
        setPanelHeight(PanelCollapsedTwips);
}

void frmAutor::showNoWriter()
{
    applyAccess();
    // Nothing of a deleted writer or of another base stays on show.
    m_shownRecord = -1;
    // Dropping the copy makes a later recordChanged note its change outside the history, since
    // there is nothing to compare with.
    m_shownBefore.reset();
    m_filling = true;
    m_name->clear();
    m_lifeDates->clear();
    m_note->clear();
    m_titles->clear();
    m_filling = false;
    // Clearing the kept picture also makes cmdDetail do nothing.
    setPreview(QImage());
    m_notFound->hide();
    m_detail->setEnabled(false);
    m_removePhoto->setEnabled(false);
}

void frmAutor::fillTitleList(const WriterRecord &writer, bool selectFirst)
{
    // Titles are added under m_filling so the itemChanged signals from adding them write nothing
    // back.
    m_filling = true;
    m_titles->clear();
    QList<QTreeWidgetItem *> items;
    for (const TitleEntry &entry : titleEntries(writer)) {
        auto *item = new QTreeWidgetItem({entry.text});
        // Each item stores its slot in the record, so an edit or deletion reaches the right slot
        // even though the list shows only the entries titleEntries yields.
        item->setData(0, SlotRole, entry.slot);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items.append(item);
    }
    // The items are built first and then added in one call.
    m_titles->addTopLevelItems(items);
    if (selectFirst && !items.isEmpty()) {
        m_titles->setCurrentItem(items.first());
        m_titles->scrollToItem(items.first());
    }
    m_filling = false;
}

// Handles three cases. With no photo name, everything is cleared and it returns true. With a name
// but no file, the not-found label shows, both buttons go off and it returns true. With a file,
// the picture is loaded; a null image disables the detail button and returns false.
bool frmAutor::showPhoto(const WriterRecord &writer)
{
    const QString photo = CleanFixed(writer.photo);
    if (photo.isEmpty()) {
        setPreview(QImage());
        m_notFound->hide();
        m_detail->setEnabled(false);
        m_removePhoto->setEnabled(false);
        return true;
    }
    m_detail->setEnabled(true);
    m_removePhoto->setEnabled(true);
    // The photo folder is derived from the base's folder each time it is needed.
    const PictureFolder photos = PictureFolder::photos(m_shell.state().base.folder);
    if (!photos.exists(photo)) {
        // Nothing of the writer shown before stays behind the label.
        setPreview(QImage());
        m_notFound->show();
        // Raised so the label lies over the backing and the empty preview.
        m_notFound->raise();
        m_detail->setEnabled(false);
        m_removePhoto->setEnabled(false);
        return true;
    }
    m_notFound->hide();
    const QImage picture = PictureLoader::load(photos.pathOf(photo));
    setPreview(picture);
    if (picture.isNull()) {
        m_detail->setEnabled(false);
        return false;
    }
    return true;
}

void frmAutor::setPreview(const QImage &picture)
{
    // The unscaled picture is kept for the detail window, while the label shows it scaled to the
    // preview's size.
    m_picture = picture;
    if (picture.isNull())
        m_preview->clear();
    else
        m_preview->setPixmap(QPixmap::fromImage(picture));
}

// --- life dates and note -----------------------------------------------------

void frmAutor::onLifeDatesChanged()
{
    // Ignores changes made while the window fills the box, and changes made while no writer is on
    // show.
    if (m_filling || !hasWriter())
        return;
    WriterRecord *writer = shownRecord();
    // Key 1 goes with the history step for life-dates typing.
    if (writer && storeText(writer->lifeDates, m_lifeDates->text()))
        recordChanged(1);
}

void frmAutor::onNoteChanged()
{
    if (m_filling || !hasWriter())
        return;
    WriterRecord *writer = shownRecord();
    // noteForRecord turns the box text into the stored form, the reverse of noteForBox in
    // ShowWriter. Key 2 goes with the history step for note typing.
    if (writer && storeText(writer->note, NoteText::noteForRecord(m_note->toPlainText())))
        recordChanged(2);
}

// --- adding, deleting and updating writers -------------------------------------

bool frmAutor::showOrOfferWriter(const QString &author, NoWriters whenEmpty)
{
    // Shows the writer whose name matches author, ignoring case, or offers to add one. It returns
    // true when a writer ends up shown or added. An empty list with NoWriters::Announce reports
    // that first and goes straight to the add dialog.
    DialogService &dialogs = m_shell.dialogs();
    if (m_model->count() == 0 && whenEmpty == NoWriters::Announce) {
        dialogs.message(QStringLiteral("V databázi nejsou žádní autoři..."), QStringLiteral("Nelze vyhledat"),
                        DialogService::Icon::Information);
        // AddWriter reports nothing back, so success is judged by the row count growing.
        const int before = m_model->count();
        AddWriter(author);
        return m_model->count() > before;
    }
    const int row = rowOfText(author);
    if (row >= 0) {
        selectRow(row);
        m_name->setText(m_model->textAt(row));
        // Called directly because selecting the row that is already current emits no signal.
        ShowWriter();
        // Also switches on the writer window's toggle among the tool windows.
        m_shell.windows().setToggle(ToolWindows::Writer, true);
        return true;
    }
    const DialogService::Answer answer =
        dialogs.message(QStringLiteral("Autor nebyl v seznamu nalezen. Přejete si jeje přidat?"),
                        QStringLiteral("Nenalezen"), DialogService::Icon::None, DialogService::Buttons::YesNo);
    if (answer != DialogService::Answer::Yes)
        return false;
    const int before = m_model->count();
    AddWriter(author);
    return m_model->count() > before;
}

// Does nothing on a read-only base, on a cancelled or empty answer, or when isNameTaken finds the
// name already among the writers.
void frmAutor::AddWriter(const QString &defaultName)
{
    AppState &state = m_shell.state();
    if (state.base.isReadOnly())
        return;
    DialogService &dialogs = m_shell.dialogs();
    const std::optional<QString> answer = dialogs.input(QStringLiteral("Napište prosím jméno nového autora:"),
                                                        QStringLiteral("Přidat autora"), defaultName);
    if (!answer || answer->isEmpty())
        return;
    if (isNameTaken(state.base.writers, *answer)) {
        dialogs.message(QStringLiteral("Uvedený autor se již v seznamu nachází..."), QStringLiteral("Nový autor"),
                        DialogService::Icon::Information);
        return;
    }
    // The new writer and the titles filled into it are one step.
    EditHistory &history = m_shell.history();
    // beginStep and endStep enclose both the new record and the titles FillWriterBooks writes into
    // it, so one undo removes both.
    history.beginStep(QStringLiteral("Přidání autora „%1“").arg(*answer));
    int record = -1;
    // The lambda reports the new record's index back through record, and addWriterRow uses it
    // next.
    history.changeRecords(QString(), [&record, &answer](RecordChange &, BaseState &base) {
        record = addWriter(base.writers, *answer);
    });
    // The row keeps the text as typed, even if the stored field holds a different form of it.
    const int row = addWriterRow(record, *answer);
    selectRow(row);
    m_name->setText(m_model->textAt(row));
    ShowWriter();
    FillWriterBooks();
    history.endStep();
}

// When options.NoQuery is 1, a Yes/No question comes first; any other value deletes without
// asking. The record is noted before the question and checked again with stillShown after it.
void frmAutor::DeleteWriter()
{
    AppState &state = m_shell.state();
    if (!hasWriter())
        return;
    const int record = m_shownRecord;
    if (state.options.NoQuery == 1) {
        const DialogService::Answer answer = m_shell.dialogs().message(
            QStringLiteral("Opravdu si přejete smazat vybraného autora?"), QStringLiteral("Smazat"),
            DialogService::Icon::Question, DialogService::Buttons::YesNo);
        if (answer != DialogService::Answer::Yes)
            return;
    }
    WriterRecord *writer = stillShown(record);
    const int row = m_model->rowOfRecord(record);
    if (!writer || row < 0)
        return;
    // The record stays in the array and is only marked deleted, inside a history step named after
    // its row text.
    m_shell.history().changeWriter(record, QStringLiteral("Smazání autora „%1“").arg(m_model->textAt(row)),
                                   [](WriterRecord &deleted) { markDeleted(deleted); });
    m_rowTexts.remove(record);
    // The next row becomes current and is shown; the first one follows.
    m_model->removeRecordRow(row);
    if (m_model->count() > 0) {
        selectRow(0);
        m_name->setText(m_model->textAt(0));
    } else {
        m_list->setCurrentIndex({});
    }
    ShowWriter();
}

void frmAutor::FillWriterBooks()
{
    // Needs both a current row and a shown writer.
    if (!m_list->currentIndex().isValid() || !hasWriter())
        return;
    WriterRecord *writer = shownRecord();
    if (!writer)
        return;
    // A history step is made only when fillWriterBooks reports more than zero titles. The title
    // list is refilled in either case, without moving the current title.
    if (fillWriterBooks(*writer, m_shell.state().base.books) > 0)
        recordChanged();
    fillTitleList(*writer, false);
}

void frmAutor::updateFromBooks()
{
    // The book list's author index is built first, because UpdateWritersFromBooks reads its
    // entries.
    m_shell.bookList().MakeAuthorIndex();
    UpdateWritersFromBooks();
}

void frmAutor::UpdateWritersFromBooks()
{
    AppState &state = m_shell.state();
    DialogService &dialogs = m_shell.dialogs();
    ProgressReporter &progress = m_shell.progress();
    // The book list's author selector: all authors, then the index's names.
    const QStringList entries = m_shell.bookList().authorIndexEntries();

    progress.begin(QStringLiteral("Aktualizuji seznam"));
    // Above ManyAuthorsEntries, the user confirms first. Cancelling ends the progress display and
    // changes nothing.
    if (entries.size() > ManyAuthorsEntries) {
        const DialogService::Answer answer = dialogs.message(
            QStringLiteral("Databáze obsahuje velký počet autorů. Akce bude pravděpodobně trvat poněkud déle. "
                           "Pokračovat?"),
            QStringLiteral("Upozornění"), DialogService::Icon::None, DialogService::Buttons::OkCancel);
        if (answer != DialogService::Answer::Ok) {
            progress.end();
            return;
        }
    }

    const QStringList authors = entries.mid(1);
    // The current rows go in as text and record pairs, so the update can match names against what
    // the list shows.
    std::vector<WriterListEntry> rows;
    rows.reserve(std::size_t(m_model->count()));
    for (int row = 0; row < m_model->count(); ++row)
        rows.push_back({m_model->textAt(row), m_model->recordAt(row)});

    // Progress lets only repaints through, never the user's input, so no
    // writer can be deleted or added under the run.
    // The whole run is one step: every writer it filled or created.
    UpdateOutcome outcome;
    const bool changed = m_shell.history().changeRecords(
        QStringLiteral("Aktualizace autorů z databáze knih"), [&](RecordChange &change, BaseState &base) {
            // Every writer is kept as it was before the run, so the one step undoes all the
            // records it filled or created.
            change.keepAllWriters(base);
            outcome = updateWritersFromBooks(base, authors, rows, progress.progressFn());
        });
    // A run that changed no writer still marks the base changed, as it always has.
    if (!changed)
        m_shell.history().noteChangeOutsideHistory();

    if (!outcome.newEntries.empty()) {
        QVector<int> records;
        // The new list is every existing row followed by every new entry, with a differing text
        // kept for each new row as addWriterRow would keep it.
        records.reserve(qsizetype(rows.size() + outcome.newEntries.size()));
        for (const WriterListEntry &row : rows)
            records.append(row.record);
        for (const WriterListEntry &entry : outcome.newEntries) {
            if (entry.text != CleanFixed(state.base.writers[entry.record].name))
                m_rowTexts.insert(entry.record, entry.text);
            records.append(entry.record);
        }
        // One sort for all new rows rather than one insertion each; the
        // selection is set again just below.
        m_model->setRecords(records);
    }
    // The writer the run handled last becomes current, if it has a row.
    if (outcome.lastRecord >= 0) {
        const int row = m_model->rowOfRecord(outcome.lastRecord);
        if (row >= 0) {
            selectRow(row);
            m_name->setText(m_model->textAt(row));
        }
    }

    // "Celkem přidán 1 autor", "přidáni 2 autoři", "přidáno 5 autorů".
    const CzechPlural::Forms added{QStringLiteral("Celkem přidán"), QStringLiteral("Celkem přidáni"),
                                   QStringLiteral("Celkem přidáno")};
    // The verb form, the count and the noun form are each chosen by outcome.added, also when it is
    // 0.
    dialogs.message(CzechPlural::pick(outcome.added, added) + u' ' + NumberText(outcome.added) + u' '
                        + CzechPlural::pick(outcome.added, CzechPlural::Author),
                    QStringLiteral("Aktualizace dokončena"), DialogService::Icon::Information);
    progress.end();
    // The shown writer's titles may have been filled by the run, so the boxes are refreshed.
    ShowWriter();
}

// --- titles --------------------------------------------------------------------

void frmAutor::cmdPridat()
{
    // The record is noted before the title dialog and checked again with stillShown after it.
    if (!hasWriter())
        return;
    const int record = m_shownRecord;
    const std::optional<QString> answer =
        m_shell.dialogs().input(QStringLiteral("Napište jméno knihy:"), QStringLiteral("Přidat knihu"), QString());
    if (!answer || answer->isEmpty())
        return;
    WriterRecord *writer = stillShown(record);
    if (!writer)
        return;
    const int slot = addTitle(*writer, *answer);
    // A negative slot means addTitle stored nothing, so no step and no row follow.
    if (slot < 0)
        return;
    recordChanged();
    // The item is added under m_filling so its itemChanged does not store the title a second time.
    m_filling = true;
    auto *item = new QTreeWidgetItem({*answer});
    item->setData(0, SlotRole, slot);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_titles->addTopLevelItem(item);
    m_filling = false;
}

void frmAutor::cmdDelete()
{
    QTreeWidgetItem *item = m_titles->currentItem();
    // Clearing the slot with empty text comes first. The item goes only if storeTitle accepted the
    // slot, and it is deleted under m_filling.
    if (!item || !storeTitle(item->data(0, SlotRole).toInt(), u""))
        return;
    m_filling = true;
    delete item;
    m_filling = false;
}

void frmAutor::onTitleEdited(QTreeWidgetItem *item)
{
    if (m_filling || !item)
        return;
    // An edit made in place is stored into the slot the item carries.
    storeTitle(item->data(0, SlotRole).toInt(), item->text(0));
}

bool frmAutor::storeTitle(int slot, QStringView title)
{
    WriterRecord *writer = shownRecord();
    // Slots outside 0 to WriterTitleSlots - 1 are refused. Returns true whenever the slot is
    // valid, even if the title is unchanged.
    if (!writer || slot < 0 || slot >= WriterTitleSlots)
        return false;
    const auto before = writer->books[std::size_t(slot)];
    setTitle(*writer, slot, title);
    // A step is recorded only when the slot's bytes changed. For example, typing the same title
    // again returns true with no step.
    if (writer->books[std::size_t(slot)] != before)
        recordChanged();
    return true;
}

void frmAutor::refreshTitles()
{
    // Nothing is refilled and no message is shown unless a row is current and a writer is on show.
    if (!m_list->currentIndex().isValid() || !hasWriter())
        return;
    FillWriterBooks();
    m_shell.dialogs().message(TitlesRefreshed, QStringLiteral("Aktualizace"), DialogService::Icon::Information);
}

void frmAutor::showTitleMenu(const QPoint &at)
{
    // The point is mapped from the list's viewport, where the signal reports it, to the screen.
    if (m_titles->currentItem())
        m_titleMenu->popup(m_titles->viewport()->mapToGlobal(at));
}

void frmAutor::cmdZobrazKnihu()
{
    const QTreeWidgetItem *item = m_titles->currentItem();
    if (!item || m_titles->topLevelItemCount() == 0)
        return;
    const QString notFound = QStringLiteral("Kniha nebyla nalezena...");
    BookListOperations &list = m_shell.bookList();
    // Without the author index there is no all-authors entry to list every book by, so the search
    // stops with the not-found message.
    if (list.authorIndexEntries().isEmpty()) {
        // No author index yet: there is no all-authors entry to list by.
        m_shell.dialogs().message(notFound, QStringLiteral("Chyba"), DialogService::Icon::Information);
        return;
    }
    list.listAllBooks();

    // The listed records and titles are paired by position, so both lists must be in the same
    // order and of the same length.
    const QVector<int> records = list.listedBooks();
    const QStringList titles = list.listedTitles();
    std::vector<BookListEntry> rows;
    rows.reserve(std::size_t(records.size()));
    for (qsizetype row = 0; row < records.size(); ++row)
        rows.push_back({titles.at(row), records.at(row)});
    // The selected title text and the shown writer's name are matched against the listed books. A
    // negative result means no book matched.
    const int match = findTitleBook(rows, m_shell.state().base.books, item->text(0), m_name->text());
    if (match < 0) {
        m_shell.dialogs().message(notFound, QStringLiteral("Nenalezeno"), DialogService::Icon::Information);
        return;
    }
    // The matching row is selected in the book list, and the book window then shows it.
    list.selectListedRow(match);
    m_shell.bookWindow().ShowBook();
}

// --- photo -----------------------------------------------------------------------

void frmAutor::cmdZmenitObrazek()
{
    // A file that PictureLoader cannot load is refused before anything is copied. The record noted
    // first is checked with stillShown after each dialog.
    if (!m_list->currentIndex().isValid() || !hasWriter())
        return;
    const int record = m_shownRecord;
    DialogService &dialogs = m_shell.dialogs();
    const QString chosen = dialogs.openFileName(
        QStringLiteral("Vybrat obrázek"), PictureLoader::dialogFilter());
    if (chosen.isEmpty())
        return;
    // A file the window could never show is no photo.
    if (PictureLoader::load(chosen).isNull()) {
        dialogs.message(PictureLoader::notAPictureText(), QStringLiteral("Chyba"), DialogService::Icon::Error);
        return;
    }
    WriterRecord *writer = stillShown(record);
    if (!writer)
        return;

    const PictureFolder photos = PictureFolder::photos(m_shell.state().base.folder);
    const QString old = CleanFixed(writer->photo);
    // The name the photo is stored under, derived from the chosen file. An old photo with this
    // same name raises no question about deleting it.
    const QString fresh = PictureFolder::storedName(chosen);
    bool deleteOld = false;
    if (!old.isEmpty() && old != fresh) {
        deleteOld = dialogs.message(QStringLiteral("Přejete si smazat starý obrázek?"), QStringLiteral("Dotaz"),
                                    DialogService::Icon::Question, DialogService::Buttons::YesNo)
                    == DialogService::Answer::Yes;
        // The question may have given time for another writer to be shown, so the record is
        // checked again.
        writer = stillShown(record);
        if (!writer)
            return;
    }
    // Copy failure shows an error and leaves the record and the old file as they were.
    if (!photos.bringIn(chosen, fresh)) {
        dialogs.message(QStringLiteral("Soubor nelze zkopírovat. Prosím zkuste změnit jeho jméno, nebo se přesvědčte, "
                                       "zda není disk, na kterém se databáze nachází plný, nebo není-li médium "
                                       "uzamčené, nebo jen pro čtení"),
                        QStringLiteral("Chyba"), DialogService::Icon::Error);
        return;
    }
    if (storeText(writer->photo, fresh))
        recordChanged();
    // The old file goes only once the new one is in place and the record
    // names it: a failed copy leaves the writer with the photo he had.
    if (deleteOld)
        photos.remove(old);
    // The preview is loaded from the copy in the photo folder. If that copy cannot be loaded, the
    // preview already shown stays.
    const QImage picture = PictureLoader::load(photos.pathOf(fresh));
    if (!picture.isNull())
        setPreview(picture);
    m_removePhoto->setEnabled(true);
    m_detail->setEnabled(true);
}

void frmAutor::cmdSmazat()
{
    // The question is asked before the record is checked again. Either answer clears the photo
    // field; only Yes also removes the file from the photo folder.
    if (!m_list->currentIndex().isValid() || !hasWriter())
        return;
    const int record = m_shownRecord;
    const DialogService::Answer answer = m_shell.dialogs().message(
        QStringLiteral("Přejete si smazat starý obrázek z disku? (ano-obrázek bude smazán z disku, ne-obrázek bude "
                       "pouze odstraněn z tohoto nhledu)"),
        QStringLiteral("Dotaz"), DialogService::Icon::Question, DialogService::Buttons::YesNo);
    WriterRecord *writer = stillShown(record);
    if (!writer)
        return;
    const QString old = CleanFixed(writer->photo);
    if (storeText(writer->photo, u""))
        recordChanged();
    if (answer == DialogService::Answer::Yes)
        PictureFolder::photos(m_shell.state().base.folder).remove(old);
    setPreview(QImage());
}

void frmAutor::cmdDetail()
{
    // Uses the picture kept by setPreview, so nothing opens when no photo has been loaded.
    if (m_picture.isNull())
        return;
    // The book window owns the one picture viewer; it stays beside the others.
    m_shell.frame().showPicture(m_picture, m_name->text());
}
