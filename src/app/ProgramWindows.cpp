/*
 * Builds the program's tool windows and wires them together, and implements the operation sets the
 * shell hands to the rest of the program. The constructor first registers this object with the
 * shell as all four operation sets. It then gives the window frame a factory for each tool window
 * and a footprint for six of them, so the frame can make a window when toolWindow asks for it.
 * Signals from the base opener reach the windows made here: the book, filter and loans windows,
 * the statistics and duplicate windows, and the overdue check all react when a base is opened. The
 * wizards and dialogs are held in guarded pointers. The destructor deletes them after the frame
 * has discarded its tool windows, and only then withdraws the factories and the operations.
 */
#include "app/ProgramWindows.h"

#include "core/books/AuthorIndex.h"
#include "core/books/BookWindowLayout.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/search/FilterTableModel.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/books/frmAutorList.h"
#include "ui/books/frmDuplicity.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmObrazek.h"
#include "ui/books/frmSeznam.h"
#include "ui/export/frmExport.h"
#include "ui/import/frmImport.h"
#include "ui/loans/frmVypujcky.h"
#include "ui/lookup/frmZdroje.h"
#include "ui/schema/frmNew.h"
#include "ui/schema/frmVlastnosti.h"
#include "ui/search/frmFiltr.h"
#include "ui/search/frmHledat.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/stats/frmStatistika.h"
#include "ui/writers/frmAutor.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <numeric>

namespace {

// Returns the record numbers 0 to count-1 in order. For example, a count of 3 gives {0, 1, 2}, and
// a count of 0 gives an empty list.
QVector<int> allRecords(int count)
{
    QVector<int> records(count);
    std::iota(records.begin(), records.end(), 0);
    return records;
}

} // namespace

// The shell gets this object as all four of its operation sets before any factory exists. From
// then on, showOverdueAtDayStart runs on every baseOpened signal.
ProgramWindows::ProgramWindows(Shell &shell) : m_shell(shell)
{
    m_shell.setOperations(this, this, this, this);
    registerFactories();
    connect(&m_shell.opener(), &BaseOpener::baseOpened, this, &ProgramWindows::showOverdueAtDayStart);
}

// Today's ISO date is stored before the deferred call, so a second base opened the same day finds
// the stored day equal and returns early. Nothing is stored when the option is off or no loan is
// overdue, so a later opening on that day can still show them.
void ProgramWindows::showOverdueAtDayStart()
{
    SettingsStore &settings = m_shell.settings();
    const QDate today = LoanClock::today();
    const QString day = today.toString(Qt::ISODate);
    if (!settings.flag(SettingsStore::Key::OverdueAtDayStart) || settings.text(SettingsStore::Key::OverdueShownDay) == day
        || m_shell.loans().overdueLoans(today).isEmpty())
        return;
    settings.setText(SettingsStore::Key::OverdueShownDay, day);
    // After the opening has placed and shown its windows.
    QTimer::singleShot(0, this, [this] {
        // The base may have been closed before the zero-delay timer fires. In that case the loans
        // window is neither asked for nor toggled.
        if (!m_shell.state().base.isOpen)
            return;
        vypujcky()->showOverdueLoans();
        m_shell.windows().setToggle(ToolWindows::Loans, true);
    });
}

ProgramWindows::~ProgramWindows()
{
    // The windows reach each other through this object: they go first.
    m_shell.windows().discardAll();
    // QPointer::data() is null once a window has been destroyed, for example by delete-on-close,
    // and deleting a null pointer does nothing.
    delete m_wizard.data();
    delete m_properties.data();
    delete m_statistics.data();
    delete m_duplicates.data();
    // The registered factory lambdas capture this, so they are replaced by empty ones. The shell's
    // operation pointers are cleared last.
    for (int which = 0; which < ToolWindows::Count; ++which)
        m_shell.windows().setFactory(which, {});
    m_shell.setOperations(nullptr, nullptr, nullptr, nullptr);
}

