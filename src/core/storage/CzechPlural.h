#pragma once

#include <QString>

// The form a Czech word takes after a count: 1 položka, 2–4 položky,
// 0 and 5 or more položek (21 položek, 22 položek as well). Every count shown
// to the user goes through here, so no text reads "3 položek".
namespace CzechPlural {

// The three forms of a word or phrase: after 1, after 2–4, after the rest.
struct Forms {
    QString one;
    QString few;
    QString many;
};

// The form for a count (negative counts take the form of their size).
const QString &pick(qint64 count, const Forms &forms);

// The count and its word: "1 položka", "3 položky", "5 položek".
QString counted(qint64 count, const Forms &forms);

// Words shown with counts in several places.
extern const Forms Item;     // položka
extern const Forms Hidden;   // schována (agreeing with položka)
extern const Forms Book;     // kniha
extern const Forms Author;   // autor
extern const Forms Row;      // řádek
extern const Forms Column;   // sloupec
extern const Forms Character; // znak
extern const Forms Byte;     // bajt
extern const Forms Title;    // titul

} // namespace CzechPlural
