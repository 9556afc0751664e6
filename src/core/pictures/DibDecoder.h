#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QList>

// Decodes the device-independent bitmaps that metafiles and raw ".dib" files
// carry: every size in the header is checked against the bytes at hand and
// against a pixel limit before an image is allocated.
class DibDecoder {
public:
    // Largest bitmap decoded at all (about 256 MB as 32-bit pixels).
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

    struct Options {
        // The colour table holds 16-bit indexes into a logical palette
        // instead of colours.
        bool paletteIndexes = false;
        // The logical palette those indexes point into (an index past its end
        // wraps round); empty: the system's default palette.
        QList<QRgb> logicalPalette;
        // Rows of a band of the bitmap: the pixels hold only this many rows
        // although the header names the whole height; 0: all rows.
        qint64 bandRows = 0;
        // Keep the fourth byte of 32-bit pixels as premultiplied alpha
        // (alpha-blended bitmaps); otherwise it is ignored as in a plain blit.
        bool keepAlpha = false;
        qint64 maxPixels = MaxPixels;
    };

    struct Dib {
        // Top-down, ready to draw; null when the bitmap cannot be decoded.
        QImage image;
        // The rows were stored bottom-up, so a source rectangle's y counts
        // from the bottom edge.
        bool bottomUp = true;
    };

    // info: the bitmap header and its colour table; bits: the pixel data.
    static Dib decode(QByteArrayView info, QByteArrayView bits, const Options &options);
    // A packed bitmap: header, colour table and pixels in one block.
    static Dib decodePacked(QByteArrayView packed, const Options &options);
    // Where the pixels of a packed bitmap start (0 when the header is bad).
    static qint64 packedInfoSize(QByteArrayView packed, bool paletteIndexes);
    // The number of pixels the header claims (0 when it is no valid header),
    // so a caller can refuse or account for a bitmap before decoding it.
    static qint64 claimedPixels(QByteArrayView info);
    // The twenty colours of the system's default logical palette.
    static const QList<QRgb> &defaultPalette();
    // The height the header names, in rows (0 when it is no valid header).
    static qint64 claimedHeight(QByteArrayView info);
    // Whether the bytes start with a header size this decoder knows.
    static bool looksLikeHeader(QByteArrayView bytes);
};
