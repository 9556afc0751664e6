#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// The one way the windows load a cover or a photo and save a picture as BMP:
// Qt's readers for the common formats (decided by content, so a ".dib" is
// read as the bitmap it is), our own renderer for Windows metafiles and a
// decoder for bitmaps stored without their file header.
class PictureLoader {
public:
    // Files larger than this are not read as pictures.
    static constexpr qint64 MaxFileSize = 512LL * 1024 * 1024;

    // The picture, or a null image when the file is missing, unreadable or
    // no picture.
    static QImage load(const QString &path);
    // The same for bytes already in memory.
    static QImage loadFromData(const QByteArray &bytes);
    // Writes the picture as a BMP file, replacing any file of that name as a
    // whole; false when it cannot be written. Transparent parts turn white.
    static bool saveAsBmp(const QImage &image, const QString &path);

    // The file name patterns of every format load() reads here (Qt's
    // readers of this system and the metafiles), sorted: "*.bmp", "*.png"…
    static QStringList readablePatterns();
    // The cover and photo dialogs' filter: "Obrázky" with every readable
    // format, then the older program's own entry.
    static QString dialogFilter();
    // The message for a chosen file that load() cannot read.
    static QString notAPictureText();
};
