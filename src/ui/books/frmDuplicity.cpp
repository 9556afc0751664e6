/*
 * Lists the groups of books that DuplicateGroups::find returns. Each group is a parent row with
 * one child row per book, and each child row carries its record index. The groups are rebuilt when
 * the window is shown and on every announced change of records while it is visible; after typing,
 * the rebuild waits for a pause. Choosing a book row enables two resolutions. Each first asks
 * about lent books, then rewrites the group's records as one history step through changeRecords.
 */
#include "ui/books/frmDuplicity.h"

#include "core/import/DuplicateGroups.h"
#include "core/import/DuplicateResolution.h"
#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/loans/LoanMessages.h"
#include "core/storage/AppState.h"
#include "core/storage/CzechPlural.h"
#include "core/storage/FixedText.h"
#include "core/storage/RecordChange.h"
#include "core/storage/RecordsChanged.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/Shell.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <numeric>

namespace {

// The items a person tells two copies of one book apart by, in their columns.
const int Columns[] = {Item::Title,     Item::Author, Item::Publisher, Item::Year,
                       Item::Isbn,      Item::Part,   Item::Copies,    Item::ShelfMark};

// Book rows keep their record index under this role; group rows carry none.
constexpr int RecordRole = Qt::UserRole;
// Rebuilds caused by typing wait this long after the last change.
constexpr int TypingPauseMilliseconds = 400;

// The three Czech forms of "skupina" that CzechPlural::counted picks from by count.
const CzechPlural::Forms Groups{QStringLiteral("skupina"), QStringLiteral("skupiny"), QStringLiteral("skupin")};

} // namespace

frmDuplicity::frmDuplicity(Shell &shell, QWidget *parent) : QWidget(parent, Qt::Window), m_shell(shell)
{
    setObjectName(QStringLiteral("frmDuplicity"));
    setWindowTitle(QStringLiteral("Duplicity"));
    resize(900, 500);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSouhrn"));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvSkupiny"));
    QStringList headers;
    // The headers follow the Columns order, so column i shows the item Columns[i].
    for (int item : Columns)
        headers.append(itemName(item));
    m_tree->setHeaderLabels(headers);
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Only the first two columns get set widths; the others keep their defaults.
    m_tree->setColumnWidth(0, 240);
    m_tree->setColumnWidth(1, 160);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &frmDuplicity::followChoice);

    m_keep = new QPushButton(QStringLiteral("&Ponechat tuto"), this);
    m_keep->setObjectName(QStringLiteral("cmdPonechat"));
    m_keep->setToolTip(QStringLiteral("Ponechá vybranou knihu a ostatní knihy skupiny smaže"));
    connect(m_keep, &QPushButton::clicked, this, &frmDuplicity::cmdPonechat);
    m_copies = new QPushButton(QStringLiteral("&Jsou to výtisky"), this);
    m_copies->setObjectName(QStringLiteral("cmdVytisky"));
    m_copies->setToolTip(
        QStringLiteral("Ponechá vybranou knihu, přičte jí výtisky ostatních knih skupiny a ty smaže"));
    connect(m_copies, &QPushButton::clicked, this, &frmDuplicity::cmdVytisky);
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_keep);
    buttons->addWidget(m_copies);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    m_refreshSoon = new QTimer(this);
    m_refreshSoon->setSingleShot(true);
    m_refreshSoon->setInterval(TypingPauseMilliseconds);
    connect(m_refreshSoon, &QTimer::timeout, this, &frmDuplicity::refresh);
    connect(&m_shell.history(), &EditHistory::recordsChanged, this, &frmDuplicity::recordsChanged);
    // Both buttons start disabled, since no book is chosen yet.
    followChoice();
}

void frmDuplicity::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Groups are built on every show, because a hidden window ignores changes of records.
    refresh();
}

void frmDuplicity::recordsChanged(const RecordsChanged &change)
{
    if (!isVisible())
        return;
    // Typing changes a record at every key: the groups follow once it pauses.
    if (change.cause == RecordsChanged::Cause::Edit)
        m_refreshSoon->start();
    else
        refresh();
}

