/*
 * Narrows the shell's book list in place to the books whose ticked items (titles and authors when
 * none is ticked) contain the typed text. Each edit restarts a single-shot timer whose timeout
 * runs searchAsTyped. The search button and Enter run SearchBookList, and the whole-list button
 * lists every book again before searching. Each search stores the list it leaves in m_lastResult,
 * and listIsOurs compares the current list with it to decide whether m_scope, the books a typed
 * search runs inside, still holds or must be taken from the list as it stands. showScope tells the
 * user when that scope is smaller than the set of live books.
 */
#include "ui/search/frmHledat.h"

#include "core/items/ItemNames.h"
#include "core/search/BookSearch.h"
#include "core/storage/AppState.h"
#include "core/storage/Records.h"
#include "ui/search/ItemPictures.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/Shell.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Vyhledávání");
    f.initialTwips = {3765, 4650};
    f.iconResource = QStringLiteral(":/icons/search.svg");
    return f;
}

constexpr int ItemRole = Qt::UserRole; // an area's tag: its item number

// Counts only the books not marked deleted; sizes are compared with this and not with the record
// count. Otherwise deleted records would make a full list look narrowed.
int liveBookCount(const BaseState &base)
{
    int count = 0;
    for (int i = 0; i < base.books.count(); ++i)
        count += isDeleted(base.books[i]) ? 0 : 1;
    return count;
}

} // namespace

frmHledat::frmHledat(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmHledat"));
    iconLabel()->setObjectName(QStringLiteral("Image16"));

    auto *textFrame = new QGroupBox(QStringLiteral("Hledaný text"), content());
    m_text = new QLineEdit(textFrame);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setToolTip(QStringLiteral("Zde napište hledaný text; seznam se zužuje už při psaní"));
    m_exact = new QCheckBox(QStringLiteral("&Přesná shoda (velká písmena a diakritika)"), textFrame);
    m_exact->setObjectName(QStringLiteral("chkPresne"));
    m_exact->setToolTip(QStringLiteral("Bez zaškrtnutí najde „babicka“ i „Babička“"));
    auto *textLayout = new QVBoxLayout(textFrame);
    textLayout->addWidget(m_text);
    textLayout->addWidget(m_exact);

    auto *areaFrame = new QGroupBox(QStringLiteral("Kde hledat?"), content());
    m_areas = new QTreeWidget(areaFrame);
    m_areas->setObjectName(QStringLiteral("lstKdeHledat"));
    m_areas->setToolTip(
        QStringLiteral("Zde zaškrtněte oblasti, které se mají prohledávat; bez zaškrtnutí se hledá "
                       "ve jménech knih a autorů"));
    m_areas->setHeaderLabels({QStringLiteral("Pole")});
    m_areas->setRootIsDecorated(false);
    m_areas->setUniformRowHeights(true);
    m_areas->header()->setSectionsClickable(false);
    auto *areaLayout = new QVBoxLayout(areaFrame);
    areaLayout->addWidget(m_areas);

    m_search = new QPushButton(QStringLiteral("&Hledat"), content());
    m_search->setObjectName(QStringLiteral("cmdHledat"));
    m_search->setToolTip(QStringLiteral("Vyhledá zadaný text"));
    m_search->setDefault(true);
    connect(m_search, &QPushButton::clicked, this, &frmHledat::SearchBookList);

    m_scopeNote = new QLabel(content());
    m_scopeNote->setObjectName(QStringLiteral("lblRozsah"));
    m_scopeNote->setWordWrap(true);
    m_wholeList = new QPushButton(QStringLiteral("Hledat v celém &seznamu"), content());
    m_wholeList->setObjectName(QStringLiteral("cmdCelySeznam"));
    m_wholeList->setToolTip(QStringLiteral("Vypíše znovu všechny knihy a hledá v nich"));
    connect(m_wholeList, &QPushButton::clicked, this, &frmHledat::searchWholeList);
    // Both stay hidden until showScope finds the search range smaller than the live books.
    m_scopeNote->hide();
    m_wholeList->hide();

    // Single-shot and restarted on every edit, so searchAsTyped runs once, TypingPauseMs after the
    // last key, instead of once per key.
    m_typingPause.setSingleShot(true);
    m_typingPause.setInterval(TypingPauseMs);
    connect(&m_typingPause, &QTimer::timeout, this, &frmHledat::searchAsTyped);
    // textEdited fires for the user's edits and not for setText. The note is refreshed at once,
    // before the delayed search runs.
    connect(m_text, &QLineEdit::textEdited, this, [this] {
        showScope();
        m_typingPause.start();
    });
    // Another way of matching or other areas: the list follows at once.
    connect(m_exact, &QCheckBox::toggled, this, [this] {
        // With no text there is nothing to match again, so toggling leaves the list as it is.
        if (!m_text->text().isEmpty())
            m_typingPause.start();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_wholeList);
    buttons->addStretch(1);
    buttons->addWidget(m_search);

    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(textFrame);
    layout->addWidget(areaFrame, 1);
    layout->addWidget(m_scopeNote);
    layout->addLayout(buttons);
}

frmHledat::~frmHledat() = default;

void frmHledat::keyPressEvent(QKeyEvent *event)
{
    // The search button is the window's default button: Enter in the text
    // box or the list presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_search->click();
        return;
    }
    ToolWindow::keyPressEvent(event);
}

void frmHledat::showEvent(QShowEvent *event)
{
    // The note is worked out again each time the window appears, from the list as it is then.
    ToolWindow::showEvent(event);
    showScope();
}

