/*
 * Formats numbers as text and reads the number at the start of a text. LeadingNumber skips blanks
 * anywhere, accepts a sign, digits, one point and an exponent marked by e or d, and stops at the
 * first other character; LeadingNumber16 truncates that result toward zero and clamps it to the
 * 16-bit range.
 */
#include "storage/Numbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

QString NumberText(qint64 value)
{
    return QString::number(value);
}

QString NumberText(double value)
{
    // Whole values below 1e15 print as integers, so 42.0 gives "42"; others use the locale with 15
    // significant digits and no grouping.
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
    enum class Stage { Sign, Integer, Fraction, ExponentSign, Exponent } stage = Stage::Sign;
    bool seenDigit = false;
    qsizetype mantissaEnd = 0;
    // Blanks are skipped even inside the number, so " 1 2.5" reads as 12.5.
    for (QChar c : text) {
        if (isBlank(c))
            continue;
        const char16_t u = c.unicode();
        const bool digit = u >= u'0' && u <= u'9';
        // Only the first non-blank character may be a sign.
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
                mantissaEnd = digits.size();
                continue;
            }
            if (u == u'.' && stage == Stage::Integer) {
                digits.append(c);
                stage = Stage::Fraction;
                continue;
            }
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
            // mantissaEnd follows the last digit kept, so a trailing exponent mark or sign can be
            // cut off afterwards.
            mantissaEnd = digits.size();
            continue;
        }
        break;
    }
    // Text without a mantissa digit, such as "", "-." or "abc", gives 0.
    if (!seenDigit)
        return 0.0;
    // An exponent mark without digits does not belong to the number.
    digits.truncate(mantissaEnd);
    if (digits.endsWith(u'e') || digits.endsWith(u'-') || digits.endsWith(u'+'))
        digits.chop(1);
    bool ok = false;
    // Example: "3.5e+x" collects "3.5e+", is cut to "3.5" at the last digit, and gives 3.5.
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

qint16 LeadingNumber16(QStringView text)
{
    const double value = std::trunc(LeadingNumber(text));
    if (std::isnan(value))
        return 0;
    // Out-of-range values clamp: 40000 gives 32767 and -1e9 gives -32768.
    if (value > std::numeric_limits<qint16>::max())
        return std::numeric_limits<qint16>::max();
    if (value < std::numeric_limits<qint16>::min())
        return std::numeric_limits<qint16>::min();
    return qint16(value);
}
