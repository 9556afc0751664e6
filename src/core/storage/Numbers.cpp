/*
 * Formats numbers for texts and reads the number a text starts with. LeadingNumber runs a stage
 * machine over the text, copying the sign, digits, point and exponent into a C-form string. It
 * then hands that string to std::from_chars, so the locale never changes the reading.
 * LeadingNumber16 truncates and clamps that result into 16 bits.
 */
#include "core/storage/Numbers.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

QString NumberText(qint64 value)
{
    return QString::number(value);
}

QString NumberText(double value)
{
    // Whole values whose size is below 1e15 print as plain integers with no separator. Other
    // values go through the locale with 15 significant digits, so 2.5 takes the locale's decimal
    // separator.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

double LeadingNumber(QStringView text)
{
    QString digits; // the number without blanks, in C form
    // Stages only move forward. A sign is accepted once at the start and once right after the
    // exponent mark.
    enum class Stage { Sign, Integer, Fraction, ExponentSign, Exponent } stage = Stage::Sign;
    bool seenDigit = false;
    qsizetype mantissaEnd = 0;
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        if (stage == Stage::Sign) {
            stage = Stage::Integer;
            if (u == u'-' || u == u'+') {
                digits.append(c);
                continue;
            }
        }
        if (stage == Stage::Integer || stage == Stage::Fraction) {
            if (digit) {
                digits.append(c);
                seenDigit = true;
                // mantissaEnd marks the end of the last digit taken, so a trailing point, exponent
                // mark or exponent sign is cut off later. For example, "12e" keeps "12", "1.5e+"
                // keeps "1.5", and "3." keeps "3".
                mantissaEnd = digits.size();
                continue;
            }
            if (u == u'.' && stage == Stage::Integer) {
                digits.append(c);
                stage = Stage::Fraction;
                continue;
            }
            // d and D act as exponent marks too, but only after a digit; "1d3" reads as 1000.
            if ((u == u'e' || u == u'E' || u == u'd' || u == u'D') && seenDigit) {
                digits.append(u'e');
                stage = Stage::ExponentSign;
                continue;
            }
            break;
        }
        if (stage == Stage::ExponentSign) {
            stage = Stage::Exponent;
            if (u == u'-' || u == u'+') {
                digits.append(c);
                continue;
            }
        }
        if (stage == Stage::Exponent && digit) {
            digits.append(c);
            mantissaEnd = digits.size();
            continue;
        }
        break;
    }
    if (!seenDigit)
        return 0.0;
    // An exponent mark without digits does not belong to the number.
    digits.truncate(mantissaEnd);
    if (digits.endsWith(u'e') || digits.endsWith(u'-') || digits.endsWith(u'+'))
        digits.chop(1);
    // Locale-independent; a number too large for a double becomes an
    // infinity, which no caller can take for a small number.
    const QByteArray latin = digits.toLatin1();
    const char *first = latin.constData();
    const char *last = first + latin.size();
    // from_chars does not take a leading '+', so the sign is removed here and applied to the
    // result at the end.
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    Q_UNUSED(end);
    // from_chars leaves value untouched on this error, so it is set here. A negative exponent
    // means underflow and gives 0; otherwise the result is infinity. So "1e-400" gives 0 and
    // "1e400" gives infinity.
    if (error == std::errc::result_out_of_range) {
        const qsizetype mark = latin.indexOf('e');
        const bool tiny = mark >= 0 && mark + 1 < latin.size() && latin.at(mark + 1) == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (error != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

qint16 LeadingNumber16(QStringView text)
{
    const double value = std::trunc(LeadingNumber(text));
    if (std::isnan(value))
        return 0;
    // Infinity clamps like any other large value: "1e9" gives 32767 and "-40000" gives -32768.
    // Truncation turns 3.9 into 3 and -3.9 into -3.
    if (value > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (value < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(value);
}
