// Imports a 100,000-record file of the older program and loads the base it
// makes, side by side in one run; the import should take at most 1.5 times
// as long as the load.
#include "core/schema/BaseCreator.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/Cp1250.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The record count is fixed here and not read from the command line; the ratio is judged against
// Goal.
constexpr int Records = 100'000;
constexpr int Rounds = 3;
constexpr double Goal = 1.5;

// Pads the bytes from Cp1250::encode with spaces to exactly `width`, cutting longer text, so every
// field has a fixed size; a 3-byte result in a 50-byte field gets 47 spaces.
QByteArray field(const QString &text, int width)
{
    return Cp1250::encode(text).leftJustified(width, ' ', true);
}

// After a 105-byte header come Records records, each of 50+30+13+2+4+1024+50+14+30 = 1217 bytes.
// With the defaults that is 121,700,105 bytes in all.
bool writeOlderFile(const QString &path)
{
    static const QStringList titles{QStringLiteral("Babička"), QStringLiteral("Válka s mloky"),
                                    QStringLiteral("Krakatit"), QStringLiteral("Máj"), QStringLiteral("Žert"),
                                    QStringLiteral("Spalovač mrtvol"), QStringLiteral("Zbabělci")};
    static const QStringList authors{QStringLiteral("Němcová Božena"), QStringLiteral("Čapek Karel"),
                                     QStringLiteral("Mácha Karel Hynek"), QStringLiteral("Kundera Milan"),
                                     QStringLiteral("Fuks Ladislav"), QStringLiteral("Škvorecký Josef")};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block = "TM112" + QByteArray(100, ' ');
    // A fixed seed makes the file identical on every run.
    quint32 state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int i = 0; i < Records; ++i) {
        const QString title = titles.at(int(next() % quint32(titles.size()))) + QStringLiteral(" %1").arg(i);
        block += field(title, 50);
        block += field(authors.at(int(next() % quint32(authors.size()))), 30);
        block += field(QStringLiteral("čeština"), 13);
        // A digit of 0 to 9 in a two-byte field, then a year of 1850 to 2019 in four bytes.
        block += field(QString::number(next() % 10), 2);
        block += field(QString::number(1850 + next() % 170), 4);
        block += field(QStringLiteral("Poznámka ke knize číslo %1, která se táhne přes několik slov.").arg(i), 1024);
        block += field(QStringLiteral("román"), 50);
        // Numbers are drawn modulo 100000, so two records can share one.
        block += field(QStringLiteral("80-%1").arg(next() % 100000), 14);
        block += field(QStringLiteral("Československý spisovatel"), 30);
        // Once the block passes 4 MiB it is written out and cleared, keeping memory bounded while
        // the 100,000 records are produced.
        if (block.size() > (4 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.write(block) == block.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString tmd = dir.filePath(QStringLiteral("velka.tmd"));
    const QString folder = dir.filePath(QStringLiteral("base/"));
    if (!dir.isValid() || !writeOlderFile(tmd) || !QDir().mkpath(folder)) {
        out << "cannot prepare the older file" << Qt::endl;
        return 1;
    }
    // The base's header and items files are written once; every round then imports into this same
    // folder.
    if (BaseCreator::writeHeaderFile(folder, QStringLiteral("Import"), QStringLiteral("Já")).failed()
        || BaseCreator::writeItemsFile(folder, BaseCreator::basicItems()).failed()) {
        out << "cannot write the new base's files" << Qt::endl;
        return 1;
    }

    // Each phase is timed from a quiet disk, so that writes left over from
    // an earlier phase do not land on the one measured.
    const auto quiet = [] {
#ifdef Q_OS_UNIX
        ::sync();
#endif
    };
    // -1 marks a phase with no sample yet: keepBest takes the first sample as it is and the
    // minimum after that. The summary uses the best times, not medians.
    qint64 bestImport = -1, bestLoad = -1, bestSave = -1, bestConvert = -1;
    const auto keepBest = [](qint64 &best, qint64 ns) { best = best < 0 ? ns : std::min(best, ns); };
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        double progress = 0;
        quiet();
        timer.start();
        // The progress callback keeps only the last percentage. A round counts only if the outcome
        // is Imported, the count equals Records and the progress ends at exactly 100.0.
        const TmdImporter::Result imported =
            TmdImporter::importFile(tmd, folder, [&progress](double percent) { progress = percent; });
        const qint64 importNs = timer.nsecsElapsed();
        if (imported.outcome != TmdImporter::Outcome::Imported || imported.records != Records || progress != 100.0) {
            out << "import failed" << Qt::endl;
            return 1;
        }

        BaseState base;
        base.folder = folder;
        quiet();
        timer.restart();
        const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
        const qint64 loadNs = timer.nsecsElapsed();
        if (opened.outcome != BaseLoader::OpenOutcome::Opened || base.books.count() != Records) {
            out << "load failed" << Qt::endl;
            return 1;
        }

        // Context: saving the same base pays the same atomic, flushed write.
        quiet();
        timer.restart();
        // A save of the loaded base, timed for comparison only; no goal is applied to it.
        if (BaseLoader::saveRecordFiles(base).failed()) {
            out << "save failed" << Qt::endl;
            return 1;
        }
        const qint64 saveNs = timer.nsecsElapsed();

        // Context: the conversion alone, into a plain file that is neither
        // renamed into place nor flushed to the disk.
        quiet();
        timer.restart();
        {
            QFile in(tmd);
            QFile plain(dir.filePath(QStringLiteral("plain.svd")));
            if (!in.open(QIODevice::ReadOnly) || !plain.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || TmdImporter::convert(in, plain).records != Records) {
                out << "plain conversion failed" << Qt::endl;
                return 1;
            }
        }
        const qint64 convertNs = timer.nsecsElapsed();

        // Integer division truncates to whole milliseconds; 1,999,999 ns prints as 1 ms.
        out << "round " << round + 1 << ": import " << importNs / 1'000'000 << " ms, load " << loadNs / 1'000'000
            << " ms, save " << saveNs / 1'000'000 << " ms, conversion without flush " << convertNs / 1'000'000
            << " ms" << Qt::endl;
        keepBest(bestImport, importNs);
        keepBest(bestLoad, loadNs);
        keepBest(bestSave, saveNs);
        keepBest(bestConvert, convertNs);
    }
    // The best import and the best load can come from different rounds. For example 1500 ms
    // against 1000 ms gives 1.50, which meets the goal because the check is <=.
    const double ratio = double(bestImport) / double(bestLoad);
    out << "best of " << Rounds << " rounds, " << Records << " records:" << Qt::endl;
    out << "  import (atomic, flushed to disk): " << bestImport / 1'000'000 << " ms" << Qt::endl;
    out << "  load of the imported base:        " << bestLoad / 1'000'000 << " ms" << Qt::endl;
    out << "  save of that base:                " << bestSave / 1'000'000 << " ms" << Qt::endl;
    out << "  conversion without flush:         " << bestConvert / 1'000'000 << " ms" << Qt::endl;
    out << "ratio import / load: " << QString::number(ratio, 'f', 2) << " (goal <= " << Goal << ", "
        << (ratio <= Goal ? "met" : "missed") << ")" << Qt::endl;
    out << "ratio import / save: " << QString::number(double(bestImport) / double(bestSave), 'f', 2) << Qt::endl;
    out << "ratio conversion without flush / load: " << QString::number(double(bestConvert) / double(bestLoad), 'f', 2)
        << Qt::endl;
    return 0;
}
