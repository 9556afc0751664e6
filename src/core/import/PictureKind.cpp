#include "core/import/PictureKind.h"

namespace PictureKind {

QString suffix(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("gif");
    // "BM", the file size, two reserved words and the offset of the pixels.
    if (bytes.startsWith("BM") && bytes.size() > 14)
        return QStringLiteral("bmp");
    return {};
}

} // namespace PictureKind
