#pragma once

#include "core/storage/BaseGenerator.h"

#include <QElapsedTimer>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

// Small shared pieces of the benchmarks: timing by median, generated bases,
// and the one line format every ratio is printed in.
namespace Bench {

// Benchmarks of the windows run offscreen unless a platform is asked for.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A number given on the command line ("bench_x [books] [runs]"), or the default.
inline int argument(int argc, char **argv, int index, int fallback)
{
    return argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
}

// Median wall time in milliseconds of `runs` calls of `work`.
inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Medians of two pieces of work measured alternately, so that the machine's
// noise falls on both alike.
inline std::pair<double, double> sideBySide(int runs, const std::function<void()> &measured,
                                            const std::function<void()> &baseline)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(medianMs(1, measured));
        b.push_back(medianMs(1, baseline));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// Writes a generated base into a folder of `dir`; aborts the benchmark when it cannot.
inline QString generatedBase(const QTemporaryDir &dir, const QString &name, int books, int writers)
{
    const QString folder = dir.filePath(name);
    BaseGenerator generator({books, writers, 42});
    QString error;
    if (!generator.writeBase(folder, &error))
        qFatal("%s", qPrintable(error));
    return folder + u'/';
}

// "name: value unit (ratio x, goal ≤ g)" — one result per line.
inline void reportRatio(QTextStream &out, const QString &what, double measured, double baseline, double goal)
{
    const double ratio = measured / baseline;
    out << what << QStringLiteral(": %1 ms vs %2 ms, ratio %3 (goal <= %4) %5")
                       .arg(measured, 0, 'f', 1)
                       .arg(baseline, 0, 'f', 1)
                       .arg(ratio, 0, 'f', 2)
                       .arg(goal, 0, 'f', 2)
                       .arg(ratio <= goal ? QStringLiteral("OK") : QStringLiteral("MISSED"))
        << Qt::endl;
}

inline void reportMs(QTextStream &out, const QString &what, double measured, double goalMs)
{
    out << what << QStringLiteral(": %1 ms median (goal <= %2 ms) %3")
                       .arg(measured, 0, 'f', 1)
                       .arg(goalMs, 0, 'f', 0)
                       .arg(measured <= goalMs ? QStringLiteral("OK") : QStringLiteral("MISSED"))
        << Qt::endl;
}

} // namespace Bench
