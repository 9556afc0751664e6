/*
 * Locates, reads and writes the small files of a base folder: the fixed 63-byte header of
 * main.svd, its version check, and the items file with one item number per line in cp1250. Folder
 * paths pass through withTrailingSeparator before a file name is appended, so callers may give a
 * folder with or without its final '/'. TestFolderWritable proves a folder writable by really
 * creating, writing and deleting a file, unless a replacement was installed through
 * setFolderWritableTest.
 */
#include "core/storage/BaseFolder.h"

#include "core/items/ItemNames.h"
#include "core/storage/Cp1250.h"
#include "core/storage/Numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

QString withTrailingSeparator(const QString &folder)
{
    // An empty folder stays empty, so a name appended to it resolves against the current
    // directory.
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool holdsBase(const QString &folder)
{
    return QFileInfo(withTrailingSeparator(folder) + BaseFiles::HeaderFile).isFile();
}

QStringList baseFilesIn(const QString &folder)
{
    QStringList found;
    const QString prefix = withTrailingSeparator(folder);
    for (const QString &name : {BaseFiles::HeaderFile, BaseFiles::ItemsFile, BaseFiles::BookFile,
                                BaseFiles::WriterFile, BaseFiles::MemoFile}) {
        if (QFileInfo::exists(prefix + name))
            found.append(name);
    }
    return found;
}

BaseHeader readHeader(QIODevice &device)
{
    const QByteArray bytes = device.read(HeaderSize);
    // The buffer is zero-filled first, so the bytes a short file lacks stay NUL; the copy length
    // is the count actually read, at most 63.
    char buffer[HeaderSize] = {};
    std::memcpy(buffer, bytes.constData(), std::size_t(bytes.size()));
    BaseHeader header;
    // The fields lie back to back: version at bytes 0–2, name at 3–32, owner at 33–62.
    std::memcpy(header.version.bytes.data(), buffer, 3);
    std::memcpy(header.name.bytes.data(), buffer + 3, 30);
    std::memcpy(header.owner.bytes.data(), buffer + 33, 30);
    return header;
}

bool readHeaderFile(const QString &path, BaseHeader *header)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *header = readHeader(file);
    return true;
}

QByteArray headerBytes(const BaseHeader &header)
{
    QByteArray bytes;
    bytes.reserve(HeaderSize);
    bytes.append(header.version.view());
    bytes.append(header.name.view());
    bytes.append(header.owner.view());
    return bytes;
}

BaseHeader newHeader(const QString &name, const QString &owner)
{
    BaseHeader header;
    // The version field holds the number as text, the form isVersionAccepted reads back.
    SetFixed(header.version, NumberText(AcceptedVersion));
    SetFixed(header.name, name);
    SetFixed(header.owner, owner);
    return header;
}

bool hasVersionNumber(const BaseHeader &header)
{
    const char first = header.version.bytes[0];
    return first >= '0' && first <= '9';
}

bool isVersionAccepted(const BaseHeader &header)
{
    const QString version = Cp1250::decode(header.version.view());
    // Accepted when the leading number is not below 139: "140" opens, "138" is refused.
    return !(AcceptedVersion > LeadingNumber(version));
}

QStringList readTextLines(QIODevice &device)
{
    const QString text = Cp1250::decode(device.readAll());
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one ending, so "a\r\nb" gives "a" and "b", while "a\r\rb" gives "a", ""
        // and "b" because each lone CR ends a line.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

int itemNumberOfLine(QStringView line)
{
    const double number = LeadingNumber(line);
    // Rejects negatives, numbers from the item count up, and fractions: " 7 " gives 7, while "7.5"
    // and "30" give -1.
    if (!(number >= 0 && number < Item::Count) || number != std::trunc(number))
        return -1;
    return int(number);
}

QVector<qint32> readVisibleItems(QIODevice &device)
{
    QVector<qint32> items;
    const QStringList lines = readTextLines(device);
    for (const QString &line : lines) {
        const int item = itemNumberOfLine(line);
        // A number outside the 26 items would index past them everywhere.
        if (item >= 0)
            items.append(qint32(item));
    }
    return items;
}

QByteArray visibleItemsBytes(const QVector<qint32> &items)
{
    QByteArray bytes;
    for (qint32 item : items)
        bytes += ' ' + QByteArray::number(item) + " \r\n";
    return bytes;
}

namespace {

std::function<bool(const QString &)> &writableTest()
{
    // Empty by default, which makes TestFolderWritable run the real file test.
    static std::function<bool(const QString &)> test;
    return test;
}

} // namespace

void setFolderWritableTest(std::function<bool(const QString &folder)> test)
{
    writableTest() = std::move(test);
}

bool TestFolderWritable(const QString &folder)
{
    if (writableTest())
        return writableTest()(folder);
    const QString path = withTrailingSeparator(folder) + QStringLiteral("sv.$$$");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray line = Cp1250::encode(u"Testovací soubor programu 'Svazkovna'.") + "\r\n";
    const bool written = file.write(line) == line.size() && file.flush();
    file.close();
    const bool removed = QFile::remove(path);
    // All three must hold: the whole line written and flushed, the file removed, and no error left
    // on the device after closing.
    return written && removed && file.error() == QFileDevice::NoError;
}
