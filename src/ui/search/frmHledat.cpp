#include "ui/search/frmHledat.h"

#include "core/search/BookSearch.h"
#include "core/storage/AppState.h"
#include "ui/search/ItemPictures.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/Shell.h"

#include <QGroupBox>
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

} // namespace

frmHledat::frmHledat(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmHledat"));
    iconLabel()->setObjectName(QStringLiteral("Image16"));

    auto *textFrame = new QGroupBox(QStringLiteral("Hledaný text"), content());
    m_text = new QLineEdit(textFrame);
    m_text->setObjectName(QStringLiteral("txtText"));
    m_text->setToolTip(QStringLiteral("Zde napište hledaný text"));
    auto *textLayout = new QVBoxLayout(textFrame);
    textLayout->addWidget(m_text);

    auto *areaFrame = new QGroupBox(QStringLiteral("Kde hledat?"), content());
    m_areas = new QTreeWidget(areaFrame);
    m_areas->setObjectName(QStringLiteral("lstKdeHledat"));
    m_areas->setToolTip(QStringLiteral("Zde zaškrtněte oblasti, které se mají prohledávat"));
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

    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(textFrame);
    layout->addWidget(areaFrame, 1);
    layout->addWidget(m_search, 0, Qt::AlignRight);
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

void frmHledat::setSearchAreas(const QVector<SearchArea> &areas)
{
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

void frmHledat::SearchBookList()
{
    const BookSearch search(m_text->text(), checkedAreas());
    m_text->setText(search.loweredText());

    // The rows that do not match are removed where they stand: a row that
    // stays keeps its selection, and the book window the book it shows. The
    // selector shows a caption only: the list is not refilled by it.
    const BaseState &base = m_shell.state().base;
    m_shell.bookList().narrowBookList(SearchResultsCaption, [&](int record) {
        return base.books.isValidIndex(record) && search.matches(base.books[record]);
    });
}
