#include "books/AuthorIndex.h"

#include "books/BookSelection.h"
#include "books/TitleOrder.h"
#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"

#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

QStringList AuthorIndex::build(const BaseState &base, const ProgressFn &progress)
{
    const int n = base.books.upperBound();
    // Names that differ only in letter case are one author; the all-authors
    // entry takes part in that test like any name of the selector does.
    QSet<QByteArray> seen;
    seen.reserve(1024);
    seen.insert(Cp1250::toLower(CleanFixedBytes(Cp1250::encode(AllAuthorsEntry))));

    std::vector<QByteArray> taken; // in record order
    int shownPercent = -1;
    for (int i = 0; i < n; ++i) {
        if (progress && n >= 2) {
            // The bar moves in whole steps; it hears of each one.
            const double percent = double(i) * 100.0 / double(n - 1);
            if (int(percent) != shownPercent) {
                shownPercent = int(percent);
                progress(percent);
            }
        }
        const BookRecord &book = base.books[i];
        QByteArray author = CleanFixedBytes(book.author);
        if (author.isEmpty() || isDeleted(book))
            continue;
        QByteArray key = Cp1250::toLower(author);
        if (seen.contains(key))
            continue;
        seen.insert(std::move(key));
        taken.push_back(std::move(author));
    }

    // Sorted by letter weights, the collator asked only where they cannot
    // decide; stable, so names it counts as equal keep their record order.
    std::vector<TitleOrder::Weights> weights;
    weights.reserve(taken.size());
    for (const QByteArray &name : taken)
        weights.push_back(TitleOrder::weigh(name));
    std::vector<int> order(taken.size());
    std::iota(order.begin(), order.end(), 0);
    const QCollator &collator = czechCollator();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        bool decided = false;
        const int result = TitleOrder::compare(weights[std::size_t(a)], weights[std::size_t(b)], &decided);
        if (decided)
            return result < 0;
        return collator.compare(Cp1250::decode(taken[std::size_t(a)]), Cp1250::decode(taken[std::size_t(b)])) < 0;
    });

    QStringList names;
    names.reserve(qsizetype(taken.size()));
    for (int at : order)
        names.append(Cp1250::decode(taken[std::size_t(at)]));
    return names;
}

int AuthorIndex::placeOf(const QStringList &names, const QString &name)
{
    const QByteArray bytes = CleanFixedBytes(Cp1250::encode(name));
    if (bytes.isEmpty())
        return -1;
    const QByteArray key = Cp1250::toLower(bytes);
    if (key == Cp1250::toLower(CleanFixedBytes(Cp1250::encode(AllAuthorsEntry))))
        return -1;
    for (const QString &listed : names) {
        if (Cp1250::toLower(Cp1250::encode(listed)) == key)
            return -1;
    }
    // The order of build(): letter weights first, the collator where they
    // cannot decide; a name counted equal goes after the ones listed.
    const TitleOrder::Weights weights = TitleOrder::weigh(bytes);
    const QString text = Cp1250::decode(bytes);
    const QCollator &collator = czechCollator();
    const auto before = [&](const QString &listed) {
        bool decided = false;
        const QByteArray listedBytes = Cp1250::encode(listed);
        const int result = TitleOrder::compare(weights, TitleOrder::weigh(listedBytes), &decided);
        return (decided ? result : collator.compare(text, listed)) < 0;
    };
    int low = 0;
    int high = int(names.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (before(names.at(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