// Each factory captures this, and the opener too where the window follows base openings. Those
// connections use the new window as receiver, so Qt drops them when the window is destroyed. The
// AuthorIndex slot gets a factory here but no footprint.
void ProgramWindows::registerFactories()
{
    ToolWindows &frame = m_shell.windows();
    BaseOpener *opener = &m_shell.opener();
    frame.setFactory(ToolWindows::BookList, [this](QWidget *parent) { return new frmSeznam(m_shell, parent); });
    frame.setFactory(ToolWindows::Book, [this, opener](QWidget *parent) {
        auto *book = new frmKniha(m_shell, parent);
        // Each time the book window reports new item lists, shareItemLists passes them on to the
        // search window, the filter window and the export wizard.
        connect(book, &frmKniha::itemListsChanged, this, [this, book] { shareItemLists(*book); });
        // Another base replaces the records: the note editor's book is gone.
        connect(opener, &BaseOpener::baseOpened, book, &frmKniha::baseReplaced);
        // The loans are read after the first book was shown.
        connect(opener, &BaseOpener::baseOpened, book, &frmKniha::showLoan);
        return book;
    });
    frame.setFactory(ToolWindows::Writer, [this](QWidget *parent) { return new frmAutor(m_shell, parent); });
    frame.setFactory(ToolWindows::Search, [this](QWidget *parent) { return new frmHledat(m_shell, parent); });
    frame.setFactory(ToolWindows::Filter, [this, opener](QWidget *parent) {
        auto *filter = new frmFiltr(m_shell, parent);
        // Every base opened replaces the records the rows point into.
        connect(opener, &BaseOpener::opening, filter, &frmFiltr::baseOpening);
        connect(opener, &BaseOpener::baseOpened, filter, &frmFiltr::baseReplaced);
        return filter;
    });
    frame.setFactory(ToolWindows::AuthorIndex,
                     [this](QWidget *parent) { return new frmAutorList(m_shell, parent); });
    frame.setFactory(ToolWindows::Loans, [this, opener](QWidget *parent) {
        auto *loans = new frmVypujcky(m_shell, parent);
        // The loans are read with every base opened; the old one's dialogs go first.
        connect(opener, &BaseOpener::opening, loans, &frmVypujcky::baseClosing);
        connect(opener, &BaseOpener::baseOpened, loans, &frmVypujcky::refresh);
        return loans;
    });

    // The room each window asks for when the frame tiles the screen.
    frame.setFootprint(ToolWindows::BookList, {{frmSeznam::WidthTwips, 7185},
                                               {frmSeznam::WidthTwips, frmSeznam::MinHeightTwips}});
    // Going by the minimum constants used in the second pair, each footprint holds the size a
    // window asks for first and the least it accepts second. The book and search windows ask for
    // one fixed size, the same in both pairs.
    frame.setFootprint(ToolWindows::Book, {{BookWindowLayout::MinimumWidth, BookWindowLayout::InitialHeight},
                                           {BookWindowLayout::MinimumWidth, BookWindowLayout::InitialHeight}});
    frame.setFootprint(ToolWindows::Writer, {{frmAutor::WidthTwips, 7275}, {frmAutor::WidthTwips, frmAutor::MinHeightTwips}});
    frame.setFootprint(ToolWindows::Search, {{3765, 4650}, {3765, 4650}});
    frame.setFootprint(ToolWindows::Filter, {{7365, 6135}, {frmFiltr::MinSideTwips, frmFiltr::MinSideTwips}});
    // The loans window is placed never narrower than its columns need: where
    // the screen has no room it covers least of the others instead.
    frame.setFootprint(ToolWindows::Loans, {{frmVypujcky::WidthTwips, frmVypujcky::HeightTwips},
                                            {frmVypujcky::WidthTwips, frmVypujcky::MinHeightTwips}});
}

// The static_cast relies on each ToolWindows slot's factory making the matching form class. An
// accessor and a factory must therefore use the same slot.
template <typename W>
W *ProgramWindows::toolWindow(int which)
{
    return static_cast<W *>(m_shell.windows().window(which));
}

frmSeznam *ProgramWindows::seznam() { return toolWindow<frmSeznam>(ToolWindows::BookList); }
frmKniha *ProgramWindows::kniha() { return toolWindow<frmKniha>(ToolWindows::Book); }
frmAutor *ProgramWindows::autor() { return toolWindow<frmAutor>(ToolWindows::Writer); }
frmHledat *ProgramWindows::hledat() { return toolWindow<frmHledat>(ToolWindows::Search); }
frmFiltr *ProgramWindows::filtr() { return toolWindow<frmFiltr>(ToolWindows::Filter); }
frmAutorList *ProgramWindows::autorList() { return toolWindow<frmAutorList>(ToolWindows::AuthorIndex); }
frmVypujcky *ProgramWindows::vypujcky() { return toolWindow<frmVypujcky>(ToolWindows::Loans); }

