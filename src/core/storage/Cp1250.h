#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversions between the single-byte Central European code page of the base
// files and Unicode, and the code page's lower-casing, all through tables
// built once. Every byte maps to a distinct character, so bytes survive a
// round trip through Unicode unchanged.
namespace Cp1250 {

QChar toUnicode(unsigned char byte);
// The byte for a character, or '?' when the code page cannot hold it.
char fromUnicode(QChar ch);

QString decode(QByteArrayView bytes);
// Text is composed first (NFC), so a letter pasted as base letter plus
// combining accent ("c" + caron) is stored as the one byte of "č" and not
// as "c?".
QByteArray encode(QStringView text);
// Encodes text into at most `width` bytes at `out`, composed as encode()
// does; returns how many bytes it wrote.
qsizetype encodeInto(char *out, qsizetype width, QStringView text);

// Lower-cases one byte as a Czech user expects (Č → č, Ř → ř, A → a).
char toLower(char byte);
QByteArray toLower(QByteArrayView bytes);

} // namespace Cp1250
