/*
 * Decodes Windows device-independent bitmaps into QImage. parseHeader reads the 12-byte core
 * header or an info header of 40 to 124 bytes into a Header. It checks width, height, bit count
 * and compression against each other and against MaxSide, and works out where the colour table
 * ends. decode then either passes embedded JPEG or PNG data to Qt's readers, or checks the pixel
 * limit, allocates the image, builds a 256-entry palette and fills the rows with decodeRle or
 * decodeRows. decodePacked first splits one block at packedInfoSize, and the claimed helpers let
 * callers size up a bitmap without decoding it.
 */
#include "core/pictures/DibDecoder.h"

#include "core/pictures/RecordBytes.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

namespace {

// These are the values the header's compression field may hold; parseHeader refuses any other
// value.
enum Compression : quint32 {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6,
};

// Rows or columns beyond this are refused whatever the pixel limit says.
constexpr qint64 MaxSide = 1 << 20;

// height is always positive, with topDown holding the sign; tableOffset is where the colour table
// starts within info, and infoSize is where it ends.
struct Header {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = Rgb;
    std::array<quint32, 4> masks{};
    bool hasMasks = false;
    qint64 colorCount = 0;
    int entrySize = 4;
    qint64 tableOffset = 0;
    qint64 infoSize = 0;
};

std::optional<Header> parseHeader(QByteArrayView info, bool paletteIndexes)
{
    const RecordBytes r(info);
    const quint32 size = r.u32(0);
    Header h;
    // The core header has 16-bit sizes, no compression field and three-byte table entries; at 8
    // bits or fewer its table is always full, so 4 bits gives 16 entries.
    if (size == 12) {
        h.width = r.u16(4);
        h.height = r.u16(6);
        h.bitCount = r.u16(10);
        h.entrySize = 3;
        h.tableOffset = 12;
        if (h.bitCount <= 8)
            h.colorCount = qint64(1) << h.bitCount;
    } else if (size >= 40 && size <= 124) {
        h.width = r.i32(4);
        const qint64 height = r.i32(8);
        // A negative height marks rows stored top to bottom, and its magnitude is the row count.
        h.topDown = height < 0;
        h.height = height < 0 ? -height : height;
        h.bitCount = r.u16(14);
        h.compression = r.u32(16);
        const quint32 colorsUsed = r.u32(32);
        h.tableOffset = size;
        if (h.compression == BitFields || h.compression == AlphaBitFields) {
            h.hasMasks = true;
            // An alpha mask is read when the compression says so or when the header is at least 56
            // bytes, long enough to hold it.
            const bool alphaMask = h.compression == AlphaBitFields || size >= 56;
            // Longer headers hold the masks at this place; the short one keeps
            // them right after itself, which is the same offset.
            h.masks = {r.u32(40), r.u32(44), r.u32(48), alphaMask ? r.u32(52) : 0};
            // For a 40-byte header the masks follow it, so the colour table starts at 52 with
            // three masks or at 56 with four; header sizes of 52 and up already include the masks.
            if (size < 52)
                h.tableOffset += alphaMask ? 16 : 12;
        }
        // More than 65536 declared colours is refused; with 0 declared, an indexed bitmap gets the
        // full 2^bitCount table, so 8 bits gives 256 entries.
        if (colorsUsed > 65536)
            return std::nullopt;
        if (colorsUsed != 0)
            h.colorCount = colorsUsed;
        else if (h.bitCount >= 1 && h.bitCount <= 8)
            h.colorCount = qint64(1) << h.bitCount;
        h.entrySize = 4;
    } else {
        return std::nullopt;
    }
    // With palette indexes each table entry is a 2-byte index, whatever the header kind.
    if (paletteIndexes)
        h.entrySize = 2;
    // For example, a 40-byte header at 8 bits with 0 colours used gives 40 + 256 × 4 = 1064 bytes
    // of info.
    h.infoSize = h.tableOffset + h.colorCount * h.entrySize;

    // This check runs before the sizes are multiplied anywhere, so width × height stays within
    // 2^40.
    if (h.width < 1 || h.height < 1 || h.width > MaxSide || h.height > MaxSide)
        return std::nullopt;
    const int bpp = h.bitCount;
    switch (h.compression) {
    case Rgb:
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return std::nullopt;
        break;
    case Rle8:
        // RLE bitmaps must be bottom-up and match their bit depth.
        if (bpp != 8 || h.topDown)
            return std::nullopt;
        break;
    case Rle4:
        if (bpp != 4 || h.topDown)
            return std::nullopt;
        break;
    case BitFields:
    case AlphaBitFields:
        if (bpp != 16 && bpp != 32)
            return std::nullopt;
        break;
    case Jpeg:
    case Png:
        break;
    default:
        return std::nullopt;
    }
    if (!r.has(0, h.tableOffset))
        return std::nullopt;
    return h;
}

// One colour channel of a packed pixel, spread to eight bits.
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    // shift is the mask's lowest set bit and max is the channel's largest value; a zero mask
    // leaves max at 0, which value reads as channel 0.
    explicit Channel(quint32 m) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    int value(quint32 pixel) const
    {
        if (max == 0)
            return 0;
        const quint32 v = (pixel & mask) >> shift;
        // Scales the channel to 0..255 with rounding. For the 5-bit mask 0x7C00, shift is 10 and
        // max is 31, so a raw 16 becomes (16 × 255 + 15) / 31 = 132 and 31 becomes 255. An 8-bit
        // channel passes through unscaled.
        return max == 255 ? int(v) : int((quint64(v) * 255 + max / 2) / max);
    }
};