void frmHledat::setSearchAreas(const QVector<SearchArea> &areas)
{
    // clear deletes the old entries, so every tick is lost. Each new row stores its item number
    // under ItemRole for checkedAreas to read back.
    m_areas->clear();
    QList<QTreeWidgetItem *> entries;
    entries.reserve(areas.size());
    for (const SearchArea &area : areas) {
        auto *entry = new QTreeWidgetItem({area.name});
        entry->setData(0, ItemRole, area.item);
        entry->setIcon(0, ItemPictures::icon(area.item)); // one picture per item
        entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        entry->setCheckState(0, Qt::Unchecked);
        entries.append(entry);
    }
    m_areas->addTopLevelItems(entries);
}

// Walks the top-level rows in order and collects the stored item number of each checked row. The
// result is empty when nothing is checked, and narrowListedBooks then searches titles and authors.
QVector<int> frmHledat::checkedAreas() const
{
    QVector<int> items;
    for (int i = 0; i < m_areas->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *entry = m_areas->topLevelItem(i);
        if (entry->checkState(0) == Qt::Checked)
            items.append(entry->data(0, ItemRole).toInt());
    }
    return items;
}

bool frmHledat::listIsOurs()
{
    // True only after a search, and only while the shell's list equals that search's result
    // element by element and in order. Any change to the list's content or order since then makes
    // it false.
    return m_searched && m_shell.bookList().listedBooks() == m_lastResult;
}

void frmHledat::takeListedAsScope()
{
    const BaseState &base = m_shell.state().base;
    m_scope = m_shell.bookList().listedBooks();
    m_inScope.clear();
    // The lookup table is built only when the scope leaves out some live book; otherwise m_inScope
    // stays empty and any record passes. For example, with 500 records, 20 of them deleted, and
    // 120 listed: 120 < 480, so the table gets 500 flags, 120 of them true.
    if (m_scope.size() < liveBookCount(base)) {
        m_inScope.fill(false, base.books.count());
        for (int record : std::as_const(m_scope)) {
            // Record numbers outside the table are skipped instead of being written past its end.
            if (record >= 0 && record < m_inScope.size())
                m_inScope[record] = true;
        }
    }
}

void frmHledat::showScope()
{
    // Where the next search runs: the scope while the list is this window's
    // own result, otherwise the list as it stands.
    const BaseState &base = m_shell.state().base;
    const int all = liveBookCount(base);
    // When the list is not this window's own result, the next search runs on the list as it
    // stands. If listedBookCount gives no count, every live book is assumed and no note shows. For
    // example, 120 of 480 shows the note and the whole-list button.
    const int inside = listIsOurs() ? int(m_scope.size()) : m_shell.bookList().listedBookCount().value_or(all);
    const bool narrowed = inside < all;
    if (narrowed)
        m_scopeNote->setText(QStringLiteral("Hledá se ve výsledku předchozího výběru (%1 z %2 knih).")
                                 .arg(inside)
                                 .arg(all));
    m_scopeNote->setVisible(narrowed);
    m_wholeList->setVisible(narrowed);
}

void frmHledat::narrowListedBooks()
{
    QVector<int> areas = checkedAreas();
    if (areas.isEmpty())
        areas = {Item::Title, Item::Author};
    const BookSearch search(m_text->text(), areas,
                            m_exact->isChecked() ? BookSearch::Matching::Exact : BookSearch::Matching::Loose);

    // The rows that do not match are removed where they stand: a row that
    // stays keeps its selection, and the book window the book it shows. The
    // selector shows a caption only: the list is not refilled by it.
    const BaseState &base = m_shell.state().base;
    const QVector<bool> &inScope = m_inScope;
    // A record stays only if it is a valid index, lies in the scope (any record when the table is
    // empty) and matches. QVector::value gives false past the table's end.
    m_shell.bookList().narrowBookList(SearchResultsCaption, [&](int record) {
        return base.books.isValidIndex(record) && (inScope.isEmpty() || inScope.value(record))
            && search.matches(base.books[record]);
    });
    // Stored so that listIsOurs can later tell whether the list was changed after this search.
    m_lastResult = m_shell.bookList().listedBooks();
    m_searched = true;
}

void frmHledat::searchAsTyped()
{
    BookListOperations &list = m_shell.bookList();
    // If the list is not this window's result, the list as it stands becomes the scope. It is then
    // refilled with every book unless it already equals the scope, and the scope table cuts it
    // back. This is how deleting characters widens the result again.
    if (!listIsOurs())
        takeListedAsScope();
    // A shorter or another text may find books the last result left out:
    // the scope is listed again first.
    if (list.listedBooks() != m_scope)
        list.listAllBooks();
    narrowListedBooks();
    showScope();
}

void frmHledat::searchWholeList()
{
    // Stops a pending typed search, so it cannot run afterwards over this result.
    m_typingPause.stop();
    m_shell.bookList().listAllBooks();
    // Every listed book becomes the scope, leaving m_inScope empty. It also becomes the result
    // listIsOurs compares against, so with no text the note hides.
    takeListedAsScope();
    m_lastResult = m_scope;
    m_searched = true;
    if (!m_text->text().isEmpty())
        narrowListedBooks();
    showScope();
    m_text->setFocus();
}

void frmHledat::SearchBookList()
{
    // A search pressed narrows the list as it stands, an earlier result too;
    // what is typed next searches inside this result.
    m_typingPause.stop();
    // When the list is still this window's result, the earlier scope is kept for this narrowing.
    if (!listIsOurs())
        takeListedAsScope();
    narrowListedBooks();
    // The new result becomes the scope, so text typed next searches inside it and the note shows
    // the narrowed range. m_lastResult already equals the list, so listIsOurs stays true.
    takeListedAsScope();
    showScope();
}
