/*
 * Starts the program by creating the state, dialogs, settings and shell, then the program windows
 * on that shell, then the main window. Stack order means the main window is destroyed before
 * ProgramWindows. If startUp fails, main returns 0 before the event loop.
 */
#include "app/ProgramWindows.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/shell/ProgramSetup.h"
#include "ui/shell/QtDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::identify();
    ProgramSetup::loadQtTranslation(app);

    AppState state;
    QtDialogService dialogs;
    SettingsStore settings(SettingsStore::openUserStore());
    Shell shell(state, dialogs, settings);
    // Every window of the program, reached through the shell's operations.
    ProgramWindows windows(shell);

    frmMain mainWindow(shell);
    dialogs.setParentWindow(&mainWindow);
    // Queued, so quit runs only after the signal's own handlers have returned.
    QObject::connect(&mainWindow, &frmMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!mainWindow.startUp())
        return 0;
    mainWindow.show();
    return QApplication::exec();
}
