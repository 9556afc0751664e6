#pragma once

#include "core/storage/BaseState.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

// What the author selector reads while the book list holds a search result.
inline const QString SearchResultsCaption = QStringLiteral(">> Výsledky hledání <<");

// The matching rules of the search window, without the window: a text looked
// for in the checked items of each listed book. Texts are compared as the
// base's own bytes mapped through a code page table, so a pass over a whole
// base allocates nothing per book.
class BookSearch {
public:
    enum class Matching {
        Loose, // case and diacritics ignored: "babicka" finds "Babička"
        Exact, // the text as typed, capitals and accents included
    };

    // `areas` are the checked item numbers in the area list's display order;
    // items that cannot be searched are ignored.
    BookSearch(const QString &text, const QVector<int> &areas, Matching matching = Matching::Loose);

    // The search text as compared: folded (lower case, no diacritics) when
    // loose, as typed when exact.
    const QString &loweredText() const { return m_lowered; }

    // `text` as a loose search compares it: lower case without diacritics.
    static QString folded(const QString &text);

    // The first checked area that matches decides; no area, no match.
    bool matches(const BookRecord &book) const;
    // Whether one item of the book matches (false for items without a rule).
    bool itemMatches(const BookRecord &book, int item) const;

    // Removes from `records` (book list order) every index whose book does not
    // match, keeping the order of the rest; an index that names no record of
    // the base is removed as well.
    void narrow(const BaseState &base, QVector<int> &records) const;

private:
    bool textMatches(QByteArrayView field) const;
    bool numberMatches(QByteArrayView field) const;

    QString m_lowered;
    QByteArray m_needle;        // m_lowered in the code page
    bool m_representable = true; // false when the text holds a character no field can
    double m_number = 0;        // LeadingNumber of the lowered text
    QVector<int> m_areas;
    Matching m_matching;
    std::array<char, 256> m_lower{}; // the code page's folding (or none), at hand
    mutable QByteArray m_scratch;    // lowered field, reused from book to book
};

// The search window's area list for a base: its visible items in display
// order without the items that cannot be searched.
QVector<int> searchAreaItems(const BaseState &base);
