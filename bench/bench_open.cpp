// Opening a large base in the desktop program (offscreen), from OpenBase
// until the book list shows its rows, against the core's load of the same
// base alone.
#include "BenchSupport.h"

#include "app/ProgramWindows.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseLoader.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/BaseOpener.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"

#include <QApplication>
#include <QSettings>
#include <QTreeView>

int main(int argc, char *argv[])
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100000);
    const int runs = Bench::argument(argc, argv, 2, 5);

    QTemporaryDir dir;
    // The writer count is one fiftieth of the books, so 2000 with the default 100,000.
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, books / 50);
    out << QStringLiteral("== %1 books").arg(books) << Qt::endl;

    AppState state;
    ScriptedDialogService dialogs; // any dialog would abort the run
    SettingsStore settings(std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                       QSettings::IniFormat));
    Shell shell(state, dialogs, settings);
    ProgramWindows programWindows(shell);
    frmMain mainWindow(shell);
    // Start-up must succeed before any timing; a failure aborts the benchmark.
    mainWindow.setSplashEnabled(false);
    if (!mainWindow.startUp())
        qFatal("start-up failed");
    mainWindow.show();

    // The book list is toggled visible only in the first program run; later runs reopen the base
    // with the list already shown.
    bool listShown = false;
    const auto [program, core] = Bench::sideBySide(
        runs,
        [&] {
            state.base.folder = folder;
            // Every program run points the state at the same folder and reopens it through the
            // opener, so runs after the first replace an open base.
            if (shell.opener().OpenBase() != BaseOpener::Outcome::Opened)
                qFatal("the base did not open");
            frmSeznam *list = programWindows.seznam();
            if (!listShown) {
                shell.windows().setToggle(ToolWindows::BookList, true);
                listShown = true;
            }
            // Until the rows are there and painted.
            list->list()->repaint();
            // Pending events are processed after the forced repaint, then the row count must match
            // the number of books generated.
            QCoreApplication::processEvents();
            if (list->rowCount() != books)
                qFatal("the book list shows %d rows", list->rowCount());
        },
        [&] {
            BaseState base;
            base.folder = folder;
            if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
                qFatal("the core did not open the base");
        });
    // The program's open passes if it takes at most twice the core load.
    Bench::reportRatio(out, QStringLiteral("open in the program / core load"), program, core, 2.0);
    mainWindow.close();
    return 0;
}
