/*
 * Turns a file or bytes into a QImage by trying readers in a fixed order, and writes images out as
 * BMP. Both load paths refuse anything above MaxFileSize and hand a device to readFrom. readFrom
 * looks at the first bytes without consuming them and sends metafiles to MetafileReader. Otherwise
 * QImageReader decides the format by content, and only after that fails is a header-less bitmap
 * tried with DibDecoder. The pattern and filter helpers add wmf, emf and dib to whatever Qt lists.
 */
#include "core/pictures/PictureLoader.h"

#include "core/pictures/DibDecoder.h"
#include "core/pictures/MetafileReader.h"
#include "core/storage/AtomicFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace {

// Large photos are welcome (Qt's own limit stops at about 5800 × 5800).
constexpr int AllocationLimitMb = 1024;
// The first bytes read with peek() for the metafile and bitmap header checks; peek leaves the
// device position unchanged.
constexpr qint64 HeadSize = 128;

QImage readFrom(QIODevice &device)
{
    const QByteArray head = device.peek(HeadSize);
    if (MetafileReader::detect(head) != MetafileReader::Kind::None)
        return MetafileReader::render(device.readAll());

    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    reader.setAllocationLimit(AllocationLimitMb);
    QImage image = reader.read();
    // QImageReader has consumed the device by now, so the bitmap fallback below must seek back to
    // 0, and a failed seek gives a null image.
    if (!image.isNull())
        return image;

    // A bitmap kept as it lies in memory, without the file header.
    if (DibDecoder::looksLikeHeader(head) && device.seek(0))
        return DibDecoder::decodePacked(device.readAll(), DibDecoder::Options()).image;
    return {};
}

} // namespace

QImage PictureLoader::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return {};
    return readFrom(file);
}

QImage PictureLoader::loadFromData(const QByteArray &bytes)
{
    if (bytes.size() > MaxFileSize)
        return {};
    // QBuffer needs a modifiable QByteArray, so the caller's const bytes are copied first.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(buffer);
}

bool PictureLoader::saveAsBmp(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    // Transparent images are painted over white on an RGB32 image because the BMP written here has
    // no alpha; opaque images are written as they are.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("bmp"));
    if (!writer.write(opaque))
        return false;
    // The bytes are built in memory first, so a failed encode returns before the target is
    // touched, and writeFileAtomically replaces it in one step.
    return !writeFileAtomically(path, bytes).failed();
}

QStringList PictureLoader::readablePatterns()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats)
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format).toLower());
    // Read by our own code, whatever Qt knows.
    for (const char *own : {"wmf", "emf", "dib"})
        patterns.append(QStringLiteral("*.") + QLatin1String(own));
    // Sorting first, then removeDuplicates, leaves a single entry for an extension that Qt lists
    // and that is also added by hand.
    patterns.sort();
    patterns.removeDuplicates();
    return patterns;
}

QString PictureLoader::dialogFilter()
{
    // Entries are separated by '|': a label, its patterns joined by ';', then a second label with
    // a fixed list.
    return QStringLiteral("Obrázky|") + readablePatterns().join(u';')
           + QStringLiteral("|Všechny obrázky|*.jpg;*.bmp;*.gif;*.wmf;*.emf;*.dib;*.ico;*.cur");
}

QString PictureLoader::notAPictureText()
{
    return QStringLiteral("Soubor není obrázek, který program umí zobrazit.");
}
