#include "ui/books/frmSeznam.h"

#include "core/books/AuthorIndex.h"
#include "core/books/BookListModel.h"
#include "core/books/BookSelection.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoanMessages.h"
#include "core/lookup/Isbn.h"
#include "core/storage/AppState.h"
#include "core/storage/RecordChange.h"
#include "core/storage/RecordsChanged.h"
#include "ui/books/BookLookupPanel.h"
#include "ui/books/frmDoplnitIsbn.h"
#include "ui/books/frmDoplnitObalky.h"
#include "ui/books/frmNovaZIsbn.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/BookWindowOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStringListModel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Databáze knih");
    f.initialTwips = {2880, 7185};
    // The user may widen it for long titles.
    f.sizable = true;
    f.closeToolTip = QStringLiteral("Zavře okno");
    f.iconResource = QStringLiteral(":/icons/booklist.svg");
    return f;
}

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

} // namespace

frmSeznam::frmSeznam(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmSeznam"));
    setMinimumSize(px(WidthTwips), px(MinHeightTwips));
    iconLabel()->setObjectName(QStringLiteral("Image15"));

    m_authorLabel = new QLabel(QStringLiteral("Autor:"), content());
    m_authorLabel->setObjectName(QStringLiteral("Label1"));
    m_selector = new QComboBox(content());
    m_selector->setObjectName(QStringLiteral("cmbSeznamAutoru"));
    m_selector->setEditable(true);
    m_selector->setInsertPolicy(QComboBox::NoInsert);
    // A typed text stays as typed: no completion may change what is matched.
    m_selector->setCompleter(nullptr);
    m_selectorModel = new QStringListModel(this);
    m_selector->setModel(m_selectorModel);
    m_browse = new QToolButton(content());
    m_browse->setObjectName(QStringLiteral("cmdListuj"));
    m_browse->setText(QStringLiteral(".."));
    m_browse->setToolTip(
        QStringLiteral("Otevře okno se seznamem autorů, kde můžete pohodlně nalistovat vybraného autora"));
    m_listLabel = new QLabel(QStringLiteral("Seznam knih"), content());
    m_listLabel->setObjectName(QStringLiteral("Label2"));
    m_multiAdd = new QCheckBox(QStringLiteral("&Vícenásobné vkládání"), content());
    m_multiAdd->setObjectName(QStringLiteral("chkMultiAdd"));

    m_tools = new QToolBar(content());
    m_tools->setObjectName(QStringLiteral("toolKniha"));
    m_tools->setIconSize({16, 16});
    m_tools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nová kniha"), this,
                       &frmSeznam::addBookToType);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/delete.svg")), QStringLiteral("Odstranit knihu"), this,
                       &frmSeznam::cmdSmazat);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/authorindex.svg")), QStringLiteral("Sestavit index autorů"),
                       this, &frmSeznam::MakeAuthorIndex);
    QAction *fromIsbn = m_tools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nová kniha z ISBN"),
                                           this, &frmSeznam::cmdNovaZIsbn);
    fromIsbn->setObjectName(QStringLiteral("actNovaZIsbn"));
    fromIsbn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    fromIsbn->setShortcutContext(Qt::WindowShortcut);

    m_model = new BookListModel(m_shell.state().base, this);
    m_list = new QTreeView(content());
    m_list->setObjectName(QStringLiteral("lstSeznam"));
    m_list->setToolTip(
        QStringLiteral("Zde vidíte výpis všech nalezených knih odpovídajících výše uvedenému autoru"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    m_list->header()->setStretchLastSection(true);
    m_list->viewport()->installEventFilter(this);

    m_status = new QStatusBar(content());
    m_status->setObjectName(QStringLiteral("sBar"));
    m_status->setSizeGripEnabled(false);
    m_changedPanel = new QLabel(m_status);
    m_changedPanel->setObjectName(QStringLiteral("sBarPanel1"));
    m_countPanel = new QLabel(m_status);
    m_countPanel->setObjectName(QStringLiteral("sBarPanel2"));
    m_status->addWidget(m_changedPanel, 1);
    m_status->addWidget(m_countPanel, 1);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("mnuMenu"));
    m_menu->addAction(QStringLiteral("&Přidat knihu"), this, &frmSeznam::addBookToType);
    // The scanner's way in, beside the plain one (also Ctrl+I and "»").
    m_menu->addAction(QStringLiteral("&Nová kniha z ISBN…"), this, &frmSeznam::cmdNovaZIsbn)
        ->setObjectName(QStringLiteral("mnuNovaZIsbn"));
    m_deleteAction = m_menu->addAction(QStringLiteral("&Smazat knihu"), this, &frmSeznam::cmdSmazat);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Sestavit &index autorů"), this, &frmSeznam::MakeAuthorIndex);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("&Doplnit knihy z ISBN"), this, &frmSeznam::cmdDoplnitZIsbn)
        ->setObjectName(QStringLiteral("actDoplnitZIsbn"));
    m_menu->addAction(QStringLiteral("Doplnit &obálky…"), this, [this] {
        if (!m_shell.state().base.isOpen || m_shell.state().base.isReadOnly())
            return;
        auto *covers = findChild<frmDoplnitObalky *>();
        (covers ? covers : new frmDoplnitObalky(m_shell, this))->start();
    })->setObjectName(QStringLiteral("actDoplnitObalky"));

    connect(m_selector, &QComboBox::currentIndexChanged, this, &frmSeznam::onSelectorIndexChanged);
    connect(m_selector, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_authorLabel->setText(QStringLiteral("Autor:"));
    });
    connect(m_selector, &QComboBox::activated, this, &frmSeznam::onSelectorActivated);
    connect(m_browse, &QToolButton::clicked, this, &frmSeznam::cmdListuj);
    // The book window follows every change of the list's selection, however
    // it comes about: a click of either button, a drag, the keys, a refill,
    // a search or a deletion.
    QItemSelectionModel *selection = m_list->selectionModel();
    connect(selection, &QItemSelectionModel::selectionChanged, this, &frmSeznam::followSelection);
    connect(selection, &QItemSelectionModel::currentChanged, this, &frmSeznam::followSelection);
    connect(m_model, &QAbstractItemModel::modelReset, this, &frmSeznam::followSelection);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &frmSeznam::followSelection);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &frmSeznam::followSelection);
    // A click on a book that could not be shown (say, its cover was no
    // picture) tries again.
    connect(m_list, &QTreeView::clicked, this, [this] {
        if (!m_shell.state().EditingEnabled)
            showBook();
    });
    connect(&m_shell.history(), &EditHistory::recordsChanged, this, &frmSeznam::showChangedBooks);

    layoutContent();
}

