#pragma once

#include <QString>

#include <optional>

// A folder that lies inside a base's "Zálohy/" folder: a backup generation
// (or something inside one), which holds base files but is not a base to edit.
struct GenerationFolder {
    QString baseFolder;     // the base the backups belong to, ending with '/'
    QString generationName; // the generation's folder name inside "Zálohy/"

    // Nothing for a folder outside every "Zálohy/" folder.
    static std::optional<GenerationFolder> of(const QString &folder);
};
