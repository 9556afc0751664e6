#pragma once

#include <QString>

// ISBN-10 and ISBN-13 numbers: their check digits, the twin of the other
// length, and the form the program itself stores into the 15-character item.
namespace Isbn {

// The digits of a typed number (hyphens and blanks dropped, "x" raised to
// "X"); any other character stays, so such a number never counts as valid.
QString compact(const QString &typed);
// True for ten characters with a matching ISBN-10 check (the last may be
// "X") or thirteen digits with a matching ISBN-13 check.
bool isValid(const QString &typed);
// Nothing typed (blanks and hyphens only) is no number to check.
bool isBlank(const QString &typed);
// The same book under the other length: 978 + the ISBN-10 with a new check,
// or the ISBN-10 of a 978 number; empty when there is none.
QString twin(const QString &typed);
// What the program writes into an item of `width` characters: the number as
// it came when it fits, else its bare digits, never a cut number.
QString forStorage(const QString &number, int width = 15);

} // namespace Isbn