frmSeznam::~frmSeznam()
{
    // Nothing is shown any more while the list goes.
    m_list->selectionModel()->disconnect(this);
    m_model->disconnect(this);
}

void frmSeznam::showBook()
{
    m_shell.bookWindow().ShowBook();
}

void frmSeznam::followSelection()
{
    m_shell.bookWindow().followBookList();
}

void frmSeznam::layoutContent()
{
    ToolWindow::layoutContent();
    if (!m_status)
        return; // still being built
    // Rows in twips from the window's top; the content starts below the strip.
    const int top = px(TitleHeightTwips);
    const auto y = [top](int twips) { return px(twips) - top; };
    const int w = content()->width();
    const int margin = px(60);
    const int inner = w - 2 * margin;
    m_authorLabel->setGeometry(margin, y(360), inner, px(255));
    const int browseWidth = px(375);
    m_selector->setGeometry(margin, y(615), inner - browseWidth - px(30), px(315));
    m_browse->setGeometry(w - margin - browseWidth, y(615), browseWidth, px(315));
    const int toolsWidth = std::min(m_tools->sizeHint().width(), inner / 2);
    m_listLabel->setGeometry(margin, y(1005), inner - toolsWidth, px(285));
    m_tools->setGeometry(w - margin - toolsWidth, y(975), toolsWidth, px(345));
    m_multiAdd->setGeometry(margin, y(1365), inner, px(285));
    const int listTop = px(ListMarginTwips - 360);
    const int listHeight = std::max(height() - px(ListMarginTwips), 0);
    m_list->setGeometry(margin, listTop - top, inner, listHeight);
    const int statusTop = listTop + listHeight + px(30);
    m_status->setGeometry(0, statusTop - top, w, std::max(height() - statusTop - 1, px(300)));
}

void frmSeznam::resizeEvent(QResizeEvent *event)
{
    // At least 3000 twips wide (as it starts) and 2500 high.
    const int width = std::max(event->size().width(), px(WidthTwips));
    const int height = std::max(event->size().height(), px(MinHeightTwips));
    if (event->size().width() != width || event->size().height() != height) {
        resize(width, height);
        return;
    }
    ToolWindow::resizeEvent(event);
}

