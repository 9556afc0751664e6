/*
 * A tool window that lists the books one ISBN lookup found and hands back the one chosen.
 * showSearching empties it and blocks picking while the search runs. showResult adds a row for
 * each entry of result.books in order, so a row's index is also its index into m_books, and the
 * purpose sets the pick button's text and which extra buttons show. A pick emits picked after the
 * window is hidden; any other close emits dismissed. The cover button emits coverRequested and
 * stays disabled until showCoverState or showResult enables it again.
 */
#include "ui/books/frmIsbnVysledky.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmIsbnVysledky::frmIsbnVysledky(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmIsbnVysledky"));
    setWindowTitle(QStringLiteral("Výsledky hledání podle ISBN"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblHledani"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstVysledky"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels({QStringLiteral("Zdroj"), QStringLiteral("Jméno knihy"), QStringLiteral("Jméno autora"),
                             QStringLiteral("Rok"), QStringLiteral("Vydavatelství")});
    m_list->header()->setStretchLastSection(true);
    m_messages = new QLabel(this);
    m_messages->setObjectName(QStringLiteral("lblChyby"));
    m_messages->setWordWrap(true);
    m_messages->setTextFormat(Qt::PlainText);
    m_pick = new QPushButton(this);
    m_pick->setObjectName(QStringLiteral("cmdDoplnit"));
    m_pick->setDefault(true);
    m_overwrite = new QPushButton(QStringLiteral("&Přepsat vše…"), this);
    m_overwrite->setObjectName(QStringLiteral("cmdPrepsat"));
    m_cancel = new QPushButton(QStringLiteral("&Zavřít"), this);
    m_cancel->setObjectName(QStringLiteral("cmdZavrit"));
    m_coverButton = new QPushButton(QStringLiteral("&Obálka ze sítě"), this);
    m_coverButton->setObjectName(QStringLiteral("cmdObalka"));
    m_coverButton->setToolTip(QStringLiteral("Stáhne přední obálku knihy podle ISBN ze služby Open Library"));
    m_coverState = new QLabel(this);
    m_coverState->setObjectName(QStringLiteral("lblObalka"));
    m_coverState->setTextFormat(Qt::PlainText);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_coverButton);
    buttons->addWidget(m_coverState);
    buttons->addStretch(1);
    buttons->addWidget(m_pick);
    buttons->addWidget(m_overwrite);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_messages);
    layout->addLayout(buttons);
    resize(640, 300);

    // The pick button fills only the empty items; the overwrite button passes true so that every
    // item is replaced.
    connect(m_pick, &QPushButton::clicked, this, [this] { pick(false); });
    connect(m_overwrite, &QPushButton::clicked, this, [this] { pick(true); });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // The button is disabled at once, so a second click cannot ask again while a cover is being
    // fetched.
    connect(m_coverButton, &QPushButton::clicked, this, [this] {
        m_coverButton->setEnabled(false);
        m_coverState->setText(QStringLiteral("Stahuji obálku…"));
        Q_EMIT coverRequested();
    });
    // Activating a row, with a double click or Enter in the list, picks it like the default
    // button.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { pick(false); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, &frmIsbnVysledky::updateButtons);
}

frmIsbnVysledky::~frmIsbnVysledky() = default;

void frmIsbnVysledky::showSearching(const QString &isbn)
{
    // The old answer is dropped before the search starts, so nothing from it can be picked while
    // m_searching is set.
    m_books.clear();
    m_list->clear();
    m_messages->clear();
    m_searching = true;
    m_caption->setText(QStringLiteral("Hledám ISBN %1…").arg(isbn));
    // While searching, the close button is labelled as a cancel; closing still goes through
    // closeEvent and emits dismissed.
    m_cancel->setText(QStringLiteral("&Zrušit"));
    m_coverState->clear();
    m_coverButton->setVisible(false);
    updateButtons();
}

void frmIsbnVysledky::showResult(const LookupResult &result, Purpose purpose)
{
    m_searching = false;
    m_books = result.books;
    m_list->clear();
    for (const FoundBook &book : std::as_const(m_books)) {
        auto *row = new QTreeWidgetItem(m_list);
        row->setText(0, book.source);
        row->setText(1, book.item(Item::Title));
        row->setText(2, book.item(Item::Author));
        row->setText(3, book.item(Item::Year));
        row->setText(4, book.item(Item::Publisher));
    }
    // Making the first row current triggers updateButtons through currentItemChanged, which
    // enables picking.
    if (!m_books.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    m_caption->setText(m_books.isEmpty() ? QStringLiteral("ISBN %1: kniha nebyla nalezena.").arg(result.isbn)
                                         : QStringLiteral("ISBN %1: nalezeno %2.").arg(result.isbn).arg(m_books.size()));
    m_messages->setText(result.errors.join(u'\n'));
    // The failure line is hidden when every source answered.
    m_messages->setVisible(!result.errors.isEmpty());
    const bool adding = purpose == Purpose::AddNew;
    m_pick->setText(adding ? QStringLiteral("&Přidat knihu") : QStringLiteral("&Doplnit prázdné"));
    m_overwrite->setVisible(!adding);
    // Overwrite and the cover button only make sense when filling the shown book, and the cover
    // also needs at least one book found.
    m_coverButton->setVisible(!adding && !m_books.isEmpty());
    m_coverButton->setEnabled(true);
    m_cancel->setText(QStringLiteral("&Zavřít"));
    updateButtons();
    m_list->setFocus();
}

void frmIsbnVysledky::showCoverState(const QString &text)
{
    m_coverState->setText(text);
    m_coverButton->setEnabled(true);
}

void frmIsbnVysledky::updateButtons()
{
    // Pick and overwrite need a current row and no running search.
    const bool chosen = !m_searching && m_list->currentItem();
    m_pick->setEnabled(chosen);
    m_overwrite->setEnabled(chosen);
}

void frmIsbnVysledky::pick(bool overwrite)
{
    // A missing current item gives -1 here, which the bounds check below turns away.
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (m_searching || row < 0 || row >= m_books.size())
        return;
    // The book is copied out first because m_books is cleared below.
    const FoundBook book = m_books.at(row);
    // One pick per answer, however many ways (a double click, Enter) ask.
    m_books.clear();
    m_list->clear();
    m_closingByPick = true;
    hide();
    m_closingByPick = false;
    // Picked is emitted only after the window is emptied and hidden, so a receiver may show the
    // window again at once.
    Q_EMIT picked(book, overwrite);
}

void frmIsbnVysledky::closeEvent(QCloseEvent *event)
{
    // Closing by the close button, Esc or the window frame emits dismissed; the pick path does
    // not.
    QWidget::closeEvent(event);
    if (!m_closingByPick)
        Q_EMIT dismissed();
}

void frmIsbnVysledky::keyPressEvent(QKeyEvent *event)
{
    // Enter anywhere in the window picks the current row; with no valid row, pick does nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pick(false);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
