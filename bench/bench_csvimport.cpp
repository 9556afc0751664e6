// Imports a 100,000-row CSV table (a Goodreads-shaped export) into a new base
// through the command line's import, and loads the base it made, side by side
// in one run; the import should take at most as long as the load.
#include "BenchSupport.h"

#include "cli/Commands.h"
#include "core/storage/BaseLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Defaults used when the command line gives no row count or run count; Goal is the highest
// import/load ratio still reported as OK.
constexpr int DefaultRows = 100'000;
constexpr int DefaultRuns = 3;
constexpr double Goal = 1.0;

// Returns false when the file cannot be opened or any write comes up short, so main stops before
// timing anything. Every line, header included, ends in CRLF.
bool writeTable(const QString &path, int rows)
{
    static const QStringList titles{QStringLiteral("Babička"), QStringLiteral("Válka s mloky"),
                                    QStringLiteral("Krakatit"), QStringLiteral("Máj"), QStringLiteral("Žert"),
                                    QStringLiteral("Spalovač mrtvol"), QStringLiteral("Zbabělci, román")};
    static const QStringList authors{QStringLiteral("Božena Němcová"), QStringLiteral("Čapek, Karel"),
                                     QStringLiteral("Karel Hynek Mácha"), QStringLiteral("Milan Kundera"),
                                     QStringLiteral("Ladislav Fuks"), QStringLiteral("Škvorecký, Josef")};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block = "Book Id,Title,Author,ISBN,My Rating,Publisher,Binding,Number of Pages,Year Published,"
                       "Private Notes,Bookshelves\r\n";
    // A fixed seed makes every run write the same table; each value drawn is taken modulo the size
    // of its list or range.
    quint32 state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int i = 0; i < rows; ++i) {
        // Appending the row number keeps titles apart even though only seven base titles are drawn
        // from.
        const QString title = titles.at(int(next() % quint32(titles.size()))) + QStringLiteral(" %1").arg(i);
        // Every book has a number of its own, so none is a duplicate.
        const QString isbn = QStringLiteral("80%1").arg(i, 8, 10, QLatin1Char('0'));
        // One format call fills every field. The first arg replaces both %1 (the id and the number
        // inside the notes), the next call fills %2 to %4, then come a rating of 0 to 5, pages of
        // 100 to 999 and a year of 1850 to 2019. For row 7 the number field is ="8000000007"
        // inside a quoted field with doubled quotes, and the notes carry a comma inside their
        // quotes.
        const QString line =
            QStringLiteral("%1,\"%2\",\"%3\",\"=\"\"%4\"\"\",%5,Odeon,Paperback,%6,%7,\"Poznámka ke knize číslo %1, "
                           "která se táhne přes několik slov.\",read\r\n")
                .arg(i)
                .arg(title, authors.at(int(next() % quint32(authors.size()))), isbn)
                .arg(next() % 6)
                .arg(100 + next() % 900)
                .arg(1850 + next() % 170);
        block += line.toUtf8();
        // Once the block passes 4 MiB it is written out and cleared, which bounds memory for large
        // row counts.
        if (block.size() > (4 << 20)) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    // The last partial block goes out here; a short write or a failed flush both report failure.
    return file.write(block) == block.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Test mode points QStandardPaths at test locations instead of the user's real ones during the
    // import command.
    QStandardPaths::setTestModeEnabled(true);
    QTextStream out(stdout);
    const int rows = Bench::argument(argc, argv, 1, DefaultRows);
    const int runs = Bench::argument(argc, argv, 2, DefaultRuns);
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("knihy.csv"));
    if (!dir.isValid() || !writeTable(table, rows)) {
        out << "cannot write the table" << Qt::endl;
        return 1;
    }
    const QString folder = dir.filePath(QStringLiteral("base/"));
    std::vector<double> imports, loads;
    for (int run = 0; run < runs; ++run) {
        // Each run starts with no base folder, so every import creates a new base instead of
        // adding to the previous run's.
        QDir(folder).removeRecursively();
        QString printed, errors;
        QTextStream printedStream(&printed), errorStream(&errors);
        QElapsedTimer timer;
        timer.start();
        // Only this call is timed. Output goes into in-memory strings, so nothing is printed to
        // the console while the timer runs.
        const int code = runCommandLine({QStringLiteral("import"), table, folder, QStringLiteral("--keep"),
                                         QStringLiteral("0")},
                                        printedStream, errorStream);
        imports.push_back(double(timer.nsecsElapsed()) / 1e6);
        printedStream.flush();
        // A run fails unless the exit code is 0 and the printed summary contains the expected line
        // with the row count; both captured streams are then shown.
        if (code != 0 || !printed.contains(QStringLiteral("Přidáno knih: %1").arg(rows))) {
            errorStream.flush();
            out << "import failed: " << printed << errors << Qt::endl;
            return 1;
        }

        BaseState base;
        base.folder = folder;
        timer.restart();
        const BaseLoader::OpenResult opened = BaseLoader::openBase(base);
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The loaded base must hold exactly `rows` books, so a dropped or merged row fails the
        // benchmark.
        if (opened.outcome != BaseLoader::OpenOutcome::Opened || base.books.count() != rows) {
            out << "load failed" << Qt::endl;
            return 1;
        }
    }
    // The two series are sorted separately and their middle elements compared; with 3 runs that is
    // index 1 of each.
    std::sort(imports.begin(), imports.end());
    std::sort(loads.begin(), loads.end());
    Bench::reportRatio(out, QStringLiteral("CSV import of %1 rows into a new base vs its load").arg(rows),
                       imports[imports.size() / 2], loads[loads.size() / 2], Goal);
    return 0;
}
