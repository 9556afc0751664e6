// Saving a base while keeping backup generations against the same save with
// backups turned off, measured alternately in one run. Every save changes
// one book, so each one with backups keeps a new generation and thins the
// older ones; a second pair saves without a change, where the files are
// compared with the newest generation instead. Both must stay within 1.1
// times the plain save.
#include "BenchSupport.h"

#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>

#include <algorithm>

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
    out << QStringLiteral("== %1 books, %2 runs, %3 newest generations kept")
               .arg(books)
               .arg(runs)
               .arg(BackupGenerations::DefaultKeep)
        << Qt::endl;
    const auto save = [&](const BackupKeeping &keeping) {
        if (BaseLoader::saveRecordFiles(base, {}, {}, {}, keeping).failed())
            qFatal("save failed");
    };
    int changed = 0;
    const auto changeAndSave = [&](const BackupKeeping &keeping) {
        base.books[changed++ % base.books.count()].title.bytes[0] ^= 1;
        save(keeping);
    };

    const auto [withBackups, without] = Bench::sideBySide(
        runs, [&] { changeAndSave(BackupKeeping()); }, [&] { changeAndSave(BackupKeeping::off()); });
    Bench::reportRatio(out, QStringLiteral("changed save with backups / without"), withBackups, without, 1.1);
    const qsizetype kept = BackupGenerations(folder).list().size();
    if (kept != std::min(runs, BackupGenerations::DefaultKeep))
        qFatal("%lld generations kept", static_cast<long long>(kept));

    // The last save had backups off: one more keeps its state, so the pair
    // below finds the files as the newest generation holds them.
    save(BackupKeeping());
    const QString newest = BackupGenerations(folder).list().first().name;
    const auto [unchangedWith, unchangedWithout] =
        Bench::sideBySide(runs, [&] { save(BackupKeeping()); }, [&] { save(BackupKeeping::off()); });
    Bench::reportRatio(out, QStringLiteral("unchanged save with backups / without"), unchangedWith, unchangedWithout,
                       1.1);
    if (BackupGenerations(folder).list().first().name != newest)
        qFatal("an unchanged save kept a generation");
    return 0;
}
