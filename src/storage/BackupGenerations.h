#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One generation: the base files as they were before one save (or restore).
struct BackupGeneration {
    QString name;      // its folder's name, "RRRR-MM-DD_HHMMSS" or with "-2", "-3"… for a second one that second
    QDateTime time;    // when it was made, local time
    int sequence = 1;  // 1, or the number after the dash
    QString folder;    // its full path, ending with '/'
    QStringList files; // the base files it holds, in the order of BackupGenerations::keptFiles()
    qint64 size = 0;   // their bytes together
};

// The backup generations of one base: every save keeps the files it replaces
// in "Zálohy/<date>_<time>/" of the base folder. The files are hard-linked, not
// copied, so keeping a generation costs the save almost nothing; where links
// cannot be made (some network or FAT file systems) they are copied. A new
// generation is put together under a hidden name and renamed into place only
// when complete, so a crash leaves a whole newest generation or none.
class BackupGenerations {
public:
    static inline const QString FolderName = QStringLiteral("Zálohy");
    static constexpr int DefaultKeep = 10;
    static constexpr int MaxKeep = 999;

    // The base files a generation keeps. This is the one list: a new file of
    // the base that should be kept with them only needs to be named here.
    static const QStringList &keptFiles();

    explicit BackupGenerations(const QString &baseFolder);

    QString folder() const { return m_folder; } // ends with '/'

    // Every generation, newest first. Folders whose names are not a
    // generation's (a user's own, a half-made one) are left out.
    QVector<BackupGeneration> list() const;
    std::optional<BackupGeneration> find(const QString &name) const;

    // Keeps the base files as they are now as a new, newest generation and
    // returns its name; nothing when it cannot be made (`error` says why in
    // Czech, and nothing of it is left behind).
    std::optional<QString> create(QString *error);
    // Removes a generation this program just made (a save that did not go through).
    bool remove(const QString &name);
    // Removes the oldest generations so that `keep` are left; `spare` (the one
    // just made) is never removed. Does nothing for keep < 1: turning backups
    // off keeps what exists.
    void prune(int keep, const QString &spare = {});

    // "13. 12. 2026 16:12:05" (with " (2)" for a second one made that second).
    static QString displayTime(const BackupGeneration &generation);
    // Record counts of a generation's book and writer files (0 for a missing file).
    static int bookCount(const BackupGeneration &generation);
    static int writerCount(const BackupGeneration &generation);

private:
    static std::optional<BackupGeneration> parseName(const QString &name);
    void removeLeftovers() const;

    QString m_baseFolder;
    QString m_folder;
};
