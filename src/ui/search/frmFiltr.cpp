/*
 * Runs the filter centre window: a FilterTableModel over the open base feeds a QTreeView, and the
 * toolbar, popup menu and shortcuts route to the row commands that fill, hide, delete or show
 * rows. Fills copy the book list's listed records through the model; hides and deletes record undo
 * steps in the shell's edit history, whose recordsChanged signal comes back into showChangedBooks.
 * The shown total lives in m_total: fills set it outright, followRowCount moves it for rows that
 * leave or return otherwise, and m_keepTotal holds it still during hides, clears and fills. A
 * timer refreshes the hidden-rows panel every second.
 */
#include "ui/search/frmFiltr.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanMessages.h"
#include "core/search/FilterTableModel.h"
#include "core/search/FilterTexts.h"
#include "core/storage/AppState.h"
#include "core/storage/FixedText.h"
#include "core/storage/Numbers.h"
#include "core/storage/RecordChange.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "core/storage/RecordsChanged.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"
#include "ui/shell/WriterWindowOperations.h"
#include "ui/search/FilterPrinting.h"
#include "ui/shell/TablePrinting.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>

namespace {

// The window's fixed frame: its title, its starting size in twips, resizable, and the filter icon
// from the resources.
ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = FilterTexts::WindowTitle;
    f.initialTwips = {7365, 6135};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/filter.svg");
    return f;
}

// Height of the toolbar's strip between the title and the table.
constexpr int ToolStripTwips = 450;
// The gap kept left and right of the table; it is also taken off the strip, so the table starts
// just under the toolbar.
constexpr int TableMarginTwips = 60;

} // namespace

frmFiltr::frmFiltr(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmFiltr"));
    iconLabel()->setObjectName(QStringLiteral("Image1"));
    const int minSide = ScreenMetrics::toPixels(MinSideTwips);
    setMinimumSize(minSide, minSide);

    // Parented to the window, the model is deleted with it; it reads its books from the open base
    // held in the shell's state.
    m_model = new FilterTableModel(m_shell.state().base, this);

    m_table = new QTreeView(this);
    m_table->setObjectName(QStringLiteral("lstFiltr"));
    m_table->setToolTip(QStringLiteral("Zde vidíte seznam setříděných knih"));
    m_table->setRootIsDecorated(false);
    m_table->setUniformRowHeights(true);
    m_table->setAllColumnsShowFocus(true);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setModel(m_model);
    QHeaderView *header = m_table->header();
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSectionsMovable(false);
    header->setSortIndicatorShown(true);
    // Section -1 shows no mark at first; showSortPicture decides later whether any column carries
    // it.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The view's own sorting is not switched on, so a header click reaches the model only through
    // headerClicked.
    connect(header, &QHeaderView::sectionClicked, this, &frmFiltr::headerClicked);

    m_quickSearch = new QLineEdit(this);
    m_quickSearch->setObjectName(QStringLiteral("txtHledat"));
    m_quickSearch->setToolTip(
        QStringLiteral("Zde můžete napsat text pro rychlé vyhledání ve jménu knihy"));
    // Runs on each keystroke, so the selection jumps as the text grows.
    connect(m_quickSearch, &QLineEdit::textChanged, this, &frmFiltr::quickSearch);

    buildToolBar();
    buildPopupMenu();

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("sBar"));
    m_status->setSizeGripEnabled(false);
    m_totalPanel = new QLabel(m_status);
    m_totalPanel->setObjectName(QStringLiteral("sBarPanel1"));
    m_hiddenPanel = new QLabel(m_status);
    m_hiddenPanel->setObjectName(QStringLiteral("sBarPanel2"));
    // Each panel gets the same stretch, so the status bar's width is split between them.
    m_status->addWidget(m_totalPanel, 1);
    m_status->addWidget(m_hiddenPanel, 1);
    m_selectedPanel = new QLabel(m_status);
    m_selectedPanel->setObjectName(QStringLiteral("sBarPanel3"));
    m_status->addWidget(m_selectedPanel, 1);
    // The total follows books deleted and brought back by an undo (many
    // rows at once leave by a reset); hidden rows stay counted, and
    // "smazat" keeps the counts.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &frmFiltr::followRowCount);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &frmFiltr::followRowCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmFiltr::followRowCount);
    // The selected count follows the selection itself and also rows leaving the table or a reset.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &frmFiltr::showSelectedCount);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmFiltr::showSelectedCount);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmFiltr::showSelectedCount);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    // The hidden count is polled rather than signalled; refreshHiddenPanel writes the label only
    // when its text differs.
    m_timer->setInterval(RefreshIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &frmFiltr::refreshHiddenPanel);
    m_timer->start();
    // Undo, redo and fills announce changed books through the history; the table reacts in
    // showChangedBooks.
    connect(&m_shell.history(), &EditHistory::recordsChanged, this, &frmFiltr::showChangedBooks);

    // Last, since layoutContent returns early until the status bar exists.
    layoutContent();
}

