#include "core/storage/GenerationFolder.h"

#include "core/storage/BackupGenerations.h"
#include "core/storage/BaseFolder.h"

#include <QDir>
#include <QFileInfo>

std::optional<GenerationFolder> GenerationFolder::of(const QString &folder)
{
    // Walks up by names only: the folder may be reached through a link, and
    // what counts is where the user asked to open it.
    QString child = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString parent = QFileInfo(child).path();
    while (parent != child && !parent.isEmpty()) {
        if (QFileInfo(parent).fileName() == BackupGenerations::FolderName)
            return GenerationFolder{withTrailingSeparator(QFileInfo(parent).path()), QFileInfo(child).fileName()};
        child = parent;
        parent = QFileInfo(child).path();
    }
    return std::nullopt;
}
