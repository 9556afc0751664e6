// Saving a base while keeping backup generations against the same save with
// backups turned off, measured alternately in one run: linking the replaced
// files must keep the save within 1.1 times its plain cost.
#include "BenchSupport.h"

#include "storage/BackupGenerations.h"
#include "storage/BaseLoader.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int books = Bench::argument(argc, argv, 1, 100'000);
    // More runs than generations kept, so the removal of the oldest is measured too.
    const int runs = Bench::argument(argc, argv, 2, BackupGenerations::DefaultKeep + 5);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("zalohy"), books, books / 10);
    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");
    out << QStringLiteral("== %1 books, %2 runs, %3 generations kept").arg(books).arg(runs).arg(BackupGenerations::DefaultKeep)
        << Qt::endl;
    const auto save = [&](int keep) {
        if (BaseLoader::saveRecordFiles(base, {}, {}, {}, keep).failed())
            qFatal("save failed");
    };
    const auto [withBackups, without] =
        Bench::sideBySide(runs, [&] { save(BackupGenerations::DefaultKeep); }, [&] { save(0); });
    Bench::reportRatio(out, QStringLiteral("save with backups / save without"), withBackups, without, 1.1);
    const qsizetype kept = BackupGenerations(folder).list().size();
    if (kept != BackupGenerations::DefaultKeep)
        qFatal("%lld generations kept", static_cast<long long>(kept));
    return 0;
}