frmFiltr::~frmFiltr() = default;

void frmFiltr::buildToolBar()
{
    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("Toolbar1"));
    m_tools->setIconSize({16, 16});
    m_tools->setFloatable(false);
    m_tools->setMovable(false);

    // Button 1: a click starts a new list, its menu offers all three.
    auto *listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("mnuToolAktual"));
    listMenu->addAction(QStringLiteral("&Nový"), this, &frmFiltr::mnuNewAktual);
    listMenu->addAction(QStringLiteral("&Přidat"), this, &frmFiltr::mnuAddAktual);
    listMenu->addAction(QStringLiteral("&Aktualizovat"), this, &frmFiltr::mnuAktualControl);
    // The button's face starts a new list; with MenuButtonPopup its arrow opens the three-choice
    // menu instead.
    QAction *refresh = m_tools->addAction(QIcon(QStringLiteral(":/icons/filter-refresh.svg")),
                                          QStringLiteral("Aktualizovat seznam"), this, &frmFiltr::mnuNewAktual);
    refresh->setObjectName(QStringLiteral("toolAktual"));
    refresh->setMenu(listMenu);
    // Only when the toolbar made a QToolButton for the action does the split popup mode apply;
    // otherwise the menu keeps the default behaviour.
    if (auto *button = qobject_cast<QToolButton *>(m_tools->widgetForAction(refresh)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    m_tools->addSeparator();

    // The object names set here are what baseReplaced looks up with findChildren, so renaming
    // toolDelete would leave the delete button enabled on a read-only base.
    const auto add = [this](const char *name, const QString &icon, const QString &tip, void (frmFiltr::*command)()) {
        QAction *action = m_tools->addAction(QIcon(icon), tip, this, command);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    add("toolHide", QStringLiteral(":/icons/filter-hide.svg"), QStringLiteral("Schovat vybranou(é) položku(y)"),
        &frmFiltr::mnuHide);
    add("toolDelete", QStringLiteral(":/icons/delete.svg"), QStringLiteral("Smazat vybranou(é) položku(y)"),
        &frmFiltr::mnuDelete);
    m_tools->addSeparator();
    add("toolShowMemo", QStringLiteral(":/icons/filter-memo.svg"), QStringLiteral("Ukázat popis (poznámku)"),
        &frmFiltr::mnuShowMemo);
    add("toolShowAutor", QStringLiteral(":/icons/writer.svg"), QStringLiteral("Ukázat autora v databázi"),
        &frmFiltr::mnuShowAutor);
    m_tools->addSeparator();
    add("toolExport", QStringLiteral(":/icons/filter-export.svg"), QStringLiteral("Uložit seznam (Export)"),
        &frmFiltr::cmdExport);
    // Printing, like the list button, acts on a click and offers both paper and PDF from its
    // arrow.
    QAction *print = add("toolTisk", QStringLiteral(":/icons/filter-print.svg"), TablePrinting::PrintText,
                         &frmFiltr::mnuTisk);
    auto *printMenu = new QMenu(this);
    printMenu->addAction(TablePrinting::PrintText, this, &frmFiltr::mnuTisk);
    printMenu->addAction(TablePrinting::PdfText, this, &frmFiltr::mnuUlozitPdf);
    print->setMenu(printMenu);
    if (auto *button = qobject_cast<QToolButton *>(m_tools->widgetForAction(print)))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    // NoFocus keeps the keyboard focus where it was, in the table or the search box, when the
    // button is clicked.
    m_clear = new QPushButton(QStringLiteral("&smazat"), m_tools);
    m_clear->setObjectName(QStringLiteral("Command1"));
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QPushButton::clicked, this, &frmFiltr::Command1);
    m_tools->addWidget(m_clear);
}

QAction *frmFiltr::menuAction(const QString &name, const QString &text, const QKeySequence &shortcut,
                              void (frmFiltr::*command)())
{
    // Each action is added to the window as well as to the popup, so its shortcut fires while the
    // popup is closed.
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // The keys work anywhere in this window, not in the other tool windows.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
    return action;
}

void frmFiltr::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuZaznam"));
    m_popup->addAction(menuAction(QStringLiteral("mnuHide"), QStringLiteral("&Schovat knihu(y)"),
                                  QKeySequence(Qt::CTRL | Qt::Key_H), &frmFiltr::mnuHide));
    m_popup->addAction(menuAction(QStringLiteral("mnuDelete"), QStringLiteral("S&mazat knihu(y)"),
                                  QKeySequence(Qt::SHIFT | Qt::Key_Delete), &frmFiltr::mnuDelete));
    m_popup->addSeparator();
    QMenu *lists = m_popup->addMenu(QStringLiteral("&Aktualizovat seznam"));
    lists->setObjectName(QStringLiteral("mnuAktual"));
    lists->addAction(menuAction(QStringLiteral("mnuNewAktual"), QStringLiteral("&Nový seznam"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), &frmFiltr::mnuNewAktual));
    lists->addAction(menuAction(QStringLiteral("mnuAddAktual"), QStringLiteral("&Přidat záznamy"),
                                QKeySequence(Qt::CTRL | Qt::Key_Insert), &frmFiltr::mnuAddAktual));
    lists->addSeparator();
    lists->addAction(menuAction(QStringLiteral("mnuAktualControl"), QStringLiteral("&Aktualizovat tento seznam"),
                                QKeySequence(Qt::CTRL | Qt::Key_R), &frmFiltr::mnuAktualControl));
    m_popup->addSeparator();
    m_popup->addAction(menuAction(QStringLiteral("mnuShowMemo"), QStringLiteral("Ukázat &popis (poznámku)"),
                                  QKeySequence(Qt::CTRL | Qt::Key_P), &frmFiltr::mnuShowMemo));
    m_popup->addAction(menuAction(QStringLiteral("mnuShowAutor"), QStringLiteral("Ukázat a&utora v databázi"),
                                  QKeySequence(Qt::Key_F5), &frmFiltr::mnuShowAutor));
    m_popup->addSeparator();
    m_popup->addAction(menuAction(QStringLiteral("mnuSelectAll"), QStringLiteral("&Vybrat vše"),
                                  QKeySequence(Qt::CTRL | Qt::Key_A), &frmFiltr::mnuSelectAll));
    m_popup->addAction(menuAction(QStringLiteral("mnuInvert"), QStringLiteral("&Invertovat výběr"),
                                  QKeySequence(Qt::CTRL | Qt::Key_I), &frmFiltr::mnuInvert));
    m_popup->addSeparator();
    // Ctrl+P has long shown the note here, so printing takes Ctrl+Shift+P.
    m_popup->addAction(menuAction(QStringLiteral("mnuTisk"), TablePrinting::PrintText,
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &frmFiltr::mnuTisk));
    // An empty key sequence: saving as PDF has no shortcut.
    m_popup->addAction(menuAction(QStringLiteral("mnuUlozitPdf"), TablePrinting::PdfText, QKeySequence(),
                                  &frmFiltr::mnuUlozitPdf));

    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point arrives in viewport coordinates, so it is mapped from the viewport, not from the
    // tree view, to the screen.
    connect(m_table, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_table->viewport()->mapToGlobal(at)); });
}

