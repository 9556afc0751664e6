/*
 * Builds the book window and shows the book selected in the book list. The title goes into a label
 * and the author into an editable combo box that never adds typed text as an entry. ShowBook and
 * ApplyVisibleItems both clear EditingEnabled first. Only ShowBook sets it again, and only after
 * it has shown a valid record, so editing stays blocked while the window holds no book.
 */
#include "books/frmKniha.h"

#include "books/frmSeznam.h"
#include "shell/Shell.h"
#include "shell/ToolWindows.h"
#include "storage/AppState.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Informace o knize");
    f.initialTwips = {4815, 1200};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/book.svg");
    return f;
}

} // namespace

frmKniha::frmKniha(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmKniha"));
    m_authorBox = new QComboBox(content());
    m_authorBox->setObjectName(QStringLiteral("cmbSeznamAutoru"));
    m_authorBox->setEditable(true);
    m_authorBox->setInsertPolicy(QComboBox::NoInsert);
    m_title = new QLabel(content());
    m_title->setObjectName(QStringLiteral("txtJmenoKnihy"));
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_title);
    layout->addWidget(m_authorBox);
}

frmKniha::~frmKniha() = default;

void frmKniha::ShowBook()
{
    AppState &state = m_shell.state();
    state.EditingEnabled = false;
    const int record = m_shell.windows().seznam()->selectedRecord();
    // When the selected record is not a valid index, the window keeps the texts it already showed
    // and EditingEnabled stays false.
    if (!state.base.books.isValidIndex(record))
        return;
    const BookRecord &book = state.base.books[record];
    m_title->setText(CleanFixed(book.title));
    m_authorBox->setEditText(CleanFixed(book.author));
    state.EditingEnabled = true;
}

void frmKniha::ApplyVisibleItems()
{
    AppState &state = m_shell.state();
    state.EditingEnabled = false;
    m_title->clear();
    m_authorBox->clear();
    state.dropLists.clearAll();
}

void frmKniha::ShowDropLists()
{
}
