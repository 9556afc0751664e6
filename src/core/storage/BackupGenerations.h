#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// One generation: the base files as they were before one save (or restore).
struct BackupGeneration {
    QString name;      // its folder's name, "RRRR-MM-DD_HHMMSS" or with "-2", "-3"… for a second one that second
    QDateTime time;    // when it was made, local time, as its name says
    int repeat = 1;    // 1, or the number after the dash
    // Its place among the generations, counted up by every new one and
    // independent of the clock; 0 for one made before generations were
    // numbered (those are older than every numbered one).
    qint64 number = 0;
    QDateTime saved;   // when the state it holds was saved (the newest of its files was written)
    QString folder;    // its full path, ending with '/'
    QStringList files; // the base files it holds, in the order of BackupGenerations::keptFiles()
    qint64 size = 0;   // their bytes together
};

// How many generations the saves keep: the newest `last`, and besides them
// the newest of each of the latest `daily` days, `weekly` weeks and `monthly`
// months that have generations. `last` 0 turns backups off.
struct BackupKeeping {
    static constexpr int DefaultLast = 10;
    static constexpr int DefaultDaily = 7;
    static constexpr int DefaultWeekly = 4;
    static constexpr int DefaultMonthly = 12;
    static constexpr int MaxCount = 999;

    int last = DefaultLast;
    int daily = DefaultDaily;
    int weekly = DefaultWeekly;
    int monthly = DefaultMonthly;

    bool enabled() const { return last > 0; }
    static BackupKeeping off() { return {0, 0, 0, 0}; }
    // Only the newest `count`, without the days, weeks and months.
    static BackupKeeping newest(int count) { return {count, 0, 0, 0}; }
};

// The backup generations of one base: every save keeps the files it replaces
// in "Zálohy/<date>_<time>/" of the base folder. A file the save replaces by
// renaming a new one over it is hard-linked (its old inode then belongs to
// the generation alone), the few small others are copied, so no generation
// ever shares a file with the live base and a program writing into a base
// file in place cannot change a backup. A new generation is put together
// under a hidden name and renamed into place only when complete, so a crash
// leaves a whole newest generation or none. Nothing in the backup folder is
// followed through a symbolic link: a link is never listed, never descended
// into, and removed only as a link.
class BackupGenerations {
public:
    static inline const QString FolderName = QStringLiteral("Zálohy");
    // What the generation knows of itself, beside its files.
    static inline const QString InfoFile = QStringLiteral("zaloha.txt");
    static constexpr int DefaultKeep = BackupKeeping::DefaultLast;
    static constexpr int MaxKeep = BackupKeeping::MaxCount;

    // The base files a generation keeps. This is the one list: a new file of
    // the base that should be kept with them only needs to be named here.
    static const QStringList &keptFiles();

    explicit BackupGenerations(const QString &baseFolder);

    QString folder() const { return m_folder; } // ends with '/'

    // Every generation, newest first. Folders whose names are not a
    // generation's (a user's own, a half-made one) and links are left out.
    QVector<BackupGeneration> list() const;
    std::optional<BackupGeneration> find(const QString &name) const;

    struct Kept {
        QString name;       // the generation holding the base's present state
        bool made = false;  // false: the newest generation already held exactly these files
    };
    // Keeps the base files as they are now as the newest generation.
    // `replacedFiles` are the files the caller is about to replace by
    // renaming; they are linked, every other file is copied. When the files
    // are byte for byte the newest generation's, no new one is made. Nothing
    // when it cannot be made (`error` says why in Czech, and nothing of it is
    // left behind).
    std::optional<Kept> create(const QStringList &replacedFiles, QString *error);
    // Removes a generation this program just made (a save that did not go through).
    bool remove(const QString &name);
    // Removes the generations `keeping` does not keep; those in `spared` (the
    // one just made, the one a restore is about to put back) are never
    // removed. Removes nothing when backups are off: turning them off keeps
    // what exists. Then separates every generation from the live files.
    void prune(const BackupKeeping &keeping, const QStringList &spared = {});
    // Replaces every file of a generation that is still the same file as the
    // live one (a save that failed after linking, a generation made by an
    // older version) by a copy of its own.
    void separateFromBase();

    // "13. 12. 2026 16:12:05": when the generation's state was saved.
    static QString displayTime(const BackupGeneration &generation);
    // Record counts of a generation's book and writer files (0 for a missing file).
    static int bookCount(const BackupGeneration &generation);
    static int writerCount(const BackupGeneration &generation);

    // The names `keeping` keeps of `generations` (newest first), by their
    // numbers and the days, weeks and months their states were saved in.
    static QStringList thinned(const QVector<BackupGeneration> &generations, const BackupKeeping &keeping);

private:
    static std::optional<BackupGeneration> parseName(const QString &name);
    void readInfo(BackupGeneration &generation) const;
    bool sameAsNewest(const QVector<BackupGeneration> &generations) const;
    bool isLinked() const;
    void removeLeftovers() const;

    QString m_baseFolder;
    QString m_folder;
};