bool frmSeznam::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_deleteAction->setEnabled(selectedRow() >= 0);
        if (mouse->button() == Qt::RightButton)
            m_menu->popup(mouse->globalPosition().toPoint());
        return false;
    }
    return ToolWindow::eventFilter(watched, event);
}

// --- the author selector -------------------------------------------------------

void frmSeznam::onSelectorIndexChanged(int index)
{
    if (index < 0)
        return;
    // A user's pick goes on to the activation at once; whatever comes later
    // is a new pick.
    m_pickHandled = true;
    QTimer::singleShot(0, this, [this] { m_pickHandled = false; });
    reactToSelector();
}

void frmSeznam::onSelectorActivated(int)
{
    // A pick of the entry already selected changes nothing by itself, yet
    // refills the list as any pick does.
    if (!m_pickHandled)
        reactToSelector();
    m_pickHandled = false;
}

void frmSeznam::reactToSelector()
{
    if (m_shell.state().IndexBuilding)
        return;
    FillBookList();
    showBook();
}

void frmSeznam::selectAuthorPosition(int position)
{
    if (position < 0 || position >= m_selector->count())
        return;
    if (m_selector->currentIndex() == position && m_selector->currentText() == m_selector->itemText(position)) {
        reactToSelector();
        return;
    }
    m_selector->setCurrentIndex(position);
    m_pickHandled = false;
}

void frmSeznam::setSelectorText(const QString &text)
{
    const bool building = m_shell.state().IndexBuilding;
    m_shell.state().IndexBuilding = true; // a caption is no pick
    m_selector->setCurrentIndex(-1);
    m_selector->setEditText(text);
    m_shell.state().IndexBuilding = building;
    m_pickHandled = false;
}

// --- the operations ------------------------------------------------------------

void frmSeznam::FillBookList()
{
    const AppState &state = m_shell.state();
    const bool all = m_selector->currentIndex() == 0 && m_selector->currentText() == m_selector->itemText(0);
    setRows(booksForSelector(state.base, all, m_selector->currentText()));
    selectFirstRow();
}

void frmSeznam::cmdPridat()
{
    AppState &state = m_shell.state();
    // Without an open, writable base nothing added could ever be saved.
    if (!state.base.isOpen || state.base.isReadOnly())
        return;
    const int record = state.base.books.upperBound();
    // Undone, the new book is marked deleted: no index shifts.
    m_shell.history().changeRecords(QStringLiteral("Přidání knihy"), [this](RecordChange &, BaseState &base) {
        BookRecord &book = base.books.spare();
        SetFixed(book.title, u"Nový záznam");
        SetFixed(book.part, u"0101");
        if (m_multiAdd->isChecked()) {
            const BookWindowOperations::TypedBookTexts typed = m_shell.bookWindow().typedBookTexts();
            SetFixed(book.author, typed.author);
            SetFixed(book.genre, typed.genre);
            SetFixed(book.language, typed.language);
        }
        // The spare becomes the record before its row lists it, so the row
        // can read its title.
        base.books.commitSpare();
    });
    addRow(record);
    selectRecord(record);
    showBook();
}

void frmSeznam::addBookToType()
{
    const int before = m_shell.state().base.books.upperBound();
    cmdPridat();
    if (m_shell.state().base.books.upperBound() > before)
        m_shell.bookWindow().startTypingTitle();
}

void frmSeznam::cmdNovaZIsbn()
{
    if (!m_isbnEntry) {
        frmNovaZIsbn::Operations operations;
        operations.addBook = [this] {
            if (!m_shell.state().base.isOpen || m_shell.state().base.isReadOnly())
                return false;
            cmdPridat();
            return true;
        };
        // The book just added is the one selected and shown.
        operations.fillShownBook = [this](const FoundBook &found) {
            BookLookupPanel::fillBook(m_shell, selectedRecord(), found, BookFill::Mode::All);
        };
        operations.addBookAwaitingFilling = [this](const QString &isbn) { return addBookAwaitingFilling(isbn); };
        m_isbnEntry = new frmNovaZIsbn(m_shell, std::move(operations), this);
        m_shell.windows().placeOnFirstShow(m_isbnEntry);
    }
    m_isbnEntry->open();
}

