#pragma once

#include <QHash>
#include <QString>

struct BookRecord;

// When two books are the same book: their ISBNs are one number (an ISBN-10
// and its ISBN-13 compared as one), or, for a book without an ISBN, their
// title, author and part read the same after Czech folding (case,
// diacritics, punctuation and spacing ignored). The import skips such books
// and the duplicate search groups them; both use this one rule.
namespace DuplicateRule {

struct Identity {
    QString isbnKey;  // the ISBN-13 digits of a valid number, else its compact characters; empty without one
    QString titleKey; // folded title, author and part; empty without a title
};

Identity identity(const BookRecord &book);

// Lower case, letters without their diacritics, punctuation read as a
// blank, blanks collapsed: "Babička, aneb…" and "babicka aneb" fold alike.
QString folded(const QString &text);
// The number an ISBN stands for, whichever length and hyphenation it is
// written in; empty for an empty item.
QString isbnKey(const QString &isbn);

} // namespace DuplicateRule

// The books seen so far, by both keys; `match` tells which of them a further
// book duplicates.
class DuplicateIndex {
public:
    void add(const DuplicateRule::Identity &identity, int book);
    // The first added book the given one duplicates, or -1: by ISBN when it
    // has one, else by title, author and part (against every book added).
    int match(const DuplicateRule::Identity &identity) const;
    void reserve(qsizetype books);

private:
    QHash<QString, int> m_byIsbn;
    QHash<QString, int> m_byTitle;
};
