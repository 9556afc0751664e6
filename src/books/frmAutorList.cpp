/*
 * Builds the author index window: a tool-window frame with a left-aligned title and no arrange
 * control, holding one list widget that fills the content area inside a 4-pixel margin. The list
 * starts empty, and frmSeznam::MakeAuthorIndex fills it through authorList().
 */
#include "books/frmAutorList.h"

#include "shell/Shell.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("  Vybete si autora");
    f.initialTwips = {2685, 6195};
    f.hasArrange = false;
    f.titleLeftAligned = true;
    f.iconResource = QStringLiteral(":/icons/authorindex.svg");
    return f;
}

} // namespace

frmAutorList::frmAutorList(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmAutorList"));
    m_list = new QListWidget(content());
    m_list->setObjectName(QStringLiteral("lstSeznamAutoru"));
    m_list->setToolTip(QStringLiteral("Zde vidíte seznam autorů. Dvojklikem zobrazíte knihy vybraného autora"));
    auto *layout = new QVBoxLayout(content());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
}

frmAutorList::~frmAutorList() = default;
