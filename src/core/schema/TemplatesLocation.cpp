/*
 * Picks the templates folder: "templates" beside the program if it is a folder that can be
 * written, otherwise a folder under the user's generic data location. Only when that user folder
 * does not exist yet and can be created are templates copied into it, from the first source folder
 * that holds any ".svs" files.
 */
#include "core/schema/TemplatesLocation.h"

#include "core/schema/TemplateFile.h"
#include "core/storage/BaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace TemplatesLocation {

namespace {

const QString TemplatesName = QStringLiteral("templates");

QStringList templateFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + TemplateFile::Extension}, QDir::Files | QDir::Hidden,
                                  QDir::Name);
}

int copyTemplates(const QStringList &sources, const QString &target)
{
    for (const QString &source : sources) {
        const QString from = withTrailingSeparator(source);
        // A source that is the target folder itself is skipped, so files are never copied onto
        // themselves.
        if (QDir::cleanPath(QDir(from).absolutePath()) == QDir::cleanPath(QDir(target).absolutePath()))
            continue;
        const QStringList files = templateFiles(from);
        if (files.isEmpty())
            continue;
        int copied = 0;
        for (const QString &name : files) {
            const QString copy = target + name;
            if (!QFile::copy(from + name, copy))
                continue;
            // Installed files may be read-only; the user's copies are the
            // user's to edit.
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ++copied;
        }
        // Returns after the first source that has template files, even if some copies failed;
        // later sources are tried only when earlier ones hold none.
        return copied;
    }
    return 0;
}

} // namespace

QStringList installedSources(const QString &programFolder)
{
    const QString program = withTrailingSeparator(programFolder);
    return {program + TemplatesName + u'/',
            QDir::cleanPath(program + QStringLiteral("../share/svazkovna/") + TemplatesName) + u'/'};
}

QString userFolder()
{
    return withTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("Svazkovna/") + TemplatesName + u'/';
}

Resolved resolve(const QString &programFolder, const QStringList &sources)
{
    const QString beside = withTrailingSeparator(programFolder) + TemplatesName + u'/';
    if (QFileInfo(beside).isDir() && TestFolderWritable(beside))
        return {beside, true, 0};
    Resolved resolved{userFolder(), false, 0};
    // An existing user folder is left as it is, so templates the user deleted are not copied back;
    // if mkpath fails, copied stays 0.
    if (!QFileInfo::exists(resolved.folder) && QDir().mkpath(resolved.folder))
        resolved.copied = copyTemplates(sources, resolved.folder);
    return resolved;
}

} // namespace TemplatesLocation
