// The statistics of a base against loading the same base, in one run: the
// numbers must come at a fifth of the load's time or less.
#include "BenchSupport.h"

#include "core/stats/BaseStatistics.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = Bench::argument(argc, argv, 1, 100'000);
    const int runs = Bench::argument(argc, argv, 2, 7);
    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("b%1").arg(books), books, books / 10);

    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    int counted = 0;
    const auto [statistics, load] = Bench::sideBySide(
        runs, [&] { counted = BaseStatistics::of(base).books; },
        [&] {
            BaseState loaded;
            loaded.folder = folder;
            BaseLoader::openBase(loaded);
        });
    if (counted != books)
        qFatal("counted %d books of %d", counted, books);
    out << QStringLiteral("== %1 books").arg(books) << Qt::endl;
    Bench::reportRatio(out, QStringLiteral("statistics / core load"), statistics, load, 0.2);
    return 0;
}