bool frmSeznam::addBookAwaitingFilling(const QString &isbn)
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen)
        return false;
    const int record = state.base.books.upperBound();
    m_shell.history().changeRecords(QStringLiteral("Přidání knihy s ISBN %1").arg(isbn),
                                    [&isbn](RecordChange &, BaseState &base) {
                                        BookRecord &book = base.books.spare();
                                        // No title: the book is known by its ISBN alone until it is filled.
                                        SetFixed(book.title, u"");
                                        SetFixed(book.part, u"0101");
                                        SetFixed(book.isbn, Isbn::forStorage(isbn));
                                        base.books.commitSpare();
                                    });
    addRow(record);
    selectRecord(record);
    showBook();
    return true;
}

void frmSeznam::cmdDoplnitZIsbn()
{
    if (!m_shell.state().base.isOpen || m_shell.state().base.isReadOnly())
        return;
    if (!m_isbnFill) {
        m_isbnFill = new frmDoplnitIsbn(m_shell, this);
        m_shell.windows().placeOnFirstShow(m_isbnFill);
    }
    m_isbnFill->start();
}

void frmSeznam::cmdSmazat()
{
    AppState &state = m_shell.state();
    if (!state.EditingEnabled)
        return;
    const int row = selectedRow();
    const int record = m_model->recordAt(row);
    // A book is shown, yet the list may have lost its selection meanwhile
    // (a search narrowed it): then there is nothing to delete.
    if (!state.base.books.isValidIndex(record))
        return;
    // A lent book is never deleted unasked; its question replaces the usual one.
    const QString lent = LoanMessages::deleteQuestion(m_shell.loans(), {record});
    if (!lent.isEmpty() || state.options.NoQuery == 1) {
        const DialogService::Answer answer = m_shell.dialogs().message(
            lent.isEmpty() ? QStringLiteral("Opravdu si přejete smazat vybranou knihu?") : lent,
            QStringLiteral("Smazat"), DialogService::Icon::Question, DialogService::Buttons::YesNo);
        if (answer != DialogService::Answer::Yes)
            return;
    }
    const QString label = booksStepLabel(QStringLiteral("Smazání"), 1, CleanFixed(state.base.books[record].title));
    m_shell.history().changeBook(record, label, [](BookRecord &book) { markDeleted(book); });
    m_model->removeRecordRow(row);
    // The filter table lists no deleted book.
    m_shell.frame().dropDeletedFromFilter();
    MakeAuthorIndex();
    FillBookList();
    showBook();
}

void frmSeznam::showChangedBooks(const RecordsChanged &change)
{
    if (!change.showsAgain() || change.books.isEmpty())
        return;
    const BaseState &base = m_shell.state().base;
    BookListOperations &list = m_shell.bookList();
    if (change.liveChanged) {
        // Books deleted or brought back: the lists are made anew, as after a delete.
        MakeAuthorIndex();
        FillBookList();
    } else if (change.titlesChanged) {
        // One row moves and an author may join the lists; nothing is refilled.
        for (int record : change.books) {
            setRecordText(record, CleanFixed(base.books[record].title));
            placeRecord(record);
            list.addAuthorName(CleanFixed(base.books[record].author));
        }
    }
    const auto live = std::find_if(change.books.begin(), change.books.end(), [&base](int record) {
        return base.books.isValidIndex(record) && !isDeleted(base.books[record]);
    });
    // The book the step changed is shown, also where the list had left it out.
    if (live != change.books.end() && !selectRecord(*live)) {
        listAllAuthors();
        selectRecord(*live);
    }
    // Selecting the book shown already shows nothing anew by itself.
    showBook();
}

void frmSeznam::MakeAuthorIndex()
{
    m_shell.bookList().MakeAuthorIndex();
}

void frmSeznam::setAuthorNames(const QStringList &names)
{
    QStringList entries;
    entries.reserve(names.size() + 1);
    entries.append(AllAuthorsEntry);
    entries.append(names);
    m_selectorModel->setStringList(entries);
}

void frmSeznam::selectAllAuthorsWhileBuilding()
{
    // Still building: the selection does not refill the list, which keeps
    // its rows until the next fill.
    m_selector->setCurrentIndex(0);
    m_pickHandled = false;
}

QStringList frmSeznam::authorEntries() const
{
    return m_selectorModel->stringList();
}

