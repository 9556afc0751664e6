#include "books/AuthorIndex.h"

#include "books/BookSelection.h"
#include "storage/Cp1250.h"
#include "storage/CzechCollator.h"

#include <QSet>

#include <algorithm>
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
    for (int i = 0; i < n; ++i) {
        if (progress && n >= 2)
            progress(double(i) * 100.0 / double(n - 1));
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

    struct Entry {
        QString name;
        QCollatorSortKey key;
    };
    const QCollator &collator = czechCollator();
    std::vector<Entry> entries;
    entries.reserve(taken.size());
    for (const QByteArray &bytes : taken) {
        QString name = Cp1250::decode(bytes);
        QCollatorSortKey key = collator.sortKey(name);
        entries.push_back({std::move(name), std::move(key)});
    }
    // Stable, so names the collator counts as equal keep their record order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.key.compare(b.key) < 0; });

    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (Entry &entry : entries)
        names.append(std::move(entry.name));
    return names;
}
