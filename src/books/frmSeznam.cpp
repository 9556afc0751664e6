/*
 * Builds the book list window and runs the book commands that start from it. The toolbar actions
 * call cmdPridat, cmdSmazat and MakeAuthorIndex. The tree view sits over a RecordListModel that
 * maps each row to a record index and shows that record's cleaned title. The row helpers translate
 * between rows and record indexes through the model, so callers deal only in record indexes. A
 * click on a row makes the book window show the selected book.
 */
#include "books/frmSeznam.h"

#include "books/BookSelection.h"
#include "books/frmAutorList.h"
#include "books/frmKniha.h"
#include "shell/ProgressReporter.h"
#include "shell/RecordListModel.h"
#include "shell/Shell.h"
#include "shell/ToolWindows.h"
#include "storage/AppState.h"
#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"
#include "storage/ItemNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Databáze knih");
    f.initialTwips = {2880, 7185};
    f.closeToolTip = QStringLiteral("Zavře okno");
    f.iconResource = QStringLiteral(":/icons/booklist.svg");
    return f;
}

} // namespace

frmSeznam::frmSeznam(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmSeznam"));
    iconLabel()->setObjectName(QStringLiteral("Image15"));

    auto *label1 = new QLabel(QStringLiteral("Autor:"), content());
    label1->setObjectName(QStringLiteral("Label1"));
    m_selector = new QComboBox(content());
    m_selector->setObjectName(QStringLiteral("cmbSeznamAutoru"));
    m_selector->setEditable(true);
    m_selector->setInsertPolicy(QComboBox::NoInsert);
    auto *browse = new QToolButton(content());
    browse->setObjectName(QStringLiteral("cmdListuj"));
    browse->setText(QStringLiteral(".."));
    browse->setToolTip(QStringLiteral("Otevře okno se seznamem autorů, kde můžete pohodlně nalistovat vybraného autora"));
    auto *label2 = new QLabel(QStringLiteral("Seznam knih"), content());
    label2->setObjectName(QStringLiteral("Label2"));
    m_multiAdd = new QCheckBox(QStringLiteral("Vícenásobné vkládání"), content());
    m_multiAdd->setObjectName(QStringLiteral("chkMultiAdd"));

    m_tools = new QToolBar(content());
    m_tools->setObjectName(QStringLiteral("toolKniha"));
    m_tools->setIconSize({16, 16});
    m_tools->addAction(QIcon(QStringLiteral(":/icons/new.svg")), QStringLiteral("Nová kniha"), this,
                       &frmSeznam::cmdPridat);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/delete.svg")), QStringLiteral("Odstranit knihu"), this,
                       &frmSeznam::cmdSmazat);
    m_tools->addAction(QIcon(QStringLiteral(":/icons/authorindex.svg")), QStringLiteral("Sestavit index autorů"),
                       this, &frmSeznam::MakeAuthorIndex);

    // The lambda reads the record from the base each time the model calls it, not when the model
    // is created.
    m_model = new RecordListModel(
        [this](int record) { return CleanFixed(m_shell.state().base.books[record].title); },
        QStringLiteral("Titul"), this);
    m_list = new QTreeView(content());
    m_list->setObjectName(QStringLiteral("lstSeznam"));
    m_list->setToolTip(QStringLiteral("Zde vidíte výpis všech nalezených knih odpovídajících výše uvedenému autoru"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);

    m_status = new QStatusBar(content());
    m_status->setObjectName(QStringLiteral("sBar"));
    m_status->setSizeGripEnabled(false);
    m_changedPanel = new QLabel(m_status);
    m_changedPanel->setObjectName(QStringLiteral("sBarPanel1"));
    m_countPanel = new QLabel(m_status);
    m_countPanel->setObjectName(QStringLiteral("sBarPanel2"));
    m_status->addWidget(m_changedPanel, 1);
    m_status->addWidget(m_countPanel, 1);

    auto *selectorRow = new QHBoxLayout;
    selectorRow->addWidget(m_selector, 1);
    selectorRow->addWidget(browse);
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(3);
    layout->addWidget(label1);
    layout->addLayout(selectorRow);
    layout->addWidget(label2);
    layout->addWidget(m_multiAdd);
    layout->addWidget(m_tools);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_status);

    // Only a mouse click reaches this connection. A current row set by the keyboard or by
    // setCurrentIndex does not update the book window here.
    connect(m_list, &QTreeView::clicked, this, [this] { m_shell.windows().kniha()->ShowBook(); });
}

frmSeznam::~frmSeznam() = default;

