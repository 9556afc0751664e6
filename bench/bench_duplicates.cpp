// The duplicate search over a base against loading the same base, in one
// run: the groups must come at 0.3 of the load's time or less.
#include "BenchSupport.h"

#include "core/import/DuplicateGroups.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100'000);
    const int runs = Bench::argument(argc, argv, 2, 7);
    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("d%1").arg(books), books, books / 10);

    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    qsizetype groups = 0;
    const auto [search, load] = Bench::sideBySide(
        runs, [&] { groups = DuplicateGroups::find(base.books).size(); },
        [&] {
            BaseState loaded;
            loaded.folder = folder;
            BaseLoader::openBase(loaded);
        });
    out << QStringLiteral("== %1 books, %2 groups of the same book").arg(books).arg(groups) << Qt::endl;
    Bench::reportRatio(out, QStringLiteral("duplicate search / core load"), search, load, 0.3);
    return 0;
}
