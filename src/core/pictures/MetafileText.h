#pragma once

#include <QByteArrayView>
#include <QString>

// Text of the metafile records in the character set of the font it is drawn
// with: the 8-bit records are read in that set's code page, and a symbol
// font's codes become the characters its glyphs show.
class MetafileText {
public:
    // Character sets of the logical fonts that change how bytes are read.
    enum Charset {
        Ansi = 0,
        Default = 1,
        Symbol = 2,
        Turkish = 162,
        Vietnamese = 163,
        Hebrew = 177,
        Arabic = 178,
        Greek = 161,
        Baltic = 186,
        Russian = 204,
        Thai = 222,
        EastEurope = 238,
    };

    // Bytes of an 8-bit text record.
    static QString decode(QByteArrayView bytes, int charset, const QString &face);
    // Wide text: only a symbol font changes it.
    static QString wide(const QString &text, int charset, const QString &face);
};