void frmDuplicity::refresh()
{
    const BaseState &base = m_shell.state().base;
    // Any pending delayed rebuild is dropped, since this rebuild covers it.
    m_refreshSoon->stop();
    // The book chosen before stays chosen where it still has a group.
    int group = -1;
    // The choice is read before the tree is cleared, so it can be found again among the new rows.
    const int chosen = chosenBook(&group);
    // A closed base gives no groups.
    m_groups = base.isOpen ? DuplicateGroups::find(base.books) : QVector<QVector<int>>();

    m_tree->clear();
    QTreeWidgetItem *again = nullptr;
    QList<QTreeWidgetItem *> rows;
    rows.reserve(m_groups.size());
    for (const QVector<int> &books : m_groups) {
        const QString first = CleanFixed(base.books[books.first()].title);
        auto *groupRow = new QTreeWidgetItem(
            {QStringLiteral("%1 (%2)").arg(first, CzechPlural::counted(books.size(), CzechPlural::Book))});
        // Group rows are enabled but not selectable, so only a book row can be chosen.
        groupRow->setFlags(Qt::ItemIsEnabled);
        groupRow->setFirstColumnSpanned(true);
        for (int record : books) {
            QStringList texts;
            for (int item : Columns)
                texts.append(itemText(base.books[record], item));
            auto *bookRow = new QTreeWidgetItem(groupRow, texts);
            bookRow->setData(0, RecordRole, record);
            if (record == chosen)
                again = bookRow;
        }
        rows.append(groupRow);
    }
    m_tree->addTopLevelItems(rows);
    // Spanning is set again once the rows are in the tree, where Qt applies it.
    for (QTreeWidgetItem *row : rows)
        row->setFirstColumnSpanned(true);
    m_tree->expandAll();
    // When the chosen book is in no group any more, nothing is chosen, and followChoice turns the
    // buttons off.
    if (again)
        m_tree->setCurrentItem(again);

    // Counts the books in all groups; groups of 2 and 3 give 5.
    const int books = std::accumulate(m_groups.cbegin(), m_groups.cend(), 0,
                                      [](int sum, const QVector<int> &g) { return sum + int(g.size()); });
    m_summary->setText(m_groups.isEmpty()
                           ? QStringLiteral("V databázi nejsou žádné duplicity.")
                           : QStringLiteral("Stejné knihy: %1, celkem %2. Vyberte knihu, která zůstane.")
                                 .arg(CzechPlural::counted(m_groups.size(), Groups),
                                      CzechPlural::counted(books, CzechPlural::Book)));
    followChoice();
}

int frmDuplicity::chosenBook(int *group) const
{
    *group = -1;
    const QTreeWidgetItem *row = m_tree->currentItem();
    // Only a selected book row counts; group rows have no parent.
    if (!row || !row->parent() || !row->isSelected())
        return -1;
    *group = m_tree->indexOfTopLevelItem(row->parent());
    // A group index outside m_groups gives no choice.
    if (*group < 0 || *group >= m_groups.size())
        return -1;
    return row->data(0, RecordRole).toInt();
}

void frmDuplicity::followChoice()
{
    int group = -1;
    const bool chosen = chosenBook(&group) >= 0;
    // Both buttons need a chosen book and a base that is not read-only.
    const bool writable = !m_shell.state().base.isReadOnly();
    m_keep->setEnabled(chosen && writable);
    m_copies->setEnabled(chosen && writable);
}

void frmDuplicity::cmdPonechat()
{
    resolve(Resolution::KeepOne);
}

void frmDuplicity::cmdVytisky()
{
    resolve(Resolution::JoinAsCopies);
}

void frmDuplicity::resolve(Resolution resolution)
{
    // Groups not yet found anew after typing may be out of date: the user
    // chooses again from the groups as they are.
    if (m_refreshSoon->isActive()) {
        // This click only rebuilds; the user clicks again on the fresh groups.
        refresh();
        return;
    }
    int group = -1;
    const int kept = chosenBook(&group);
    if (kept < 0 || m_shell.state().base.isReadOnly())
        return;
    const QVector<int> books = m_groups.at(group);
    QVector<int> others = books;
    others.removeAll(kept);
    // A lent book is never deleted unasked.
    const QString lent = LoanMessages::deleteQuestion(m_shell.loans(), others);
    if (!lent.isEmpty()
        && m_shell.dialogs().message(lent, QStringLiteral("Smazat"), DialogService::Icon::Question,
                                     DialogService::Buttons::YesNo)
               != DialogService::Answer::Yes)
        return;

    const QString title = CleanFixed(m_shell.state().base.books[kept].title);
    // Keeping one is labelled as deleting the others; joining is labelled by the kept book's
    // title.
    const QString label = resolution == Resolution::KeepOne
                              ? booksStepLabel(QStringLiteral("Smazání"), int(others.size()), title)
                              : QStringLiteral("Výtisky knihy „%1“").arg(title);
    // Written straight into the records: the book list, the filter centre
    // and this window show the step from its announcement.
    m_shell.history().changeRecords(
        label,
        [&books, kept, resolution](RecordChange &change, BaseState &base) {
            // keepBook is called for every book of the group, the kept one included, before
            // DuplicateResolution rewrites them.
            for (int record : books)
                change.keepBook(base, record);
            if (resolution == Resolution::KeepOne)
                DuplicateResolution::keepOnly(base.books, books, kept);
            else
                DuplicateResolution::joinAsCopies(base.books, books, kept);
        },
        -1, {}, RecordsChanged::Cause::Fill);
}
