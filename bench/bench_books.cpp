// The author index and the book list against loading the same base: building
// the index, listing all books, and listing one author's books.
#include "BenchSupport.h"

#include "books/AuthorIndex.h"
#include "books/BookListModel.h"
#include "books/BookSelection.h"
#include "storage/BaseLoader.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int books = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    QTemporaryDir dir;
    const QString folder = Bench::generatedBase(dir, QStringLiteral("base"), books, books / 100);
    BaseState base;
    base.folder = folder;
    if (BaseLoader::openBase(base).outcome != BaseLoader::OpenOutcome::Opened)
        qFatal("cannot open the generated base");

    QStringList names;
    const double load = Bench::medianMs(runs, [&] { BaseLoader::openBase(base); });
    const double index = Bench::medianMs(runs, [&] { names = AuthorIndex::build(base); });
    out << QStringLiteral("== %1 books, %2 authors").arg(books).arg(names.size()) << Qt::endl;
    Bench::reportRatio(out, QStringLiteral("author index / load"), index, load, 0.5);

    BookListModel model(base);
    const double fillAll = Bench::medianMs(runs, [&] { model.setRecords(booksForSelector(base, true, {})); });
    Bench::reportRatio(out, QStringLiteral("list all books / load"), fillAll, load, 0.5);

    int next = 0;
    const double fillOne = Bench::medianMs(25, [&] {
        const QString &author = names[(next++ * 397) % names.size()];
        model.setRecords(booksForSelector(base, false, author));
    });
    Bench::reportMs(out, QStringLiteral("list one author's books"), fillOne, 50);
    return 0;
}
