#pragma once

#include "core/storage/RecordArray.h"
#include "core/storage/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What tells a book apart to the side files of its base (loans, exact
// texts): its position in the book file when the side file was written and
// the items that tell it from its neighbours (two volumes of one title, two
// copies on different shelves), as its record's fields held them.
struct RecordKey {
    int position = -1; // -1: not known (the book was not found)
    // The values of keyItems() in order; a file of the first format gives
    // only the title and the author.
    QStringList items;

    // Title, author, part, shelf mark, accession number, ISBN, year.
    static const QVector<int> &keyItems();
    static RecordKey ofBook(const BookRecord &book, int position);

    QString title() const { return items.value(0); }
    QString author() const { return items.value(1); }
    // The book as a person would name it: "Babička, díl 2 z 3, signatura
    // A12, přírůstkové číslo 118, ISBN 80-7106-123-4, 1990" (empty items left out).
    QString description() const;
    // True when the record is live and has every item the key knows.
    bool identifies(const BookRecord &book) const;

    bool operator==(const RecordKey &other) const = default;
};

// Finds the books of keys read from a side file in the records just loaded.
class RecordKeyMatcher {
public:
    explicit RecordKeyMatcher(const RecordArray<BookRecord> &books) : m_books(books) {}

    // The record at the key's position when that still is its book;
    // otherwise the one live record that has all of the key's items. -1 when
    // none does or several do: a loan or a text never goes to a guess.
    int find(const RecordKey &key);

private:
    void buildIndex();

    const RecordArray<BookRecord> &m_books;
    // Books by all their key items joined, built at the first search.
    QMultiHash<QString, int> m_byItems;
    bool m_indexBuilt = false;
};
