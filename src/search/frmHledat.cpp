/*
 * Builds the search window as a tool window whose frame sets its title, starting size in twips and
 * icon, leaving resizing at the frame's default.
 */
#include "search/frmHledat.h"

#include "shell/Shell.h"

namespace {

ToolWindow::Frame frame()
{
    ToolWindow::Frame f;
    f.title = QStringLiteral("Vyhledávání");
    f.initialTwips = {3765, 4650};
    f.iconResource = QStringLiteral(":/icons/search.svg");
    return f;
}

} // namespace

frmHledat::frmHledat(Shell &shell, QWidget *parent) : ToolWindow(frame(), parent), m_shell(shell)
{
    setObjectName(QStringLiteral("frmHledat"));
}

frmHledat::~frmHledat() = default;
