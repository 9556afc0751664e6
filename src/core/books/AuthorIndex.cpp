#include "core/books/AuthorIndex.h"

#include "core/books/BookSelection.h"
#include "core/storage/Cp1250.h"
#include "core/storage/CzechSortKey.h"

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
    std::vector<CzechSortKey> keys;
    keys.reserve(taken.size());
    for (const QByteArray &name : taken)
        keys.push_back(CzechSortKey::ofText(QByteArrayView(name)));
    std::vector<int> order(taken.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CzechSortKey::compare(keys[std::size_t(a)], QByteArrayView(taken[std::size_t(a)]),
                                     keys[std::size_t(b)], QByteArrayView(taken[std::size_t(b)]))
               < 0;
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
    const CzechSortKey sortKey = CzechSortKey::ofText(QByteArrayView(bytes));
    const auto before = [&](const QString &listed) {
        const QByteArray listedBytes = Cp1250::encode(listed);
        return CzechSortKey::compare(sortKey, QByteArrayView(bytes), CzechSortKey::ofText(QByteArrayView(listedBytes)),
                                     QByteArrayView(listedBytes))
               < 0;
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