// Returns null once the wizard has closed, because it is deleted on close and the QPointer clears
// itself.
frmNew *ProgramWindows::newBaseWizard() const
{
    return m_wizard;
}

// Returns null once the properties window has closed, for the same delete-on-close reason as the
// wizard.
frmVlastnosti *ProgramWindows::baseProperties() const
{
    return m_properties;
}

frmStatistika *ProgramWindows::statistics() const
{
    return m_statistics;
}

// Asks the frame whether a window is already made, without making it. The callers below use this
// to skip windows that are absent or being discarded.
bool ProgramWindows::exists(int which) const
{
    return m_shell.windows().exists(which);
}

// The wizard is made once and kept, with the filter window as its parent, so the QPointer clears
// if the filter window goes. Asking for it can create the filter and book windows. Its first
// export items come from the book window, and shareItemLists updates them afterwards.
frmExport *ProgramWindows::exportWizard()
{
    if (!m_export) {
        // It reads the filter table's rows and goes with the filter centre.
        frmFiltr *filter = filtr();
        m_export = new frmExport(m_shell, *filter->model(), filter);
        m_export->setAvailableItems(kniha()->itemLists().exportItems);
    }
    return m_export;
}

// --- opening a base ------------------------------------------------------------

bool ProgramWindows::ReadBaseFiles(const std::function<bool()> &readRecordFiles)
{
    // Both lists are emptied before the files are read, so no row refers to the records being
    // replaced. If reading fails, the book list is shown again with no rows and false is returned.
    // On success, record numbers 0 to count-1 of each table go to the book list and the writer
    // window.
    frmSeznam *books = seznam();
    frmAutor *writers = autor();
    // The list is hidden while it is filled so it is not redrawn per row.
    books->list()->hide();
    books->clearRows();
    writers->setWriterRows({});
    if (!readRecordFiles()) {
        books->list()->show();
        return false;
    }
    const BaseState &base = m_shell.state().base;
    books->setRows(allRecords(base.books.count()));
    books->list()->show();
    writers->setWriterRows(allRecords(base.writers.count()));
    // This runs only after both windows have their rows, because it selects their first entries.
    showFirstRecords();
    return true;
}

// Selects the first book list row and the first writer, then shows the writer and finally the
// book.
void ProgramWindows::showFirstRecords()
{
    seznam()->selectFirstRow();
    frmAutor *writers = autor();
    writers->selectFirstWriter();
    writers->ShowWriter();
    kniha()->ShowBook();
}

void ProgramWindows::ApplyVisibleItems()
{
    // The book window lays itself out; shareItemLists follows from its signal.
    kniha()->ApplyVisibleItems();
}

void ProgramWindows::shareItemLists(const frmKniha &book)
{
    const VisibleItemLists &lists = book.itemLists();
    hledat()->setSearchAreas(lists.searchAreas);
    filtr()->setColumns(lists.filterColumns);
    // The export wizard exists only after exportWizard has made it. Until then it takes the items
    // when it is created.
    if (m_export)
        m_export->setAvailableItems(lists.exportItems);
}

void ProgramWindows::showDropLists()
{
    // Skipped while there is no book window, so this call never creates one.
    if (exists(ToolWindows::Book))
        kniha()->ShowDropLists();
}

// IndexBuilding stays true through the build and the all-authors selection that follows. The list
// from AuthorIndex::build holds the authors of non-deleted books, one per name ignoring letter
// case, sorted. The same list goes to the book list, the book window and the author index window.
void ProgramWindows::MakeAuthorIndex()
{
    AppState &state = m_shell.state();
    state.IndexBuilding = true;
    {
        ProgressReporter::Scope progress(m_shell.progress(), QStringLiteral("Vytvářím index autorů..."));
        const QStringList names = AuthorIndex::build(state.base, m_shell.progress().progressFn());
        seznam()->setAuthorNames(names);
        kniha()->setAuthorNames(names);
        autorList()->setAuthorNames(names);
    }
    // This runs after the inner block, so the progress scope has already ended.
    seznam()->selectAllAuthorsWhileBuilding();
    state.IndexBuilding = false;
}

// --- the book window -------------------------------------------------------------

void ProgramWindows::ShowBook()
{
    kniha()->ShowBook();
}

void ProgramWindows::startTypingTitle()
{
    // The frame's Book toggle is switched on before the title entry starts.
    m_shell.windows().setToggle(ToolWindows::Book, true);
    kniha()->startTypingTitle();
}

