#include "core/import/DuplicateGroups.h"

#include "core/import/DuplicateRule.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace {

// Books joined by a shared key end up under one root; a chain of keys (an
// ISBN-less book that matches a book whose ISBN another book shares) joins
// all of them.
class Roots {
public:
    explicit Roots(int count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }

    int rootOf(int book)
    {
        while (m_parent[book] != book) {
            m_parent[book] = m_parent[m_parent[book]];
            book = m_parent[book];
        }
        return book;
    }
    void join(int a, int b)
    {
        a = rootOf(a);
        b = rootOf(b);
        if (a != b)
            m_parent[std::max(a, b)] = std::min(a, b);
    }

private:
    QVector<int> m_parent;
};

} // namespace

namespace DuplicateGroups {

QVector<QVector<int>> find(const RecordArray<BookRecord> &books)
{
    const int count = books.count();
    QVector<DuplicateRule::Identity> identities(count);
    DuplicateIndex index;
    index.reserve(count);
    // The first book with an ISBN of each title: an ISBN-less book of that
    // title meets it even when the ISBN-less one stands first in the base.
    QHash<QString, int> firstWithIsbn;
    QVector<bool> live(count, false);
    for (int book = 0; book < count; ++book) {
        if (isDeleted(books[book]))
            continue;
        live[book] = true;
        identities[book] = DuplicateRule::identity(books[book]);
        index.add(identities[book], book);
        const DuplicateRule::Identity &id = identities[book];
        if (!id.isbnKey.isEmpty() && !id.titleKey.isEmpty() && !firstWithIsbn.contains(id.titleKey))
            firstWithIsbn.insert(id.titleKey, book);
    }

    Roots roots(count);
    QVector<int> members(count, 0);
    for (int book = 0; book < count; ++book) {
        if (!live[book])
            continue;
        const DuplicateRule::Identity &id = identities[book];
        const int match = index.match(id);
        if (match >= 0 && match != book)
            roots.join(book, match);
        if (id.isbnKey.isEmpty() && !id.titleKey.isEmpty()) {
            const int edition = firstWithIsbn.value(id.titleKey, -1);
            if (edition >= 0)
                roots.join(book, edition);
        }
    }

    QHash<int, int> groupOfRoot;
    QVector<QVector<int>> groups;
    for (int book = 0; book < count; ++book) {
        if (live[book])
            ++members[roots.rootOf(book)];
    }
    for (int book = 0; book < count; ++book) {
        if (!live[book])
            continue;
        const int root = roots.rootOf(book);
        if (members[root] < 2)
            continue;
        auto found = groupOfRoot.constFind(root);
        if (found == groupOfRoot.constEnd()) {
            found = groupOfRoot.insert(root, int(groups.size()));
            groups.append(QVector<int>());
        }
        groups[*found].append(book);
    }
    return groups;
}

} // namespace DuplicateGroups