void frmFiltr::layoutContent()
{
    ToolWindow::layoutContent();
    if (!m_status)
        return; // the frame lays out before the controls exist
    const int w = width();
    const int h = height();
    const int titleHeight = ScreenMetrics::toPixels(TitleHeightTwips);
    const int margin = ScreenMetrics::toPixels(TableMarginTwips);
    const int strip = ScreenMetrics::toPixels(ToolStripTwips);
    const int statusHeight = m_status->sizeHint().height();

    const int toolTop = titleHeight + 2;
    // The toolbar ends 2 pixels above the table's top edge: it starts at titleHeight + 2 and is
    // strip - margin - 4 high, while the table starts at titleHeight + strip - margin.
    const int toolHeight = strip - margin - 4;
    const int toolWidth = m_tools->sizeHint().width();
    m_tools->setGeometry(margin, toolTop, toolWidth, toolHeight);
    const int searchLeft = margin + toolWidth + 8;
    // The box keeps at least 40 pixels even in a narrow window, and never grows past 3000 twips
    // however wide the window is.
    const int searchWidth = qBound(40, w - searchLeft - margin, ScreenMetrics::toPixels(3000));
    const int searchHeight = qMin(m_quickSearch->sizeHint().height(), toolHeight);
    // Centred vertically in the toolbar's height when the box is lower than the strip.
    m_quickSearch->setGeometry(searchLeft, toolTop + (toolHeight - searchHeight) / 2, searchWidth, searchHeight);

    // The table: the window's width less 120 twips, its height less the
    // status bar, the title and the toolbar's strip.
    m_table->setGeometry(margin, titleHeight + strip - margin, qMax(0, w - 2 * margin),
                         qMax(0, h - statusHeight - titleHeight - strip));
    // The status bar sits 1 pixel in from the sides and bottom; the table's bottom edge, at h -
    // statusHeight - margin, leaves one margin's gap above it.
    m_status->setGeometry(1, h - statusHeight - 1, qMax(0, w - 2), statusHeight);
}

