/*
 * Groups the indexes of live books under their cleaned, lower-cased author key in one pass, and
 * answers look-ups from that hash.
 */
#include "core/writers/AuthorBookGroups.h"

#include "core/storage/Cp1250.h"

AuthorBookGroups::AuthorBookGroups(const RecordArray<BookRecord> &books)
{
    // The loop stops before upperBound(), so the element at the upper bound is never grouped.
    const int n = books.upperBound();
    for (int i = 0; i < n; ++i) {
        const BookRecord &book = books[i];
        if (isDeleted(book))
            continue;
        m_groups[keyOf(book.author)].push_back(i);
    }
}

const std::vector<int> &AuthorBookGroups::booksOf(const QByteArray &authorKey) const
{
    // Unknown keys get one shared empty vector, so the returned reference stays valid.
    static const std::vector<int> none;
    const auto found = m_groups.constFind(authorKey);
    return found == m_groups.constEnd() ? none : *found;
}

QByteArray AuthorBookGroups::keyOf(QByteArrayView field)
{
    return Cp1250::toLower(CleanFixedBytes(field));
}
