// The author index and the book list against loading the same base, through
// the windows as the program runs them (offscreen): building the author
// index into its three lists, listing all books, and picking one author in
// the selector until the author's books are listed and the first is shown.
#include "BenchSupport.h"

#include "app/ProgramWindows.h"
#include "core/books/AuthorIndex.h"
#include "core/books/BookListModel.h"
#include "core/books/BookSelection.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BaseLoader.h"
#include "ui/books/frmKniha.h"
#include "ui/books/frmSeznam.h"
#include "ui/shell/ScriptedDialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100000);
    const int runs = Bench::argument(argc, argv, 2, 5);

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, books / 100);
    AppState state;
    state.base.folder = folder;
    if (BaseLoader::openBase(state.base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    ScriptedDialogService dialogs;
    SettingsStore settings(std::make_unique<QSettings>(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat));
    Shell shell(state, dialogs, settings);
    ProgramWindows programWindows(shell);
    frmSeznam *list = programWindows.seznam();
    frmKniha *bookWindow = programWindows.kniha();
    bookWindow->ApplyVisibleItems();

    // The baseline: the core load of the same base.
    BaseState loaded;
    loaded.folder = folder;
    const double load = Bench::medianMs(runs, [&] { BaseLoader::openBase(loaded); });

    const double index = Bench::medianMs(runs, [&] { list->MakeAuthorIndex(); });
    const int authors = list->authorSelector()->count() - 1;
    out << QStringLiteral("== %1 books, %2 authors").arg(books).arg(authors) << Qt::endl;
    Bench::reportRatio(out, QStringLiteral("MakeAuthorIndex / load"), index, load, 0.5);

    const double fillAll = Bench::medianMs(runs, [&] {
        list->authorSelector()->setCurrentIndex(0);
        list->FillBookList();
    });
    Bench::reportRatio(out, QStringLiteral("FillBookList, all authors / load"), fillAll, load, 0.5);

    int next = 0;
    const double pickOne = Bench::medianMs(25, [&] {
        // A different author each time, as the user picks them.
        const int position = 1 + (next++ * 397) % authors;
        list->authorSelector()->setCurrentIndex(position);
        if (list->rowCount() == 0)
            qFatal("no books listed");
    });
    Bench::reportMs(out, QStringLiteral("pick one author until the books are listed"), pickOne, 50);
    return 0;
}