void frmFiltr::setColumns(const QVector<FilterColumn> &columns)
{
    QVector<int> items;
    items.reserve(columns.size());
    for (const FilterColumn &column : columns)
        items.append(column.item);
    // Only the item numbers go to the model; the widths stay here for the header.
    m_model->setColumnItems(items);
    // A rebuild forgets the user's sort, so showSortPicture marks only a sort on the title's
    // column.
    m_sortedByUser = false;
    // The model leaves out what has no cell, so widths go by the item.
    QHeaderView *header = m_table->header();
    for (int section = 0; section < m_model->columnCount(); ++section) {
        const int item = m_model->columnItems().at(section);
        // Sections are matched to columns by item, and the first column with that item gives the
        // width: with items 0, 5 and 9 and no cell for 5, section 1 is item 9 and takes its width.
        for (const FilterColumn &column : columns) {
            if (column.item == item) {
                header->resizeSection(section, ScreenMetrics::toPixels(column.width));
                break;
            }
        }
    }
    showSortPicture();
}

void frmFiltr::baseReplaced()
{
    // Deleting books is an edit, which a read-only base does not take.
    const bool writable = !m_shell.state().base.isReadOnly();
    // Both the toolbar button and the popup entry carry the name, and findChildren searches the
    // toolbar's children too, so both follow the base.
    for (auto *action : findChildren<QAction *>(QStringLiteral("toolDelete")))
        action->setEnabled(writable);
    for (auto *action : findChildren<QAction *>(QStringLiteral("mnuDelete")))
        action->setEnabled(writable);
    // The same base read again keeps its table and hidden rows, less the
    // books it no longer holds; the table of a base that is gone is
    // emptied, its counts with it.
    if (m_model->hasNotedBooks()) {
        m_model->sameBaseRead();
        // The total is recounted from the rows left, since books the base no longer holds have
        // left the table.
        m_totalPanel->setText(FilterTexts::totalText(m_model->rowCount()));
    } else {
        m_model->baseReplaced();
        // With an empty total, followRowCount stays silent until the next fill writes a total.
        m_totalPanel->clear();
    }
    refreshHiddenPanel();
}

void frmFiltr::baseOpening()
{
    // Must run before the base is read: the books noted here are what lets baseReplaced keep the
    // table afterwards.
    if (m_shell.opener().readsTheOpenBaseAgain())
        m_model->noteBooksBeforeReading();
    else if (m_model->hasNotedBooks())
        m_model->baseReplaced(); // a read of the same base that failed, then another base
}

