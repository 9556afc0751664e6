/*
 * Builds the filter centre as a tool window whose frame sets its title, starting size in twips,
 * icon and resizing.
 */
#include "search/frmFiltr.h"

#include "shell/Shell.h"

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Filtrovací centrum");
    f.initialTwips = {7365, 6135};
    f.sizable = true;
    f.iconResource = QStringLiteral(":/icons/filter.svg");
    return f;
}

} // namespace

frmFiltr::frmFiltr(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmFiltr"));
}

frmFiltr::~frmFiltr() = default;