void ProgramWindows::followBookList()
{
    kniha()->followBookList();
}

BookWindowOperations::TypedBookTexts ProgramWindows::typedBookTexts()
{
    const frmKniha *book = kniha();
    // Returns the texts currently in the book window's author, genre and language boxes, in that
    // order.
    return {book->authorBox()->currentText(), book->genreBox()->currentText(), book->languageBox()->currentText()};
}

void ProgramWindows::showPicture(const QImage &picture, const QString &title)
{
    // The viewer belongs to the book window, so this can create the book window. Raising the
    // viewer brings one that is already open to the front with the new picture.
    frmObrazek *viewer = kniha()->pictureViewer();
    viewer->setPicture(picture);
    viewer->setWindowTitle(title);
    viewer->show();
    viewer->raise();
}

// --- the book list -----------------------------------------------------------------

int ProgramWindows::selectedBook()
{
    return seznam()->selectedRecord();
}

void ProgramWindows::revealSelectedBook()
{
    frmSeznam *list = seznam();
    const int row = list->selectedRow();
    // A negative row means nothing is selected, and then the list is not scrolled.
    if (row >= 0)
        list->list()->scrollTo(list->list()->model()->index(row, 0));
}

QVector<int> ProgramWindows::listedBooks()
{
    return seznam()->listedRecords();
}

QStringList ProgramWindows::listedTitles()
{
    return seznam()->listedTitles();
}

std::optional<int> ProgramWindows::listedBookCount()
{
    // std::nullopt means there is no book list, which differs from a list with zero rows. The list
    // is not created just to answer.
    if (!exists(ToolWindows::BookList))
        return std::nullopt;
    return seznam()->rowCount();
}

void ProgramWindows::setBookListStatus(const QString &changed, const QString &count)
{
    // Status texts go only to a book list that already exists.
    if (exists(ToolWindows::BookList))
        seznam()->setStatusTexts(changed, count);
}

void ProgramWindows::selectListedRow(int row)
{
    seznam()->selectRowShown(row);
}

void ProgramWindows::appendBooks(const QVector<int> &records)
{
    seznam()->appendRows(records);
}

void ProgramWindows::FillBookList()
{
    seznam()->FillBookList();
}

void ProgramWindows::listAllBooks()
{
    // Every book is listed by selecting all authors in the book list.
    seznam()->listAllAuthors();
}

void ProgramWindows::selectAuthorPosition(int position)
{
    seznam()->selectAuthorPosition(position);
}

QStringList ProgramWindows::authorIndexEntries()
{
    return seznam()->authorEntries();
}

void ProgramWindows::narrowBookList(const QString &caption, const std::function<bool(int record)> &keep)
{
    seznam()->narrowTo(caption, keep);
}

void ProgramWindows::showIsbnEntry()
{
    seznam()->cmdNovaZIsbn();
}

void ProgramWindows::showBookTitle(int record, const QString &title)
{
    seznam()->setRecordText(record, title);
}

void ProgramWindows::placeBook(int record)
{
    // While the windows are discarded no list is made anew for this.
    if (exists(ToolWindows::BookList))
        seznam()->placeRecord(record);
}

void ProgramWindows::addAuthorName(const QString &name)
{
    if (!exists(ToolWindows::BookList))
        return;
    // The book list decides where the name goes. A negative place means it was not inserted, and
    // then the other windows are left alone. Windows not yet made are skipped.
    const int place = seznam()->addAuthorName(name);
    if (place < 0)
        return;
    if (exists(ToolWindows::Book))
        kniha()->insertAuthorName(place, name);
    if (exists(ToolWindows::AuthorIndex))
        autorList()->insertAuthorName(place, name);
}

void ProgramWindows::showAuthorIndex(int leftTwips, int topTwips)
{
    frmAutorList *index = autorList();
    // The position is applied in twips before keepOnScreen corrects it.
    index->moveTwips(leftTwips, topTwips);
    // Beside a book list at the screen's edge it would stand off the screen.
    index->keepOnScreen();
    index->show();
    index->raise();
}

// --- writers, the filter centre and the base's own windows --------------------

int ProgramWindows::writerCount()
{
    return autor()->writerRowCount();
}

bool ProgramWindows::showOrOfferWriter(const QString &author, NoWriters whenEmpty)
{
    return autor()->showOrOfferWriter(author, whenEmpty);
}

