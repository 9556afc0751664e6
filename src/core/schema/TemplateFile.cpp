/*
 * parse checks the size and that the first line is exactly the signature, then hands the remaining
 * lines to readVisibleItems, the same reader as a base's items file; bytes writes the signature
 * line followed by visibleItemsBytes.
 */
#include "core/schema/TemplateFile.h"

#include "core/storage/BaseFolder.h"

#include <QBuffer>

namespace TemplateFile {

namespace {

const QByteArray Signature = QByteArrayLiteral("100");

} // namespace

std::optional<QVector<qint32>> parse(const QByteArray &bytes)
{
    if (bytes.size() > MaxSize)
        return std::nullopt;
    qsizetype end = 0;
    while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
        ++end;
    if (bytes.left(end) != Signature)
        return std::nullopt;
    qsizetype rest = end;
    if (rest < bytes.size() && bytes.at(rest) == '\r')
        ++rest;
    // Accepts CR LF, a lone LF or a lone CR after the signature; "100\n5" skips one byte,
    // "100\r\n5" two.
    if (rest < bytes.size() && bytes.at(rest) == '\n' && (rest == end || bytes.at(rest - 1) == '\r'))
        ++rest;
    // The item lines read exactly as the items file of a base does.
    QByteArray itemLines = bytes.mid(rest);
    QBuffer buffer(&itemLines);
    buffer.open(QIODevice::ReadOnly);
    return readVisibleItems(buffer);
}

std::optional<QVector<qint32>> parse(QIODevice &device)
{
    // One byte past MaxSize is read, so an oversized file fails the size check in parse.
    const QByteArray bytes = device.read(MaxSize + 1);
    return parse(bytes);
}

QByteArray bytes(const QVector<qint32> &items)
{
    return Signature + "\r\n" + visibleItemsBytes(items);
}

} // namespace TemplateFile
