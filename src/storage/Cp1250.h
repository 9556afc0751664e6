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
QByteArray encode(QStringView text);

// Lower-cases one byte as a Czech user expects (Č → č, Ř → ř, A → a).
char toLower(char byte);
QByteArray toLower(QByteArrayView bytes);

} // namespace Cp1250
