/*
 * Keeps at most one new-base wizard and one properties window, each a child of the main window.
 * The shell's openers call the show methods, which rebuild a window that is absent or hidden and
 * otherwise only bring it forward. The windows delete themselves on close, and the guarded
 * pointers then read null.
 */
#include "schema/SchemaWindows.h"

#include "schema/frmNew.h"
#include "schema/frmVlastnosti.h"
#include "shell/Shell.h"
#include "storage/AppState.h"

#include <QGuiApplication>
#include <QScreen>

SchemaWindows::SchemaWindows(Shell &shell, QWidget *mainWindow)
    : QObject(nullptr), m_shell(shell), m_mainWindow(mainWindow)
{
    shell.openers().newBaseWizard = [this] { showNewBaseWizard(); };
    shell.openers().baseProperties = [this] { showBaseProperties(); };
}

SchemaWindows::~SchemaWindows()
{
    // Cleared before the windows go, so no opener can call into this object once it is destroyed.
    m_shell.openers() = {};
    delete m_wizard.data();
    delete m_properties.data();
}

void SchemaWindows::showNewBaseWizard()
{
    // A closed window has already deleted itself; a hidden one is deleted here and replaced.
    if (!m_wizard || m_wizard->isHidden()) {
        delete m_wizard.data();
        m_wizard = new frmNew(m_shell, m_mainWindow);
        m_wizard->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_wizard->show();
    m_wizard->raise();
    m_wizard->activateWindow();
}

void SchemaWindows::showBaseProperties()
{
    if (!m_shell.state().base.isOpen)
        return;
    if (!m_properties || m_properties->isHidden()) {
        delete m_properties.data();
        m_properties = new frmVlastnosti(m_shell, m_mainWindow);
        m_properties->setAttribute(Qt::WA_DeleteOnClose);
        // Only a newly made window is centred on the primary screen's free area; one already open
        // keeps its place.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = m_properties->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            m_properties->move(frame.topLeft());
        }
    }
    m_properties->show();
    m_properties->raise();
    m_properties->activateWindow();
}

frmNew *SchemaWindows::newBaseWizard() const
{
    return m_wizard;
}

frmVlastnosti *SchemaWindows::baseProperties() const
{
    return m_properties;
}
