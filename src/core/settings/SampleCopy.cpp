/*
 * Copies the files of the shipped sample base into a new, unused folder under a chosen parent and
 * makes the copies writable by their owner. If a step fails, the new folder is removed and a Czech
 * message is set.
 */
#include "core/settings/SampleCopy.h"

#include "core/storage/BaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SampleCopy {

QString freeFolder(const QString &parent, const QString &name)
{
    const QDir dir(parent);
    QString candidate = dir.filePath(name);
    // Numbering starts at 2, so with "Base" and "Base (2)" already present the result is "Base
    // (3)".
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)").arg(name, QString::number(n)));
    return candidate;
}

std::optional<QString> copyInto(const QString &sample, const QString &parent, QString *error)
{
    const QDir source(sample);
    // Only plain files at the top of the sample folder are taken, sorted by name, and subfolders
    // are not copied; a folder holding no files counts as missing.
    const QStringList files = source.entryList(QDir::Files, QDir::Name);
    if (!source.exists() || files.isEmpty()) {
        *error = QStringLiteral("Ukázková knihovna nebyla mezi soubory programu nalezena.");
        return std::nullopt;
    }
    // cleanPath first drops a trailing separator, so fileName gives the folder's own name rather
    // than an empty one.
    const QString target = freeFolder(parent, QFileInfo(QDir::cleanPath(sample)).fileName());
    const auto fail = [&](const QString &what) -> std::optional<QString> {
        QDir(target).removeRecursively();
        *error = QStringLiteral("Ukázkovou knihovnu nelze zkopírovat do složky „%1“: %2")
                     .arg(QDir::toNativeSeparators(target), what);
        return std::nullopt;
    };
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("složku nelze vytvořit."));
    for (const QString &file : files) {
        const QString to = QDir(target).filePath(file);
        if (!QFile::copy(source.filePath(file), to))
            return fail(QStringLiteral("soubor %1 nelze zapsat.").arg(file));
        // Installed files are read-only; the user's copy is to be edited.
        QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
    }
    return withTrailingSeparator(target);
}

} // namespace SampleCopy