QRgb premultipliedPixel(int r, int g, int b, int a)
{
    // The file promises premultiplied colours; a channel above its alpha
    // would break that promise, so it is clamped.
    return qRgba(std::min(r, a), std::min(g, a), std::min(b, a), a);
}

// Always has 256 entries, with unused ones black, so any 8-bit index stays inside the vector; only
// the first colorCount entries, at most 256, are read.
std::vector<QRgb> readPalette(const Header &h, QByteArrayView info, const QList<QRgb> &logicalPalette)
{
    const RecordBytes r(info);
    std::vector<QRgb> palette(256, qRgb(0, 0, 0));
    const qint64 count = std::min<qint64>(h.colorCount, 256);
    const QList<QRgb> &logical = logicalPalette.isEmpty() ? DibDecoder::defaultPalette() : logicalPalette;
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = h.tableOffset + i * h.entrySize;
        if (h.entrySize == 2) {
            // The table names entries of the logical palette in use.
            palette[size_t(i)] = logical[r.u16(at) % logical.size()] | 0xFF000000u;
        } else {
            // Colour table entries are stored blue, green, red.
            palette[size_t(i)] = qRgb(r.u8(at + 2), r.u8(at + 1), r.u8(at));
        }
    }
    return palette;
}

DibDecoder::Dib decodeEmbedded(const Header &h, QByteArrayView bits, const DibDecoder::Options &options)
{
    // BI_JPEG and BI_PNG carry a whole compressed picture as their bits.
    QByteArray data = QByteArray::fromRawData(bits.data(), bits.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, h.compression == Jpeg ? QByteArrayLiteral("jpeg") : QByteArrayLiteral("png"));
    // The size comes from the stream's header, so an oversized picture is refused before any pixel
    // is decoded. The allocation limit, in whole megabytes at 4 bytes per pixel, then bounds what
    // read may allocate.
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > options.maxPixels)
        return {};
    reader.setAllocationLimit(int(options.maxPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    image = image.convertToFormat(options.keepAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Embedded pictures come out top-down, so bottomUp is false.
    return {image, false};
}

bool decodeRle(const Header &h, QByteArrayView bits, const std::vector<QRgb> &palette, QImage &image)
{
    // Pixels the encoding skips stay transparent, so the destination shows
    // through them as it does on the original system.
    image.fill(Qt::transparent);
    const auto *d = reinterpret_cast<const uchar *>(bits.data());
    const qint64 n = bits.size();
    const qint64 width = h.width;
    const qint64 height = h.height;
    const bool four = h.compression == Rle4;
    qint64 x = 0;
    qint64 y = 0;
    qint64 i = 0;
    // put maps bitmap row y, counted from the bottom, to the image's top-down scan line, makes the
    // colour opaque and drops pixels outside the image.
    auto put = [&](qint64 px, int index) {
        if (px < width && y < height) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y)));
            row[px] = palette[size_t(index)] | 0xFF000000u;
        }
    };
    // Each step reads a count byte and a code byte. A non-zero count repeats the code, and in RLE4
    // its two nibbles alternate. A zero count makes the code an escape: 0 ends the line, 1 ends
    // the bitmap, 2 moves by the next two bytes, and larger values start that many literal pixels.
    while (i + 1 < n && y < height) {
        const int count = d[i];
        const int code = d[i + 1];
        i += 2;
        if (count > 0) {
            const qint64 run = std::min<qint64>(count, std::max<qint64>(0, width - x));
            for (qint64 k = 0; k < run; ++k)
                put(x + k, four ? ((k % 2 == 0) ? code >> 4 : code & 0x0F) : code);
            x += count;
            continue;
        }
        if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            break;
        } else if (code == 2) {
            if (i + 1 >= n)
                break;
            x += d[i];
            y += d[i + 1];
            i += 2;
        } else {
            // Literal runs are padded to an even number of bytes, so 5 RLE4 pixels take 3 bytes
            // plus one pad byte.
            const qint64 bytes = four ? (code + 1) / 2 : code;
            const qint64 padded = bytes + (bytes % 2);
            // A literal run cut short by the end of the data stops decoding, but rows already
            // drawn are kept and the call still succeeds.
            if (i + bytes > n)
                break;
            const qint64 run = std::min<qint64>(code, std::max<qint64>(0, width - x));
            for (qint64 k = 0; k < run; ++k) {
                const int byte = four ? d[i + k / 2] : d[i + k];
                put(x + k, four ? ((k % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte);
            }
            x += code;
            i += padded;
        }
    }
    return true;
}

