#pragma once

#include <QString>
#include <QStringView>

// Numbers as the program writes and reads them in texts.

// Plain decimal text: no blanks, a minus sign for negatives, the user's
// decimal separator for fractions (2.5 → "2,5" in a Czech locale).
QString NumberText(double value);
QString NumberText(qint64 value);
inline QString NumberText(int value) { return NumberText(qint64(value)); }

// The number a text starts with; blanks anywhere are ignored, reading stops at
// the first character that cannot continue a number; 0 when there is none.
double LeadingNumber(QStringView text);

// The leading number made whole (towards zero) and clamped into 16 bits, as
// the 16-bit integer fields keep it.
qint16 LeadingNumber16(QStringView text);
