// Makes the pictures of the manual from the real windows on the offscreen
// platform, and the PNG sizes of the program's icon from its SVG.
//
//   svazkovna-pictures windows SAMPLE_BASE OUT_DIR
//   svazkovna-pictures icons SVG OUT_DIR
//
// The sample base is copied to a temporary folder first, so the pictures
// never change it.

#include "app/ProgramWindows.h"
#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/Records.h"
#include "ui/import/frmImport.h"
#include "ui/schema/frmNew.h"
#include "ui/schema/frmVlastnosti.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ScreenMetrics.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindow.h"
#include "ui/shell/ToolWindows.h"
#include "ui/shell/frmMain.h"
#include "ui/shell/frmNastaveni.h"
#include "ui/shell/frmZalohy.h"
#include "ui/stats/frmStatistika.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <memory>

namespace {

// One stderr stream serves the whole run, and each message ends with Qt::endl, which flushes it.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Lets layouts and timers settle before a window is photographed.
void settle(int milliseconds = 300)
{
    QElapsedTimer timer;
    timer.start();
    // Events are handled for up to 50 ms at a time until the time is up, so a pause can run over
    // by one such slice.
    while (timer.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Only the widget itself is grabbed, after settling. A null window counts as a failure, so it
// shows in the exit code without stopping the run.
bool save(QWidget *window, const QString &outDir, const QString &name)
{
    if (!window) {
        err() << "missing window for " << name << Qt::endl;
        return false;
    }
    settle();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!window->grab().save(file)) {
        err() << "cannot write " << file << Qt::endl;
        return false;
    }
    return true;
}

// The main bar with the shown tool windows where they stand on the screen,
// as the user sees the program.
bool saveOverview(QWidget *main, const QList<QWidget *> &windows, const QString &outDir, const QString &name)
{
    settle();
    // The picture covers the union of the main window and all listed windows. Any part no window
    // covers keeps the fill colour.
    QRect area = main->geometry();
    for (QWidget *window : windows)
        area |= window->geometry();
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x3a, 0x5f, 0x7d));
    QPainter painter(&picture);
    // Each grab is drawn at its screen position minus the area's top-left corner, so the picture
    // starts at the leftmost and topmost window.
    painter.drawPixmap(main->geometry().topLeft() - area.topLeft(), main->grab());
    for (QWidget *window : windows)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    // The painter is ended before the image is written, so every drawing call has reached the
    // image.
    painter.end();
    const QString file = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (!picture.save(file)) {
        err() << "cannot write " << file << Qt::endl;
        return false;
    }
    return true;
}

bool copyFolder(const QString &from, const QString &to)
{
    // Files, folders and hidden entries are walked in every subfolder. A folder is made with
    // mkpath and a file copied with QFile::copy, which does not overwrite an existing target. The
    // first failure stops the copy.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    if (!QDir().mkpath(to))
        return false;
    while (it.hasNext()) {
        const QString path = it.next();
        // The path relative to the source keeps the same layout under the target.
        const QString target = to + u'/' + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target)) {
            err() << "cannot copy " << path << " to " << target << Qt::endl;
            return false;
        }
    }
    return true;
}

void triggerAction(QWidget *window, const QString &objectName)
{
    if (!window)
        return;
    // The action is looked up by object name among the window's children. An unknown name does
    // nothing.
    if (auto *action = window->findChild<QAction *>(objectName))
        action->trigger();
}

