/*
 * Author index tool window with a search box, a rebuild button, a show-writer button and a list
 * filled through setAuthorNames and insertAuthorName. Typing selects the first name that begins
 * with the text. A double click passes the selected row to the book list's author selector. The
 * show button hands the selected name to the writer window. All of these act on the choice read by
 * selectedRow.
 */
#include "ui/books/frmAutorList.h"

#include "core/storage/AppState.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/Shell.h"
#include "ui/shell/WriterWindowOperations.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("  Vyberte si autora");
    // This first size, in twips, also becomes the minimum size in the constructor.
    f.initialTwips = {2685, 6195};
    f.hasArrange = false;
    // The user may widen it for long names; it starts at its least size.
    f.sizable = true;
    f.titleLeftAligned = true;
    f.iconResource = QStringLiteral(":/icons/authorindex.svg");
    return f;
}

int px(int twips)
{
    return ScreenMetrics::toPixels(twips);
}

} // namespace

frmAutorList::frmAutorList(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmAutorList"));
    // The window can grow beyond its first size but never shrink below it.
    setMinimumSize(px(initialSizeTwips().width()), px(initialSizeTwips().height()));
    m_search = new QLineEdit(content());
    m_search->setObjectName(QStringLiteral("txtHledat"));
    m_search->setToolTip(QStringLiteral("Zde můžete napsat prvních několik písmen autora. Ten bude vyhledán."));
    m_refresh = new QPushButton(QStringLiteral("&Obnovit"), content());
    m_refresh->setObjectName(QStringLiteral("cdmRefresh"));
    m_refresh->setToolTip(QStringLiteral("Sestavit index autorů"));
    m_show = new QPushButton(QStringLiteral("&Ukaž autora"), content());
    m_show->setObjectName(QStringLiteral("cmdShowAutor"));
    m_show->setToolTip(QStringLiteral("Ukázat autora v databázi autorů"));
    m_model = new QStringListModel(this);
    m_list = new QListView(content());
    m_list->setObjectName(QStringLiteral("lstSeznamAutoru"));
    m_list->setToolTip(QStringLiteral("Zde vidíte seznam autorů. Dvojklikem zobrazíte knihy vybraného autora"));
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setModel(m_model);

    connect(m_search, &QLineEdit::textChanged, this, &frmAutorList::findAuthor);
    // The rebuild button only asks the book list for MakeAuthorIndex; this window holds no code
    // for building the index.
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_shell.bookList().MakeAuthorIndex(); });
    connect(m_show, &QPushButton::clicked, this, &frmAutorList::cmdShowAutor);
    connect(m_list, &QListView::doubleClicked, this, &frmAutorList::listAuthorBooks);
    // The first placement happens here, once every widget exists.
    layoutContent();
}

frmAutorList::~frmAutorList() = default;

void frmAutorList::layoutContent()
{
    ToolWindow::layoutContent();
    // Layout calls that come before m_list exists are ignored.
    if (!m_list)
        return; // still being built
    // Sizes are twips turned into pixels. The two buttons split the inner width with a px(60) gap:
    // if px(60) came to 4 and the width to 200, inner is 192, each button is 94 wide, and the
    // second starts at 102.
    const int w = content()->width();
    const int margin = px(60);
    const int inner = w - 2 * margin;
    m_search->setGeometry(margin, px(60), inner, px(315));
    const int buttonWidth = (inner - px(60)) / 2;
    m_refresh->setGeometry(margin, px(435), buttonWidth, px(345));
    m_show->setGeometry(w - margin - buttonWidth, px(435), buttonWidth, px(345));
    const int listTop = px(840);
    // The list fills the rest of the height down to the bottom margin, clamped at 0 when the
    // window is too short.
    m_list->setGeometry(margin, listTop, inner, std::max(content()->height() - listTop - margin, 0));
}

void frmAutorList::setAuthorNames(const QStringList &names)
{
    m_model->setStringList(names);
}

void frmAutorList::insertAuthorName(int row, const QString &name)
{
    // A row one past the end appends the name; any other out-of-range row is ignored.
    if (row < 0 || row > m_model->rowCount())
        return;
    m_model->insertRows(row, 1);
    m_model->setData(m_model->index(row), name);
}

int frmAutorList::selectedRow() const
{
    const QModelIndex current = m_list->currentIndex();
    // A current index that is not selected counts as no choice, so the result is -1.
    if (!current.isValid() || !m_list->selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void frmAutorList::findAuthor(const QString &typed)
{
    const QStringList &names = m_model->stringList();
    for (int row = 0; row < names.size(); ++row) {
        // The names are scanned in list order, case-insensitively; when nothing matches, the
        // selection stays as it was.
        if (names.at(row).startsWith(typed, Qt::CaseInsensitive)) {
            const QModelIndex index = m_model->index(row);
            m_list->setCurrentIndex(index);
            m_list->scrollTo(index);
            return;
        }
    }
}

void frmAutorList::listAuthorBooks()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The index and the selector share one order: author k of the index is
    // entry k of the selector, entry 0 being all authors.
    m_shell.bookList().selectAuthorPosition(row + 1);
    // The window hides after listing only when the AutoClose option is 1.
    if (m_shell.state().options.AutoClose == 1)
        hide();
}

void frmAutorList::cmdShowAutor()
{
    const int row = selectedRow();
    if (m_model->rowCount() == 0 || row < 0)
        return;
    m_list->scrollTo(m_model->index(row));
    // The selected name goes to the writer window, and NoWriters::Offer tells it how to act when
    // no writer record matches.
    m_shell.writerWindow().showOrOfferWriter(m_model->stringList().at(row), WriterWindowOperations::NoWriters::Offer);
}
