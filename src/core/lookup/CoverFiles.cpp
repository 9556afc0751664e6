/*
 * Picks a cover file name from the ISBN and writes the bytes under it. keep asks freeName for the
 * first name not yet taken in the covers folder. It then saves through QSaveFile, so a failed
 * write leaves no partial file.
 */
#include "core/lookup/CoverFiles.h"

#include "core/lookup/Isbn.h"
#include "core/storage/PictureFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace CoverFiles {

QString freeName(const QString &baseFolder, const QString &isbn, const QString &suffix)
{
    const PictureFolder folder = PictureFolder::covers(baseFolder);
    const QString compact = Isbn::compact(isbn);
    // A ten-character number is named by its 13-digit twin, so both forms of one book share the
    // same names. A ten-character number with no valid twin gets no name at all.
    const QString key = compact.size() == 10 ? Isbn::twin(compact) : compact;
    if (key.isEmpty() || folder.folder().isEmpty())
        return {};
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("isbn-%1.%2").arg(key, suffix)
                                    : QStringLiteral("isbn-%1-%2.%3").arg(key).arg(n).arg(suffix);
        if (PictureFolder::isBareName(name) && !QFileInfo::exists(folder.pathOf(name)))
            return name;
    }
    return {};
}

QString keep(const QString &baseFolder, const QString &isbn, const QByteArray &bytes, const QString &suffix)
{
    const PictureFolder folder = PictureFolder::covers(baseFolder);
    const QString name = freeName(baseFolder, isbn, suffix);
    if (name.isEmpty() || !QDir().mkpath(folder.folder()))
        return {};
    QSaveFile file(folder.pathOf(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    return name;
}

} // namespace CoverFiles