bool decodeRows(const Header &h, QByteArrayView bits, const std::vector<QRgb> &palette, bool keepAlpha, QImage &image)
{
    // Rows are padded to four bytes, so a width of 3 at 24 bits needs 9 bytes and is stored as 12.
    const qint64 stride = ((h.width * h.bitCount + 31) / 32) * 4;
    // All rows must be present before any is read, so the pixel loops below stay inside bits.
    if (stride * h.height > bits.size())
        return false;
    std::array<quint32, 4> masks = h.masks;
    // Without masks, 16-bit pixels use five bits per channel, and 32-bit pixels are read byte by
    // byte as blue, green, red, alpha.
    if (!h.hasMasks) {
        if (h.bitCount == 16)
            masks = {0x7C00, 0x03E0, 0x001F, 0};
        else
            masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    // Alpha is used only when it is asked for and the alpha mask is non-zero; otherwise the fourth
    // byte is ignored and the pixels are opaque.
    const bool useAlpha = keepAlpha && masks[3] != 0;
    const auto *data = reinterpret_cast<const uchar *>(bits.data());
    const int width = int(h.width);
    for (qint64 fileRow = 0; fileRow < h.height; ++fileRow) {
        const uchar *src = data + fileRow * stride;
        // Bottom-up files hold the lowest row first, so the file's first row lands on the image's
        // last line.
        const qint64 imageRow = h.topDown ? fileRow : h.height - 1 - fileRow;
        auto *dst = reinterpret_cast<QRgb *>(image.scanLine(int(imageRow)));
        switch (h.bitCount) {
        case 1:
            for (int x = 0; x < width; ++x)
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
            break;
        case 4:
            for (int x = 0; x < width; ++x)
                dst[x] = palette[(x % 2 == 0) ? src[x / 2] >> 4 : src[x / 2] & 0x0F];
            break;
        case 8:
            for (int x = 0; x < width; ++x)
                dst[x] = palette[src[x]];
            break;
        case 24:
            for (int x = 0; x < width; ++x)
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 16:
        case 32: {
            const int bytes = h.bitCount / 8;
            for (int x = 0; x < width; ++x) {
                const uchar *p = src + qint64(x) * bytes;
                const quint32 pixel = bytes == 2 ? quint32(p[0] | (p[1] << 8))
                                                 : quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16)
                                                       | (quint32(p[3]) << 24);
                if (useAlpha)
                    dst[x] = premultipliedPixel(red.value(pixel), green.value(pixel), blue.value(pixel),
                                                alpha.value(pixel));
                else
                    dst[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
            }
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

} // namespace

DibDecoder::Dib DibDecoder::decode(QByteArrayView info, QByteArrayView bits, const Options &options)
{
    const std::optional<Header> header = parseHeader(info, options.paletteIndexes);
    // The whole colour table must lie within info.
    if (!header || header->infoSize > info.size())
        return {};
    Header h = *header;
    // Embedded pictures skip the band and pixel checks here; decodeEmbedded applies
    // options.maxPixels to the size it reads itself.
    if (h.compression == Jpeg || h.compression == Png)
        return decodeEmbedded(h, bits, options);
    // A band holds fewer rows than the header names, so the image height, the row count and the
    // bytes required all shrink to bandRows.
    if (options.bandRows > 0 && options.bandRows < h.height)
        h.height = options.bandRows;
    // The lower of the caller's limit and MaxPixels applies; both sides are bounded by MaxSide, so
    // the product cannot overflow.
    if (h.width * h.height > std::min(options.maxPixels, MaxPixels))
        return {};

    const bool rle = h.compression == Rle8 || h.compression == Rle4;
    const bool alpha = options.keepAlpha && h.bitCount == 32;
    // RLE needs an alpha channel for skipped pixels, and 32-bit pixels need one when alpha is
    // kept; everything else is opaque RGB32.
    const QImage::Format format = (rle || alpha) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image(int(h.width), int(h.height), format);
    if (image.isNull())
        return {};
    const std::vector<QRgb> palette = readPalette(h, info, options.logicalPalette);
    const bool decoded = rle ? decodeRle(h, bits, palette, image)
                             : decodeRows(h, bits, palette, options.keepAlpha, image);
    if (!decoded)
        return {};
    // bottomUp reports how the file stored its rows, while the image itself is always top-down.
    return {image, !h.topDown};
}

// Returns 0 when the header is unreadable or its colour table runs past the block; otherwise the
// pixel bits start at this offset.
qint64 DibDecoder::packedInfoSize(QByteArrayView packed, bool paletteIndexes)
{
    const std::optional<Header> header = parseHeader(packed, paletteIndexes);
    if (!header || header->infoSize > packed.size())
        return 0;
    return header->infoSize;
}

DibDecoder::Dib DibDecoder::decodePacked(QByteArrayView packed, const Options &options)
{
    const qint64 infoSize = packedInfoSize(packed, options.paletteIndexes);
    if (infoSize == 0)
        return {};
    return decode(packed.first(infoSize), packed.sliced(infoSize), options);
}

qint64 DibDecoder::claimedPixels(QByteArrayView info)
{
    // paletteIndexes changes only the table size, which neither width nor height depends on, so
    // false is passed. No pixel limit applies here: a header within MaxSide may claim up to 2^40
    // pixels.
    const std::optional<Header> header = parseHeader(info, false);
    return header ? header->width * header->height : 0;
}

qint64 DibDecoder::claimedHeight(QByteArrayView info)
{
    const std::optional<Header> header = parseHeader(info, false);
    return header ? header->height : 0;
}

const QList<QRgb> &DibDecoder::defaultPalette()
{
    // These colours are built once and shared; readPalette uses them when the caller gives no
    // logical palette.
    static const QList<QRgb> colours = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128),
        qRgb(128, 0, 128),   qRgb(0, 128, 128),   qRgb(192, 192, 192), qRgb(192, 220, 192), qRgb(166, 202, 240),
        qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),     qRgb(0, 255, 0),
        qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
    };
    return colours;
}

bool DibDecoder::looksLikeHeader(QByteArrayView bytes)
{
    const RecordBytes r(bytes);
    const quint32 size = r.u32(0);
    // Only these exact header sizes count, which is stricter than parseHeader, since that accepts
    // any size from 40 to 124.
    const bool known = size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 || size == 124;
    return r.ok() && known && r.has(0, size);
}