void frmFiltr::showSortPicture()
{
    QHeaderView *header = m_table->header();
    // The title's column carries the mark after a rebuild; without it no
    // column does until the user sorts one.
    const int sortColumn = m_model->sortColumn();
    const bool marked = sortColumn < m_model->columnCount() && m_model->columnItems().at(sortColumn) == 0;
    // The mark shows at the model's sort column when that column holds item 0 or the user chose
    // the sort, and is cleared with section -1 otherwise.
    header->setSortIndicator(marked || m_sortedByUser ? sortColumn : -1, m_model->sortOrder());
}

void frmFiltr::headerClicked(int column)
{
    // A column clicked anew starts in ascending order; a second click on the
    // sorted column turns its order.
    // (The header has moved its own mark by now; the model knows the order
    // the table was in.)
    const int sorted = m_model->sortColumn();
    // The same test as showSortPicture's, so the order flips only when the user can see the mark:
    // after a rebuild sorted by another column, clicking that column sorts ascending instead of
    // turning.
    const bool sortShown = m_sortedByUser
        || (sorted >= 0 && sorted < m_model->columnCount() && m_model->columnItems().at(sorted) == 0);
    if (sortShown && column == sorted)
        m_model->headerClicked(column);
    else
        m_model->sort(column, Qt::AscendingOrder);
    // From now on the mark shows on whatever column the model sorts by, until setColumns resets
    // this.
    m_sortedByUser = true;
    showSortPicture();
}

void frmFiltr::FillFilter(bool skipListed)
{
    // skipListed chooses the Update fill, otherwise Add; neither starts a new list.
    fill(skipListed ? FillMode::Update : FillMode::Add);
}

void frmFiltr::fill(FillMode mode)
{
    // The records listed in the book list now are the only source of the table's rows.
    const QVector<int> records = m_shell.bookList().listedBooks();
    if (records.isEmpty()) {
        // A new list still empties the table when nothing is listed; adding and updating leave the
        // rows as they are, and all three show the message.
        if (mode == FillMode::New)
            m_model->newList({});
        m_shell.dialogs().message(FilterTexts::NothingToAdd, FilterTexts::NothingToAddTitle,
                                  DialogService::Icon::Information);
        return;
    }
    FilterTableModel::FillResult result;
    {
        // The progress scope closes at the brace below, before the total is written.
        ProgressReporter::Scope progress(m_shell.progress(), FilterTexts::FillingCaption);
        // Hidden while it fills, so it is not redrawn row by row.
        const bool shown = !m_table->isHidden();
        m_table->hide();
        const ProgressFn step = m_shell.progress().progressFn();
        // Rows inserted or reset during the fill still pass through followRowCount, which keeps
        // m_countedRows current but leaves m_total alone; result.total then sets it outright.
        const QScopedValueRollback<bool> keep(m_keepTotal, true); // the fill sets it
        switch (mode) {
        case FillMode::New: result = m_model->newList(records, step); break;
        case FillMode::Add: result = m_model->addRecords(records, step); break;
        case FillMode::Update: result = m_model->updateList(records, step); break;
        }
        // The table is shown again only when it was shown before the fill.
        m_table->setVisible(shown);
    }
    m_total = result.total;
    m_totalPanel->setText(FilterTexts::totalText(m_total));
}

void frmFiltr::mnuNewAktual()
{
    fill(FillMode::New);
}

void frmFiltr::mnuAddAktual()
{
    fill(FillMode::Add);
}

void frmFiltr::mnuAktualControl()
{
    fill(FillMode::Update);
}

void frmFiltr::Command1()
{
    // The rows go but the total stays; m_countedRows still drops to zero, so later changes are
    // counted from the empty table.
    const QScopedValueRollback<bool> keep(m_keepTotal, true);
    m_model->clearRows();
}

