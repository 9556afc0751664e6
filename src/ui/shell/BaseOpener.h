#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/storage/BaseLoader.h"
#include "core/storage/BaseState.h"

#include <memory>
#include <optional>

class BaseLock;
class ShellServices;

// Opening a base: the core reads the files, then the windows are refreshed
// through their named operations in a fixed order (the book and writer
// lists, ApplyVisibleItems, LoadDropLists, MakeAuthorIndex), then
// baseOpened() tells whoever keeps values of the base before. Start-up with
// the default base, the open command, revert and the new-base wizard all
// come here. The open base's folder stays locked against a second copy of
// the program until the base is closed, another is opened or the program ends.
class BaseOpener final : public QObject {
    Q_OBJECT

public:
    // Cancelled: the user chose to open nothing (a backup folder); nothing changed.
    enum class Outcome { Opened, Refused, Damaged, Locked, Cancelled };
    // The default base opened at start-up, or one the user chose (or reverts to).
    enum class Source { Chosen, Default };

    explicit BaseOpener(ShellServices &shell);
    ~BaseOpener() override;

    // Opens the base in BaseState.folder, which the caller has set. A folder
    // another program has open is refused with a message and nothing changes
    // (the caller restores BaseState.folder); a refused version leaves no base
    // open and the records as they were; a damaged base shows its message and
    // ends the program. A damaged default base is no longer opened at start-up.
    // A folder inside a base's "Zálohy/" is offered for restoring into its
    // base or opened read-only, with no lock and nothing else written into it.
    // A base in a folder that cannot be written is offered read-only.
    // A record file holding a damaged record opens read-only with a message
    // that offers repairBase().
    Outcome OpenBase(Source source = Source::Chosen);
    // Mends the open, damaged base (BaseRepair), opens it again and shows what
    // was lost; false when it was not repaired.
    bool repairBase();
    // Frees the open base's folder for other programs (the program ends).
    void releaseLock();
    bool holdsLock() const;
    // Loads both record files and fills the book and writer lists; false
    // when a file cannot be read.
    bool ReadBaseFiles();

    // The remembered drop-down lists of the open base's memo file.
    void LoadDropLists();
    void SaveDropLists();

    // Quarter seconds the last open took, and the text the debug window shows.
    int loadTicks() const { return m_loadTicks; }
    QString loadTimeText() const;
    // The open now reads the base already open from its folder again
    // (reverting to what was saved), not another base.
    bool readsTheOpenBaseAgain() const;

Q_SIGNALS:
    // A base was opened (or the same one again): the records were replaced
    // and the windows refreshed; loadTimeText() tells how long it took.
    void baseOpened();
    // Another base (or the same one again) is about to replace the records:
    // a window holding values of the base open so far closes.
    void opening();

private:
    bool takeLock(const QString &folder);
    // Asks what to do with a backup generation the user chose to open; sets
    // `access` (and for a restore, BaseState.folder). False: open nothing.
    bool decideAboutBackup(BaseAccess &access);
    // A base in a folder the user may not write into is offered read-only.
    bool decideAboutReadOnlyFolder(BaseAccess &access);
    void offerRepair(const BaseLoader::FileDamage &damage);
    void refuse();
    void damaged(Source source);

    ShellServices &m_shell;
    QElapsedTimer m_stopwatch;
    int m_loadTicks = -1;
    QString m_openFolder; // the folder of the base last opened
    std::unique_ptr<BaseLock> m_lock;
    // Record files that ended inside their last record at the last read.
    QStringList m_truncatedFiles;
    int m_markedTitles = 0;
    // The first damaged record at the last read.
    std::optional<BaseLoader::FileDamage> m_damage;
};