void frmSeznam::FillBookList()
{
    AppState &state = m_shell.state();
    // Entry 0 means all authors only while it is selected and the editable text still equals it.
    // Text typed over it filters the list by that text instead.
    const bool all = m_selector->currentIndex() == 0 && m_selector->currentText() == m_selector->itemText(0);
    setRows(booksForSelector(state.base, all, m_selector->currentText()));
    selectFirstRow();
}

void frmSeznam::cmdPridat()
{
    AppState &state = m_shell.state();
    if (!state.base.isOpen)
        return;
    // The title and part are written into the spare record first. commitSpare then stores it and
    // returns its index, and that index is used to add and select the row.
    BookRecord &book = state.base.books.spare();
    SetFixed(book.title, u"Nový záznam");
    SetFixed(book.part, u"0101");
    const int record = state.base.books.commitSpare();
    addRow(record);
    selectRecord(record);
    state.BaseModified = true;
    m_shell.windows().kniha()->ShowBook();
}

void frmSeznam::cmdSmazat()
{
    AppState &state = m_shell.state();
    const int record = selectedRecord();
    // Deleting needs both EditingEnabled, which ShowBook sets only after showing a valid record,
    // and a selected row.
    if (!state.EditingEnabled || record < 0)
        return;
    // MakeAuthorIndex skips books for which isDeleted holds, so an author whose only book this was
    // drops out. It also resets the selector to entry 0, so FillBookList then lists all books and
    // selects the first one.
    markDeleted(state.base.books[record]);
    MakeAuthorIndex();
    FillBookList();
    // When no row is left, ShowBook finds no valid record and leaves EditingEnabled false.
    m_shell.windows().kniha()->ShowBook();
    state.BaseModified = true;
}

void frmSeznam::MakeAuthorIndex()
{
    AppState &state = m_shell.state();
    state.IndexBuilding = true;
    ProgressReporter::Scope progress(m_shell.progress(), QStringLiteral("Vytvářím index autorů..."));
    QComboBox *bookAuthors = m_shell.windows().kniha()->authorBox();
    QListWidget *index = m_shell.windows().autorList()->authorList();
    m_selector->clear();
    bookAuthors->clear();
    index->clear();

    QStringList authors;
    QSet<QByteArray> seen;
    // The all-authors entry is put into the seen set first, cleaned and lower-cased like the
    // authors, so an author spelled like it in any case is not listed a second time.
    seen.insert(Cp1250::toLower(CleanFixedBytes(Cp1250::encode(AllAuthorsEntry))));
    const int n = state.base.books.upperBound();
    for (int i = 0; i < n; ++i) {
        // n - 1 is the divisor, so progress is reported only from two records up. For n = 5 the
        // values run 0, 25, 50, 75, 100.
        if (n >= 2)
            m_shell.progress().setValue(i * 100.0 / (n - 1));
        const BookRecord &book = state.base.books[i];
        const QByteArray author = CleanFixedBytes(book.author);
        if (author.isEmpty() || isDeleted(book))
            continue;
        // Comparing lower-cased bytes makes "Capek" and "CAPEK" one entry, spelled as in the first
        // book that holds it.
        if (!seen.contains(Cp1250::toLower(author))) {
            seen.insert(Cp1250::toLower(author));
            authors.append(Cp1250::decode(author));
        }
    }
    // The list is sorted once, after duplicates are gone. The same sorted list fills all three
    // widgets, and only the selector gets the all-authors entry, at position 0.
    std::sort(authors.begin(), authors.end(), czechLess);
    m_selector->addItem(AllAuthorsEntry);
    m_selector->addItems(authors);
    bookAuthors->addItems(authors);
    index->addItems(authors);
    m_selector->setCurrentIndex(0);
    state.IndexBuilding = false;
}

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
    // A record without a row, such as one the author filter left out, gives a negative row. Then
    // the selection stays as it was.
    const int row = m_model->rowOfRecord(record);
    if (row < 0)
        return false;
    m_list->setCurrentIndex(m_model->index(row));
    m_list->scrollTo(m_model->index(row));
    return true;
}

int frmSeznam::selectedRecord() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? m_model->recordAt(current.row()) : -1;
}

void frmSeznam::setStatusTexts(const QString &changed, const QString &count)
{
    // Each panel is written only when its text differs, so a refresh that repeats the same texts
    // leaves the labels untouched.
    if (m_changedPanel->text() != changed)
        m_changedPanel->setText(changed);
    if (m_countPanel->text() != count)
        m_countPanel->setText(count);
}

QString frmSeznam::statusText(int panel) const
{
    // Panel 1 is the changed panel. Any other number gives the count panel.
    return panel == 1 ? m_changedPanel->text() : m_countPanel->text();
}