void ProgramWindows::dropDeletedFromFilter()
{
    // Only an existing filter window's model drops its dead rows; no filter window is made for
    // this.
    if (exists(ToolWindows::Filter))
        filtr()->model()->dropDeadRows();
}

void ProgramWindows::showExportWizard()
{
    exportWizard()->showWizard();
}

void ProgramWindows::showImportWizard()
{
    // Nothing happens without an open base.
    if (!m_shell.state().base.isOpen)
        return;
    // Made afresh each time, so every import starts from its first page.
    if (!m_import || m_import->isHidden()) {
        // A hidden wizard is deleted before its replacement is made. While one is visible, the
        // same wizard is only raised.
        delete m_import.data();
        m_import = new frmImport(m_shell, m_shell.windows().mainBar());
        m_import->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_import->show();
    m_import->raise();
    m_import->activateWindow();
}

void ProgramWindows::showNewBaseWizard()
{
    // Made afresh when it is opened, raised when it is open already.
    if (!m_wizard || m_wizard->isHidden()) {
        // Unlike import, the new-base wizard needs no open base.
        delete m_wizard.data();
        m_wizard = new frmNew(m_shell, m_shell.windows().mainBar());
        m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}

void ProgramWindows::showBaseProperties()
{
    if (!m_shell.state().base.isOpen)
        return;
    // The window is centred on the primary screen's available area only when it is made anew.
    // Without a primary screen it keeps its default position.
    if (!m_properties || m_properties->isHidden()) {
        delete m_properties.data();
        m_properties = new frmVlastnosti(m_shell, m_shell.windows().mainBar());
        m_properties->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_properties->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_properties->move(frame.topLeft());
        }
    }
    m_properties->show();
    m_properties->raise();
    m_properties->activateWindow();
}

void ProgramWindows::showLookupSources(QWidget *parent)
{
    // Each call makes a new editor that is deleted on close. No pointer to it is kept.
    auto *editor = new frmZdroje(m_shell, parent);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->open();
}

void ProgramWindows::showStatistics()
{
    if (!m_shell.state().base.isOpen)
        return;
    // The statistics window is made once and kept, with no delete-on-close. The frame places it
    // the first time it is shown.
    if (!m_statistics) {
        m_statistics = new frmStatistika(m_shell, m_shell.windows().mainBar());
        m_shell.windows().placeOnFirstShow(m_statistics);
        // Another base, or the same one read again, is counted at once.
        connect(&m_shell.opener(), &BaseOpener::baseOpened, m_statistics.data(), [this] {
            if (m_statistics->isVisible())
                m_statistics->refresh();
        });
    }
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

frmDuplicity *ProgramWindows::duplicates() const
{
    return m_duplicates;
}

void ProgramWindows::showDuplicates()
{
    if (!m_shell.state().base.isOpen)
        return;
    // Made once and kept like the statistics window, but no first-show placement is asked of the
    // frame.
    if (!m_duplicates) {
        m_duplicates = new frmDuplicity(m_shell, m_shell.windows().mainBar());
        // Another base, or the same one read again, is searched at once.
        connect(&m_shell.opener(), &BaseOpener::baseOpened, m_duplicates.data(), [this] {
            if (m_duplicates->isVisible())
                m_duplicates->refresh();
        });
    }
    m_duplicates->show();
    m_duplicates->raise();
    m_duplicates->activateWindow();
}

// --- loans -----------------------------------------------------------------------

void ProgramWindows::lendOrReturnBook(int record)
{
    // Can create the loans window if it does not exist yet.
    vypujcky()->lendOrReturn(record);
}

void ProgramWindows::loansChanged()
{
    // Only windows already made are refreshed: the loans list and the loan shown with the book.
    if (exists(ToolWindows::Loans))
        vypujcky()->refresh();
    if (exists(ToolWindows::Book))
        kniha()->showLoan();
}

bool ProgramWindows::showBookRecord(int record)
{
    frmSeznam *list = seznam();
    // indexOf scans the listed records linearly. If the record is missing, the list is widened to
    // all authors and searched a second time.
    int row = list->listedRecords().indexOf(record);
    if (row < 0) {
        // Narrowed to an author or a search without it: every book again.
        list->listAllAuthors();
        row = list->listedRecords().indexOf(record);
    }
    // A record still not listed returns false, leaving the book window and the toggle unchanged.
    if (row < 0)
        return false;
    list->selectRowShown(row);
    m_shell.windows().setToggle(ToolWindows::Book, true);
    kniha()->ShowBook();
    return true;
}
