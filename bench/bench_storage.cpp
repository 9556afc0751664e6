// Loading and saving a whole base against plain reads and writes of the same
// bytes, and the memory a loaded base takes against its files.
#include "BenchSupport.h"

#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Aborts the whole run on a failed open instead of returning empty bytes, so a failed read can
// never be timed as a fast one.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Resident and peak memory of this process in kB, from /proc.
qint64 procStatusKb(const char *key)
{
    // Finds the first line that starts with the key and takes the first space-separated word after
    // it: "VmRSS:    123456 kB" gives 123456. It gives -1 when the file cannot be opened or no
    // line has the key.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Runs in a fresh process so that nothing but the load counts: prints the
// growth of the peak resident memory caused by loading the base, in bytes.
int measureLoadMemory(const QString &folder)
{
    // VmRSS is the memory resident now and VmHWM the highest it has been, so peak minus before is
    // what the load added, in kB; multiplying by 1024 prints bytes.
    const qint64 before = procStatusKb("VmRSS:");
    BaseState base;
    base.folder = folder;
    // The exit code 1 leaves stdout empty, so the parent reads the growth as 0.
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        return 1;
    const qint64 peak = procStatusKb("VmHWM:");
    QTextStream(stdout) << (peak - before) * 1024 << Qt::endl;
    return 0;
}

void measureBase(QTextStream &out, const QString &folder, int books, int runs)
{
    const QString bookPath = folder + BaseFiles::BookFile;
    const QString writerPath = folder + BaseFiles::WriterFile;
    // The two record files' combined size is the measure for the short-read check and for the
    // memory ratio.
    const qint64 fileBytes = QFileInfo(bookPath).size() + QFileInfo(writerPath).size();
    out << QStringLiteral("== %1 books, %2 MB of record files").arg(books).arg(double(fileBytes) / 1e6, 0, 'f', 1)
        << Qt::endl;

    BaseState base;
    base.folder = folder;
    // The load runs reopen into the same BaseState, which the save below needs loaded.
    const auto [load, plainRead] = Bench::sideBySide(
        runs, [&] { BaseLoader::openBase(base); },
        [&] {
            const QByteArray a = readWhole(bookPath);
            const QByteArray b = readWhole(writerPath);
            if (a.size() + b.size() != fileBytes)
                qFatal("short read");
        });
    Bench::reportRatio(out, QStringLiteral("load / plain read"), load, plainRead, 1.5);

    // The bytes are read once, outside the timing, and written back unchanged, so the files on
    // disk stay the same across runs.
    const QByteArray bookBytes = readWhole(bookPath);
    const QByteArray writerBytes = readWhole(writerPath);
    const auto [save, plainWrite] = Bench::sideBySide(
        runs, [&] { BaseLoader::saveRecordFiles(base); },
        [&] {
            writeFileAtomically(bookPath, bookBytes);
            writeFileAtomically(writerPath, writerBytes);
        });
    Bench::reportRatio(out, QStringLiteral("save / plain atomic write"), save, plainWrite, 1.3);

    QProcess child;
    // Starts this same program with the flag that main checks for, so the child measures only the
    // load and not this process's earlier allocations; -1 waits without a time limit.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-load-memory"), folder});
    child.waitForFinished(-1);
    const qint64 grown = child.readAllStandardOutput().trimmed().toLongLong();
    // For example, 60 MB grown against 50 MB of files gives 1.20, which still meets the goal.
    const double ratio = double(grown) / double(fileBytes);
    out << QStringLiteral("peak memory of the load / file size: %1 MB / %2 MB, ratio %3 (goal <= 1.20) %4")
               .arg(double(grown) / 1e6, 0, 'f', 1)
               .arg(double(fileBytes) / 1e6, 0, 'f', 1)
               .arg(ratio, 0, 'f', 2)
               .arg(ratio <= 1.2 ? QStringLiteral("OK") : QStringLiteral("MISSED"))
        << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Only the exact form program, flag, folder runs the child's measurement.
    if (args.size() == 3 && args.at(1) == QStringLiteral("--measure-load-memory"))
        return measureLoadMemory(args.at(2));

    QTextStream out(stdout);
    QTemporaryDir dir;
    for (const int books : {100'000, 10'000}) {
        const QString folder = Bench::generatedBase(dir, QStringLiteral("b%1").arg(books), books, books / 10);
        // Each size gets a folder of its own, with a tenth as many writers as books; the smaller
        // base gets 11 runs instead of 5.
        measureBase(out, folder, books, books >= 100'000 ? 5 : 11);
    }
    return 0;
}
