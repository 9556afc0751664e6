#include "core/books/NoteFile.h"

#include "core/storage/AtomicFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/Cp1250.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace NoteFile {

LoadResult load(const QString &path)
{
    LoadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Read one byte past the limit: the size alone can lie for special files.
    QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes || file.size() > MaxBytes) {
        result.status = LoadStatus::TooLarge;
        return result;
    }
    // Lines end at CR LF, CR or a lone LF, so files written on either
    // platform read the same way.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QStringList lines = readTextLines(buffer);
    for (const QString &line : lines)
        result.text += line + QLatin1String("\r\n");
    result.status = LoadStatus::Loaded;
    return result;
}

bool save(const QString &path, const QString &text)
{
    return !writeFileAtomically(path, Cp1250::encode(text + QLatin1String("\r\n"))).failed();
}

int usedPercent(int characters)
{
    return std::clamp(int(double(characters) / 10.24), 0, 100);
}

} // namespace NoteFile