QList<int> frmFiltr::selectedRows() const
{
    QList<int> rows;
    // With row selection, each selected row is listed once, by its first column.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows.append(index.row());
    // Ascending order, since the selection model lists rows in no set order and the commands rely
    // on it, taking the first row for a title or a command.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int frmFiltr::commandRow() const
{
    const QModelIndex current = m_table->currentIndex();
    // The current row counts only when it is selected: with rows 3 and 7 selected and the current
    // index on 5, the command works on 3.
    if (current.isValid() && m_table->selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

void frmFiltr::mnuHide()
{
    const QList<int> rows = selectedRows();
    if (m_model->rowCount() == 0 || rows.isEmpty())
        return;
    // The records are read before hiding, while the rows still name them.
    const QVector<int> records = m_model->recordsOf(rows);
    {
        // The hold lasts only for the hide itself.
        const QScopedValueRollback<bool> hiding(m_keepTotal, true);
        m_model->hideRows(rows);
    }
    // With no records there is nothing to restore, so no undo step is recorded.
    if (records.isEmpty())
        return;
    // Hiding changes no book, yet is a step a user may take back.
    QPointer<FilterTableModel> model = m_model;
    // The step can run after this window or its model is gone; QPointer turns the step into a
    // no-op then.
    QPointer<frmFiltr> self = this;
    m_shell.history().recordStep(booksStepLabel(QStringLiteral("Schování"), int(records.size()),
                                                      CleanFixed(m_shell.state().base.books[records.first()].title)), [model, self, records](bool undone) {
        if (!model || !self)
            return;
        const QScopedValueRollback<bool> hiding(self->m_keepTotal, true);
        // Undo brings the records back into the table, redo hides them again; both hold the total,
        // as the hide did.
        if (undone)
            model->restoreRows(records, true);
        else
            model->hideRecords(records);
    });
}

void frmFiltr::mnuDelete()
{
    // A read-only base takes no edit, even from the shortcut.
    if (m_model->rowCount() == 0 || m_shell.state().base.isReadOnly())
        return;
    AppState &state = m_shell.state();
    const QList<int> rows = selectedRows();
    // Lent books among them are never deleted unasked: one question names them.
    QVector<int> records;
    // Each selected row's record is read so the loan check can name the lent ones.
    for (int row : rows)
        records.append(m_model->recordAt(row));
    const QString lent = LoanMessages::deleteQuestion(m_shell.loans(), records);
    // The question comes whenever a book is lent, and also for all deletions when NoQuery is 1.
    if (!lent.isEmpty() || state.options.NoQuery == 1) {
        const DialogService::Answer answer = m_shell.dialogs().message(
            lent.isEmpty() ? QStringLiteral("Opravdu si přejete smazat vybrané knihy?") : lent,
            QStringLiteral("Smazat"), lent.isEmpty() ? DialogService::Icon::Error : DialogService::Icon::Question,
            DialogService::Buttons::YesNo);
        if (answer != DialogService::Answer::Yes)
            return;
    }
    if (rows.isEmpty())
        return;
    // Undone, the books come back into the table as well as into the lists.
    QPointer<FilterTableModel> model = m_model;
    // Shared between the change and the undo step: the change fills it, and an undo reads the same
    // vector afterwards.
    const auto marked = std::make_shared<QVector<int>>();
    const auto restore = [model, marked](bool undone) {
        if (model && undone)
            model->restoreRows(*marked, false);
    };
    // Rows kept from another base only leave the table; they mark nothing.
    const bool deleted = m_shell.history().changeRecords(
        QString(),
        [this, &rows, marked](RecordChange &change, BaseState &base) {
            // Each doomed book is kept in the change before deleteBooks removes it, so the history
            // holds what it needs to bring it back.
            const QVector<int> doomed = m_model->recordsOf(rows);
            for (int record : doomed)
                change.keepBook(base, record);
            const QString title = doomed.isEmpty() ? QString() : CleanFixed(base.books[doomed.first()].title);
            *marked = m_model->deleteBooks(rows);
            change.setLabel(booksStepLabel(QStringLiteral("Smazání"), int(marked->size()), title));
        },
        -1, restore);
    // When the history reports no deletion, the lists and book window are left as they are.
    if (!deleted)
        return;
    BookListOperations &list = m_shell.bookList();
    // The author index is rebuilt before the book list, then the book window shows the current
    // book again.
    list.MakeAuthorIndex();
    list.FillBookList();
    m_shell.bookWindow().ShowBook();
}

void frmFiltr::mnuShowMemo()
{
    const int record = m_model->recordAt(commandRow());
    // A negative record means there is nothing to show.
    if (record < 0)
        return;
    m_shell.dialogs().message(CleanFixed(m_shell.state().base.books[record].note),
                              QStringLiteral("Popis knihy (Poznámka)"), DialogService::Icon::Information);
}

void frmFiltr::mnuShowAutor()
{
    WriterWindowOperations &writerWindow = m_shell.writerWindow();
    const int writers = writerWindow.writerCount();
    const int row = commandRow();
    if (row < 0) {
        // Without a row, the message comes only when the base has no writers; with writers there,
        // nothing happens.
        if (writers == 0)
            m_shell.dialogs().message(QStringLiteral("V databázi nejsou žádní autoři..."),
                                      QStringLiteral("Nelze vyhledat"), DialogService::Icon::Information);
        return;
    }
    // A row kept from another base names no author of this one.
    const int record = m_model->recordAt(row);
    if (record < 0)
        return;
    writerWindow.showOrOfferWriter(CleanFixed(m_shell.state().base.books[record].author));
}

void frmFiltr::mnuSelectAll()
{
    m_table->selectAll();
}

void frmFiltr::mnuInvert()
{
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // One selection from the first to the last cell; toggling by rows flips each one, so rows 0
    // and 2 of four selected become rows 1 and 3.
    const QItemSelection all(m_model->index(0, 0), m_model->index(rows - 1, columns - 1));
    m_table->selectionModel()->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void frmFiltr::quickSearch(const QString &text)
{
    const int row = m_model->findRowStartingWith(text);
    // No match leaves the selection and scroll position as they were.
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    // ClearAndSelect replaces the selection, so only the found row stays selected.
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                          | QItemSelectionModel::Rows);
    // In the middle of the view, with the rows around it in sight.
    m_table->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void frmFiltr::cmdExport()
{
    // The export wizard opens only when the table has rows.
    if (m_model->rowCount() == 0) {
        m_shell.dialogs().message(FilterTexts::NothingToExport, FilterTexts::NothingToAddTitle);
        return;
    }
    m_shell.frame().showExportWizard();
}

QString frmFiltr::statusText(int panel) const
{
    if (panel == 3)
        return m_selectedPanel->text();
    // Any number other than 1 or 3 gives the hidden-count panel: 2, or 7, alike.
    return panel == 1 ? m_totalPanel->text() : m_hiddenPanel->text();
}

void frmFiltr::showChangedBooks(const RecordsChanged &change)
{
    // Only changes meant to show again, and naming at least one book, reach the table.
    if (!change.showsAgain() || change.books.isEmpty())
        return;
    // The table lists no deleted book.
    if (change.liveChanged)
        m_model->dropDeadRows();
    m_model->showRecordsAgain();
}

void frmFiltr::followRowCount()
{
    const int rows = m_model->rowCount();
    // Example: a total of 120 with rows going from 50 to 47 gives a change of -3 and a total of
    // 117.
    const int change = rows - m_countedRows;
    // Updated before the early return, so a held change is not counted again later.
    m_countedRows = rows;
    // Nothing is counted before the first fill.
    if (m_keepTotal || change == 0 || m_totalPanel->text().isEmpty())
        return;
    // Clamped at zero, so rows lost beyond the total never show a negative count.
    m_total = std::max(0, m_total + change);
    m_totalPanel->setText(FilterTexts::totalText(m_total));
}

void frmFiltr::showSelectedCount()
{
    const int selected = int(m_table->selectionModel()->selectedRows().size());
    // With no selected row the panel is left empty.
    m_selectedPanel->setText(selected > 0 ? QStringLiteral("Vybráno: %1").arg(NumberText(selected)) : QString());
}

void frmFiltr::refreshHiddenPanel()
{
    const QString text = FilterTexts::hiddenText(m_model->hiddenCount());
    // Written only when the text differs, so each tick does not redo an unchanged label.
    if (m_hiddenPanel->text() != text)
        m_hiddenPanel->setText(text);
}

void frmFiltr::mnuTisk()
{
    // This window parents the preview.
    TablePrinting::preview(m_shell, FilterPrinting::shownList(m_shell, *m_table, *m_model), this);
}

void frmFiltr::mnuUlozitPdf()
{
    // Built once, so the proposed name and the saved rows come from the same table.
    const PrintedTable table = FilterPrinting::shownList(m_shell, *m_table, *m_model);
    TablePrinting::savePdf(m_shell, table, FilterPrinting::proposedPdfName(table));
}
