/*
 * Checks ISBNs and converts between their two lengths, always working on the form compact returns.
 * A number is valid only with the right length, ASCII digits wherever a digit must stand, and a
 * matching check character.
 */
#include "core/lookup/Isbn.h"

namespace Isbn {

namespace {

int digitValue(QChar c)
{
    return c.isDigit() ? c.digitValue() : -1;
}

QChar isbn10Check(const QString &nineDigits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * digitValue(nineDigits.at(i));
    // The weights run from 10 down to 2. For 030640615 the sum is 130 and 130 % 11 is 9, so the
    // check is 2. A remainder of 1 gives 10, which is written as X.
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QChar(u'X') : QChar(u'0' + check);
}

QChar isbn13Check(const QString &twelveDigits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (i % 2 == 0 ? 1 : 3) * digitValue(twelveDigits.at(i));
    // The weights alternate 1 and 3. For 978030640615 the sum is 93, which gives a check of 7.
    return QChar(u'0' + (10 - sum % 10) % 10);
}

bool allDigits(const QString &text, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        // Only ASCII digits: other scripts' digits are no ISBN.
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return false;
    }
    return true;
}

} // namespace

QString compact(const QString &typed)
{
    QString result;
    result.reserve(typed.size());
    for (QChar c : typed) {
        if (c == u'-' || c.isSpace())
            continue;
        result.append(c == u'x' ? QChar(u'X') : c);
    }
    return result;
}

bool isBlank(const QString &typed)
{
    return compact(typed).isEmpty();
}

bool isValid(const QString &typed)
{
    const QString number = compact(typed);
    if (number.size() == 10)
        return allDigits(number, 9) && isbn10Check(number) == number.at(9);
    if (number.size() == 13)
        return allDigits(number, 13) && isbn13Check(number) == number.at(12);
    return false;
}

QString twin(const QString &typed)
{
    if (!isValid(typed))
        return {};
    const QString number = compact(typed);
    if (number.size() == 10) {
        const QString body = QStringLiteral("978") + number.left(9);
        return body + isbn13Check(body);
    }
    // Only the 978 range has ISBN-10 twins.
    if (!number.startsWith(QStringLiteral("978")))
        return {};
    const QString body = number.mid(3, 9);
    // 9780306406157 loses its 978 and its check, keeping 030640615, and gets the new check 2.
    return body + isbn10Check(body);
}

QString forStorage(const QString &number, int width)
{
    const QString trimmed = number.trimmed();
    // "978-80-204-0477-0" has 17 characters, too many for 15, so it is stored as its 13 bare
    // digits.
    if (trimmed.size() <= width)
        return trimmed;
    // A number still too long after its hyphens went is no ISBN: better
    // nothing than a cut number.
    const QString digits = compact(trimmed);
    return digits.size() <= width ? digits : QString();
}

} // namespace Isbn