int windowPictures(const QString &sampleBase, const QString &outDir)
{
    // The temporary folder, and the copy of the sample in it, are removed when work goes out of
    // scope at any return.
    QTemporaryDir work;
    const QString source = QFileInfo(sampleBase).absoluteFilePath();
    const QString base = work.filePath(QStringLiteral("Ukazkova-knihovna"));
    if (!work.isValid() || !copyFolder(source, base)) {
        err() << "cannot copy the sample base " << sampleBase << Qt::endl;
        return 1;
    }
    QDir().mkpath(outDir);

    // A fixed 1280 by 1024 screen at 96 DPI makes the pictures come out the same size on every
    // machine.
    ScreenMetrics::setOverride({1280, 1024}, 96);
    AppState state;
    ScriptedDialogService dialogs;
    // The settings live in an ini file in the temporary folder. LoadBase points at the copy, with
    // a trailing slash, so startUp opens that copy.
    auto store = std::make_unique<QSettings>(work.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    SettingsStore settings(std::move(store));
    settings.setText(SettingsStore::Key::LoadBase, base + u'/');
    settings.sync();
    Shell shell(state, dialogs, settings);
    ProgramWindows schema(shell);

    bool ok = true;
    {
        frmMain main(shell);
        main.setSplashEnabled(false);
        if (!main.startUp() || !state.base.isOpen) {
            err() << "the sample base did not open" << Qt::endl;
            return 1;
        }
        main.show();
        ToolWindows &windows = shell.windows();
        for (int which : {ToolWindows::BookList, ToolWindows::Book, ToolWindows::Writer})
            windows.setToggle(which, true);
        // The tool windows get a longer pause to appear before arrangeAll places them.
        settle(1200);
        windows.arrangeAll();
        // Each result is joined into ok with &=, so every picture is still tried after a failure
        // and the exit code reports any one of them.
        ok &= saveOverview(&main,
                           {windows.window(ToolWindows::BookList), windows.window(ToolWindows::Book),
                            windows.window(ToolWindows::Writer)},
                           outDir, QStringLiteral("celkovy-pohled"));
        ok &= save(&main, outDir, QStringLiteral("hlavni-okno"));
        ok &= save(windows.window(ToolWindows::BookList), outDir, QStringLiteral("seznam-knih"));
        ok &= save(windows.window(ToolWindows::Book), outDir, QStringLiteral("informace-o-knize"));
        ok &= save(windows.window(ToolWindows::Writer), outDir, QStringLiteral("databaze-autoru"));

        windows.setToggle(ToolWindows::Search, true);
        ok &= save(windows.window(ToolWindows::Search), outDir, QStringLiteral("vyhledavani"));

        windows.setToggle(ToolWindows::Filter, true);
        triggerAction(windows.window(ToolWindows::Filter), QStringLiteral("mnuNewAktual"));
        ok &= save(windows.window(ToolWindows::Filter), outDir, QStringLiteral("filtrovaci-centrum"));
        // The filter centre's list in the print preview, photographed while it is open.
        dialogs.answerPrintPreview([&](QDialog &preview) {
            preview.resize(1000, 760);
            preview.show();
            settle(1500);
            ok &= save(&preview, outDir, QStringLiteral("nahled-tisku"));
        });
        triggerAction(windows.window(ToolWindows::Filter), QStringLiteral("mnuTisk"));

        // Two books of the sample copy lent on a fixed day, one of them past its date.
        LoanClock::setSource([] { return QDate(2026, 12, 10); });
        shell.loans().lend(state.base, 0, {QStringLiteral("Jana Nováková"), {2026, 11, 2}, {2026, 12, 2}, {}}, nullptr);
        shell.loans().lend(state.base, 2, {QStringLiteral("Petr Svoboda"), {2026, 12, 1}, {2027, 1, 5}, {}}, nullptr);
        shell.frame().loansChanged();
        windows.setToggle(ToolWindows::Loans, true);
        windows.window(ToolWindows::Loans)->resizeTwips(9600, 4500); // every column in view
        ok &= save(windows.window(ToolWindows::Loans), outDir, QStringLiteral("vypujcky"));
        LoanClock::setSource({});

        schema.showNewBaseWizard();
        ok &= save(schema.newBaseWizard(), outDir, QStringLiteral("nova-databaze"));
        schema.showBaseProperties();
        ok &= save(schema.baseProperties(), outDir, QStringLiteral("vlastnosti-databaze"));
        // Statistics opens through the main window's action, and is closed after its picture; save
        // copes if it never opened.
        triggerAction(&main, QStringLiteral("mnuStatistika"));
        ok &= save(schema.statistics(), outDir, QStringLiteral("statistika"));
        if (schema.statistics())
            schema.statistics()->close();

        // The import wizard over a small Goodreads export, on the page that
        // shows what it recognised.
        {
            // The two-row table is written into the temporary folder. If the file cannot be
            // opened, the wizard still gets the path.
            const QString table = work.filePath(QStringLiteral("goodreads_library_export.csv"));
            QFile csv(table);
            if (csv.open(QIODevice::WriteOnly)) {
                csv.write("Book Id,Title,Author,Author l-f,ISBN,My Rating,Publisher,Number of Pages,Year Published,"
                          "Shelf\n"
                          "1,The Good Soldier Svejk,Jaroslav Hasek,\"Hasek, Jaroslav\",\"=\"\"0140449914\"\"\",5,"
                          "Penguin,752,2005,A-3\n"
                          "2,The Unbearable Lightness of Being,Milan Kundera,\"Kundera, Milan\",\"=\"\"0060932139\"\"\","
                          "4,Harper Perennial,320,1999,A-4\n");
                csv.close();
            }
            frmImport import(shell, &main);
            import.show();
            import.findChild<QLineEdit *>(QStringLiteral("txtSoubor"))->setText(table);
            import.cmdDalsi();
            ok &= save(&import, outDir, QStringLiteral("import-knih"));
            import.hide();
        }

        frmNastaveni options(shell, &main);
        options.show();
        ok &= save(&options, outDir, QStringLiteral("moznosti"));
        options.hide();

        // Two saves after deleting books leave two generations to choose from.
        for (int deleted = 0; deleted < 2; ++deleted) {
            settle(1100); // a second apart, as saves usually are
            markDeleted(state.base.books[deleted * 3]);
            if (!shell.saver().SaveBase()) {
                err() << "the sample copy could not be saved" << Qt::endl;
                return 1;
            }
        }
        frmZalohy backups(shell, &main);
        backups.show();
        ok &= save(&backups, outDir, QStringLiteral("obnovit-ze-zalohy"));
        backups.hide();

        // Nothing of the sample is to be saved.
        state.BaseModified = false;
        // With BaseModified cleared, ending the program does not save the copy.
        main.endProgram();
    }
    ScreenMetrics::clearOverride();
    return ok ? 0 : 1;
}

int iconPictures(const QString &svg, const QString &outDir)
{
    QDir().mkpath(outDir);
    // A fresh QImageReader renders the SVG at each size. The first size that cannot be rendered or
    // written ends the run with 1.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImageReader reader(svg);
        reader.setScaledSize({size, size});
        const QImage image = reader.read();
        const QString file = QDir(outDir).filePath(QStringLiteral("svazkovna-%1.png").arg(size));
        if (image.isNull() || !image.save(file)) {
            err() << "cannot render " << svg << " at " << size << ": " << reader.errorString() << Qt::endl;
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is used unless the caller chose another one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    // The program name is dropped, and exactly three arguments are expected. Anything else prints
    // the usage and returns 2.
    if (args.size() == 3 && args[0] == QStringLiteral("windows"))
        return windowPictures(args[1], args[2]);
    if (args.size() == 3 && args[0] == QStringLiteral("icons"))
        return iconPictures(args[1], args[2]);
    err() << "usage: svazkovna-pictures windows SAMPLE_BASE OUT_DIR | icons SVG OUT_DIR" << Qt::endl;
    return 2;
}
