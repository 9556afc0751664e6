// Creating and filling every author's writer from the books ("Aktualizovat z
// databáze") on a large base where no writer exists yet, against loading
// the same base: the core run alone, and the whole command of the writer
// window (its list, progress window and messages included).
#include "BenchSupport.h"

#include "app/ProgramWindows.h"
#include "core/books/AuthorIndex.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseLoader.h"
#include "core/writers/WriterOperations.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"
#include "ui/writers/frmAutor.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>

namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double loadMs(const QString &folder)
{
    return Bench::medianMs(1, [&] {
        BaseState loaded;
        loaded.folder = folder;
        BaseLoader::openBase(loaded);
    });
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    constexpr int Books = 100000;
    constexpr int Runs = 5;

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("writers"), Books, 0);
    AppState state;
    BaseState &base = state.base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    // The author selector's entries after the author index was built.
    const QStringList authors = AuthorIndex::build(base);
    out << QStringLiteral("== %1 books, %2 authors, no writers").arg(Books).arg(authors.size()) << Qt::endl;

    std::vector<double> updates;
    std::vector<double> loads;
    int added = 0;
    for (int run = 0; run < Runs; ++run) {
        base.writers.reset(); // every writer is new again
        updates.push_back(Bench::medianMs(1, [&] {
            added = WriterOperations::updateWritersFromBooks(base, authors, {}, [](double) {}).added;
        }));
        loads.push_back(loadMs(folder));
    }
    if (added != authors.size())
        qFatal("the update added %d writers for %lld authors", added, qlonglong(authors.size()));
    const double update = median(updates);
    const double load = median(loads);
    Bench::reportMs(out, QStringLiteral("update writers from books (core)"), update, 2000);
    out << QStringLiteral("core load of the same base: %1 ms median").arg(load, 0, 'f', 1) << Qt::endl;
    Bench::reportRatio(out, QStringLiteral("update (core) / core load"), update, load, 4.0);

    // The window's command: the selector filled once, then the update with
    // its question (many authors), progress window, list and final message.
    ScriptedDialogService dialogs;
    SettingsStore settings(std::make_unique<QSettings>(dir.filePath(QStringLiteral("settings.ini")),
                                                       QSettings::IniFormat));
    Shell shell(state, dialogs, settings);
    ProgramWindows programWindows(shell);
    state.base.isOpen = true;
    programWindows.seznam()->MakeAuthorIndex();
    if (programWindows.seznam()->authorSelector()->count() != authors.size() + 1)
        qFatal("the author selector does not hold the authors");
    frmAutor *writers = programWindows.autor();
    std::vector<double> commands;
    loads.clear();
    for (int run = 0; run < Runs; ++run) {
        base.writers.reset();
        writers->setWriterRows({});
        dialogs.answerMessage(DialogService::Answer::Ok); // many authors: go on
        dialogs.answerMessage(DialogService::Answer::Ok); // "Celkem přidáno …"
        commands.push_back(Bench::medianMs(1, [&] { writers->UpdateWritersFromBooks(); }));
        loads.push_back(loadMs(folder));
        if (writers->writerRowCount() != authors.size())
            qFatal("the window lists %d writers", writers->writerRowCount());
    }
    const double command = median(commands);
    const double load2 = median(loads);
    Bench::reportMs(out, QStringLiteral("update writers from books (window command)"), command, 2000);
    Bench::reportRatio(out, QStringLiteral("window command / core load"), command, load2, 4.0);

    // For scale: filling one writer by walking every book, as a per-author
    // walk would do for each of the authors.
    WriterRecord writer;
    SetFixed(writer.name, authors.value(authors.size() / 2));
    const double walk = Bench::medianMs(Runs, [&] { WriterOperations::fillWriterBooks(writer, base.books); });
    out << QStringLiteral("one writer filled by walking all books: %1 ms (x %2 authors = %3 s)")
               .arg(walk, 0, 'f', 2)
               .arg(authors.size())
               .arg(walk * double(authors.size()) / 1000.0, 0, 'f', 1)
        << Qt::endl;
    return 0;
}
