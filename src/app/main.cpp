#include "app/ProgramWindows.h"
#include "shell/ProgramSetup.h"
#include "shell/QtDialogService.h"
#include "shell/SettingsStore.h"
#include "shell/Shell.h"
#include "shell/frmMain.h"
#include "storage/AppState.h"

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
    QObject::connect(&mainWindow, &frmMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!mainWindow.startUp())
        return 0;
    mainWindow.show();
    return QApplication::exec();
}
