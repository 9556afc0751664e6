// The program's start with a large default base and the splash turned off:
// from building the main window until it is shown and usable, against the
// core's load of the same base plus a start with no base, measured alike.
#include "BenchSupport.h"

#include "app/ProgramWindows.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseLoader.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/frmMain.h"

#include <QApplication>
#include <QSettings>

namespace {

// One start as the user has it: the stored options, the main window built,
// started and shown; then the program closed again (the base's lock released).
void startOnce(const QString &settingsFile, bool expectOpen)
{
    AppState state;
    ScriptedDialogService dialogs; // any dialog would abort the run
    SettingsStore settings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat));
    Shell shell(state, dialogs, settings);
    ProgramWindows programWindows(shell);
    frmMain mainWindow(shell);
    if (!mainWindow.startUp())
        qFatal("start-up failed");
    mainWindow.show();
    mainWindow.repaint();
    QCoreApplication::processEvents();
    if (state.base.isOpen != expectOpen)
        qFatal("the default base is %s", state.base.isOpen ? "open" : "not open");
    mainWindow.close();
}

void writeSettings(const QString &file, const QString &defaultBase)
{
    SettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
    store.setText(SettingsStore::Key::LoadBase, defaultBase);
    store.setFlag(SettingsStore::Key::Splash, false);
    store.sync();
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100000);
    const int runs = Bench::argument(argc, argv, 2, 5);

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, books / 50);
    out << QStringLiteral("== %1 books").arg(books) << Qt::endl;
    const QString withBase = dir.filePath(QStringLiteral("with-base.ini"));
    const QString empty = dir.filePath(QStringLiteral("empty.ini"));
    writeSettings(withBase, folder);
    writeSettings(empty, QString());

    const auto [program, baseline] = Bench::sideBySide(
        runs, [&] { startOnce(withBase, true); },
        [&] {
            BaseState base;
            base.folder = folder;
            if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
                qFatal("the core did not open the base");
            startOnce(empty, false);
        });
    Bench::reportMs(out, QStringLiteral("start to usable window, splash off"), program, 1000);
    Bench::reportRatio(out, QStringLiteral("start / (core load + empty start)"), program, baseline, 1.3);
    return 0;
}