void frmSeznam::listAllAuthors()
{
    m_selector->setCurrentIndex(0);
    FillBookList();
}

void frmSeznam::cmdListuj()
{
    const QPoint button = m_browse->mapTo(this, QPoint(0, 0));
    m_shell.bookList().showAuthorIndex(leftTwips() + ScreenMetrics::toTwips(button.x()) + 500,
                                       topTwips() + ScreenMetrics::toTwips(button.y()) - 100);
}

// --- rows --------------------------------------------------------------------------

void frmSeznam::setRows(const QVector<int> &records)
{
    m_model->setRecords(records);
}

void frmSeznam::clearRows()
{
    m_model->clear();
}

int frmSeznam::addRow(int record)
{
    return m_model->insertRecord(record);
}

int frmSeznam::rowCount() const
{
    return m_model->count();
}

bool frmSeznam::selectFirstRow()
{
    if (m_model->count() == 0)
        return false;
    m_list->setCurrentIndex(m_model->index(0));
    return true;
}

bool frmSeznam::selectRecord(int record)
{
    const int row = m_model->rowOfRecord(record);
    if (row < 0)
        return false;
    const QModelIndex index = m_model->index(row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
    return true;
}

int frmSeznam::selectedRow() const
{
    // One row at most is selected. It is the selected row also while a press
    // of the mouse has moved the current row but not yet the selection.
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int frmSeznam::selectedRecord() const
{
    return m_model->recordAt(selectedRow());
}

void frmSeznam::setRecordText(int record, const QString &text)
{
    const int selected = selectedRow();
    m_model->setText(m_model->recordAt(selected) == record ? selected : m_model->rowOfRecord(record), text);
}

void frmSeznam::placeRecord(int record)
{
    const int row = m_model->moveToSortedPlace(m_model->rowOfRecord(record));
    if (row >= 0)
        m_list->scrollTo(m_model->index(row));
}

int frmSeznam::addAuthorName(const QString &name)
{
    QStringList entries = m_selectorModel->stringList();
    if (entries.isEmpty())
        return -1; // no index built: the next build lists the name
    const int place = AuthorIndex::placeOf(entries.mid(1), name);
    if (place < 0)
        return -1;
    AppState &state = m_shell.state();
    // The selector keeps what it shows: a moved position is no pick.
    const bool building = state.IndexBuilding;
    state.IndexBuilding = true;
    const QString shown = m_selector->currentText();
    const int current = m_selector->currentIndex();
    m_selectorModel->insertRows(place + 1, 1);
    m_selectorModel->setData(m_selectorModel->index(place + 1), name);
    if (current < 0)
        m_selector->setEditText(shown);
    m_pickHandled = false;
    state.IndexBuilding = building;
    return place;
}

QVector<int> frmSeznam::listedRecords() const
{
    QVector<int> records;
    records.reserve(m_model->count());
    for (int row = 0; row < m_model->count(); ++row)
        records.append(m_model->recordAt(row));
    return records;
}

QStringList frmSeznam::listedTitles() const
{
    QStringList titles;
    titles.reserve(m_model->count());
    for (int row = 0; row < m_model->count(); ++row)
        titles.append(m_model->textAt(row));
    return titles;
}

void frmSeznam::narrowTo(const QString &caption, const std::function<bool(int record)> &keep)
{
    setSelectorText(caption);
    // The selector shows what the list was narrowed by (a publisher, a
    // genre), not an author, until an author is picked again.
    m_authorLabel->setText(QStringLiteral("Výběr:"));
    // Hidden while it is narrowed, so it is not redrawn row by row.
    const bool shown = !m_list->isHidden();
    m_list->hide();
    m_model->keepRecords(keep);
    m_list->setVisible(shown);
}

void frmSeznam::selectRowShown(int row)
{
    const QModelIndex index = m_list->model()->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void frmSeznam::appendRows(const QVector<int> &records)
{
    m_list->hide();
    for (int record : records)
        addRow(record);
    m_list->show();
}

void frmSeznam::setStatusTexts(const QString &changed, const QString &count)
{
    if (m_changedPanel->text() != changed)
        m_changedPanel->setText(changed);
    if (m_countPanel->text() != count)
        m_countPanel->setText(count);
}

QString frmSeznam::statusText(int panel) const
{
    return panel == 1 ? m_changedPanel->text() : m_countPanel->text();
}
