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
    // Per title key: the first ISBN-less book and the first book with an
    // ISBN. An ISBN-less book is the same as both; two books with ISBNs are
    // the same only by their ISBN. Joined as the books come, so every key
    // is looked up once.
    struct TitleFirsts {
        int withoutIsbn = -1;
        int withIsbn = -1;
    };
    QHash<QString, int> byIsbn;
    QHash<QString, TitleFirsts> byTitle;
    byIsbn.reserve(count);
    byTitle.reserve(count);
    QVector<bool> live(count, false);
    Roots roots(count);
    for (int book = 0; book < count; ++book) {
        if (isDeleted(books[book]))
            continue;
        live[book] = true;
        const DuplicateRule::Identity id = DuplicateRule::identity(books[book]);
        if (!id.isbnKey.isEmpty()) {
            int &first = byIsbn[id.isbnKey]; // the first book's index + 1; 0 when new
            if (first > 0)
                roots.join(book, first - 1);
            else
                first = book + 1;
        }
        if (id.titleKey.isEmpty())
            continue;
        TitleFirsts &firsts = byTitle[id.titleKey];
        if (id.isbnKey.isEmpty()) {
            if (firsts.withoutIsbn >= 0)
                roots.join(book, firsts.withoutIsbn);
            else
                firsts.withoutIsbn = book;
            if (firsts.withIsbn >= 0)
                roots.join(book, firsts.withIsbn);
        } else if (firsts.withIsbn < 0) {
            firsts.withIsbn = book;
            if (firsts.withoutIsbn >= 0)
                roots.join(book, firsts.withoutIsbn);
        }
    }

    QVector<int> members(count, 0);
    QVector<int> groupOfRoot(count, -1);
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
        if (groupOfRoot[root] < 0) {
            groupOfRoot[root] = int(groups.size());
            groups.append(QVector<int>());
        }
        groups[groupOfRoot[root]].append(book);
    }
    return groups;
}

} // namespace DuplicateGroups
