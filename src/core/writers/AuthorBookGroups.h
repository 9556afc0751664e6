#pragma once

#include "core/storage/BaseState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <vector>

// The live books grouped by their author as the writer fill compares it
// (cleaned, lower-cased), each group in book order. Built once per bulk
// update, so filling every writer does not walk all the books again.
class AuthorBookGroups {
public:
    explicit AuthorBookGroups(const RecordArray<BookRecord> &books);

    // The books of an author key (cleaned, lower-cased cp1250 bytes), in
    // index order; empty when the author has none.
    const std::vector<int> &booksOf(const QByteArray &authorKey) const;

    // The key of a stored name or author field.
    template <std::size_t N>
    static QByteArray keyOf(const FixedText<N> &field)
    {
        return keyOf(field.view());
    }
    static QByteArray keyOf(QByteArrayView field);

private:
    QHash<QByteArray, std::vector<int>> m_groups;
};
