#include "schema/SchemaWindows.h"
#include "schema/frmNew.h"
#include "schema/frmVlastnosti.h"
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

    frmMain mainWindow(shell);
    // The new-base wizard and the base properties, opened from the main bar.
    SchemaWindows schemaWindows(shell, &mainWindow);
    dialogs.setParentWindow(&mainWindow);
    QObject::connect(&mainWindow, &frmMain::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!mainWindow.startUp())
        return 0;
    mainWindow.show();
    return QApplication::exec();
}
