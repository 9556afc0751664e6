/*
 * Opens the base in the shell's folder in steps. A backup-generation folder is offered for
 * restoring or for read-only viewing, a folder that cannot be written is offered read-only, and a
 * writable open takes the folder's lock. Then history and loans are cleared, the header and items
 * are read, and the record files are loaded through the frame. After that the visible items, drop
 * lists, author index and loans are refreshed, and baseOpened is emitted before the notices about
 * cut records, marked titles, loans or damage. A refused version leaves no base open, while a
 * damaged base clears history, releases the lock and ends the program. The lock, the last opened
 * folder, the load time and the problems of the last read are kept between calls, and repairBase
 * reopens through OpenBase.
 */
#include "ui/shell/BaseOpener.h"

#include "core/loans/LoanBook.h"
#include "core/settings/BackupSettings.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/BackupRestore.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLoader.h"
#include "core/storage/BaseLock.h"
#include "core/storage/BaseRepair.h"
#include "core/storage/DeletionMark.h"
#include "core/storage/GenerationFolder.h"
#include "core/storage/Numbers.h"
#include "core/storage/StorageMessages.h"
#include "ui/shell/BaseSaver.h"
#include "ui/shell/BookListOperations.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/FrameOperations.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ShellServices.h"

#include <QDir>

namespace {

// The message for a damaged base opened at start-up. Its promise that nothing opens at the next
// start is kept by damaged(), which clears the stored setting.
QString damagedDefaultBase()
{
    return QStringLiteral("Databáze je pravděpodobně poškozená. Nelze ji otevřít. "
                          "Pokud potřebujete data z ní zachránit, napište na adresu %1.\r\n\r\n"
                          "Tato databáze se již nebude otevírat při spuštění programu: "
                          "při příštím spuštění nebude otevřena žádná databáze.\r\n\r\n"
                          "Program bude nyní ukončen")
        .arg(StorageMessages::SupportAddress);
}

} // namespace

BaseOpener::BaseOpener(ShellServices &shell) : m_shell(shell) {}

BaseOpener::~BaseOpener() = default;

BaseOpener::Outcome BaseOpener::OpenBase(Source source)
{
    AppState &state = m_shell.state();
    BaseState &base = state.base;
    // Normalised with a trailing separator, because file names are appended to it directly, as in
    // LoadDropLists.
    base.folder = withTrailingSeparator(base.folder);
    BaseAccess access = BaseAccess::Writable;
    // The backup question comes first, since it may set access to Backup or, for a restore, change
    // the folder. The read-only question then applies only to an open that is still writable.
    if (!decideAboutBackup(access) || !decideAboutReadOnlyFolder(access))
        return Outcome::Cancelled;
    if (access == BaseAccess::Writable) {
        // A held lock returns before anything of the open base is touched.
        if (!takeLock(base.folder))
            return Outcome::Locked;
    } else {
        // A lock file would be a write into the backup; the base open so far is let go.
        releaseLock();
    }
    // Emitted before anything is cleared or read.
    Q_EMIT opening();
    // Nothing is undone into the base read now (also when it is the same one, reverted).
    m_shell.history().clear();
    // The loans of the base open so far are not this one's, whatever happens next.
    m_shell.loans().close();

    const BaseLoader::OpenResult opened = BaseLoader::openHeaderAndItems(base);
    if (opened.outcome == BaseLoader::OpenOutcome::VersionRefused) {
        refuse();
        return Outcome::Refused;
    }
    if (opened.outcome != BaseLoader::OpenOutcome::Opened) {
        damaged(source);
        return Outcome::Damaged;
    }
    // Set only once the header and items opened. If the record files then fail, damaged() resets
    // isOpen.
    base.isOpen = true;
    base.access = access;
    m_shell.history().markOpened();

    // Timed from here, so the dialogs above are not counted. Elapsed milliseconds divided by 250
    // give quarter seconds: 1730 ms gives 6, which loadTimeText divides by 4.0 to 1.5.
    m_stopwatch.start();
    if (!ReadBaseFiles()) {
        damaged(source);
        return Outcome::Damaged;
    }
    m_shell.frame().ApplyVisibleItems();
    LoadDropLists();
    m_shell.bookList().MakeAuthorIndex();
    // Read after the records, whose titles and authors prove each loan's book.
    const QString loansProblem = m_shell.loans().open(base);

    m_loadTicks = int(m_stopwatch.elapsed() / 250);
    // Remembered only after the record files were read.
    m_openFolder = base.folder;
    Q_EMIT baseOpened();
    m_shell.dialogs().discardFolderDialog();
    // The cut record is kept as read; the user learns why part of it is empty.
    for (const QString &file : std::as_const(m_truncatedFiles))
        m_shell.dialogs().message(StorageMessages::truncatedLastRecord(file), QStringLiteral("Neúplný záznam"),
                                  DialogService::Icon::Information, DialogService::Buttons::Ok);
    if (m_markedTitles > 0)
        m_shell.dialogs().message(QStringLiteral("Knih se značkou smazané knihy místo názvu: %1. ").arg(m_markedTitles)
                                      + DeletionMark::keptNote(),
                                  QStringLiteral("Název knihy"), DialogService::Icon::Information,
                                  DialogService::Buttons::Ok);
    if (!loansProblem.isEmpty())
        m_shell.dialogs().message(loansProblem, QStringLiteral("Výpůjčky"), DialogService::Icon::Information,
                                  DialogService::Buttons::Ok);
    // Repair is offered only when the last read reported damage and the base was left in Damaged
    // access.
    if (m_damage && base.access == BaseAccess::Damaged)
        offerRepair(*m_damage);
    return Outcome::Opened;
}

bool BaseOpener::decideAboutReadOnlyFolder(BaseAccess &access)
{
    const QString folder = m_shell.state().base.folder;
    // Only an open that is still writable is tested; a backup is read-only already.
    if (access != BaseAccess::Writable || TestFolderWritable(folder))
        return true;
    if (m_shell.dialogs().message(QStringLiteral("Složka %1 je jen pro čtení: databázi v ní lze prohlížet, "
                                                 "ale nic do ní nelze uložit.\r\n\r\n"
                                                 "Otevřít databázi jen pro čtení?")
                                      .arg(QDir::toNativeSeparators(folder)),
                                  QStringLiteral("Složka jen pro čtení"), DialogService::Icon::Question,
                                  DialogService::Buttons::YesNo)
        != DialogService::Answer::Yes)
        return false;
    // Once access is lowered, OpenBase takes no lock for this folder.
    access = BaseAccess::ReadOnly;
    return true;
}

bool BaseOpener::readsTheOpenBaseAgain() const
{
    const BaseState &base = m_shell.state().base;
    // Both sides carry the trailing separator, so a folder given with or without one compares
    // equal. This is false before the first successful open.
    return base.isOpen && !m_openFolder.isEmpty() && withTrailingSeparator(base.folder) == m_openFolder;
}

bool BaseOpener::decideAboutBackup(BaseAccess &access)
{
    BaseState &base = m_shell.state().base;
    // Only a folder that GenerationFolder::of recognises as a backup generation is asked about;
    // any other folder passes unchanged.
    const std::optional<GenerationFolder> generation = GenerationFolder::of(base.folder);
    if (!generation)
        return true;
    DialogService &dialogs = m_shell.dialogs();
    const QString title = QStringLiteral("Záloha databáze");
    const std::optional<BackupGeneration> found = BackupGenerations(generation->baseFolder).find(generation->generationName);
    // Shows the generation's time when the generation is found, otherwise its folder name.
    const QString when = found ? BackupGenerations::displayTime(*found) : generation->generationName;
    const QString owner = QDir::toNativeSeparators(generation->baseFolder);
    // Without its base there is nothing to restore into: read-only or nothing.
    if (!holdsBase(generation->baseFolder)) {
        if (dialogs.message(QStringLiteral("Vybraná složka je záloha databáze z %1, ne databáze k úpravám. "
                                           "Databáze, ke které patří, ve složce %2 není.\r\n\r\n"
                                           "Otevřít zálohu jen pro čtení?")
                                .arg(when, owner),
                            title, DialogService::Icon::Question, DialogService::Buttons::YesNo)
            != DialogService::Answer::Yes)
            return false;
        access = BaseAccess::Backup;
        return true;
    }
    switch (dialogs.message(QStringLiteral("Vybraná složka je záloha databáze ve složce %1 z %2, ne databáze k "
                                           "úpravám; co se do ní uloží, by se ztratilo.\r\n\r\n"
                                           "Ano – obnovit z této zálohy databázi (její současný stav se nejprve "
                                           "uloží jako nová záloha, takže obnovení lze vrátit)\r\n"
                                           "Ne – otevřít zálohu jen pro čtení\r\n"
                                           "Storno – nic neotevírat")
                                .arg(owner, when),
                            title, DialogService::Icon::Question, DialogService::Buttons::YesNoCancel)) {
    case DialogService::Answer::Yes: break;
    // No opens the generation itself read-only, with no lock and no restore.
    case DialogService::Answer::No: access = BaseAccess::Backup; return true;
    // Cancel, or any other answer, opens nothing.
    default: return false;
    }
    // A restore writes the base, so it takes the base's lock first.
    if (!takeLock(generation->baseFolder))
        return false;
    const BackupRestore::Result restored = BackupRestore::restore(
        generation->baseFolder, generation->generationName, BackupSettings::read(m_shell.settings()));
    if (!restored.ok) {
        dialogs.message(restored.error, QStringLiteral("Chyba"), DialogService::Icon::Error,
                        DialogService::Buttons::Ok);
        return false;
    }
    // The restored base itself is opened instead of the generation, still writable. The lock test
    // in OpenBase then finds the same lock file and keeps the lock just taken.
    base.folder = generation->baseFolder;
    return true;
}

void BaseOpener::offerRepair(const BaseLoader::FileDamage &damage)
{
    if (m_shell.dialogs().message(
            BaseLoader::describeDamage(damage)
                + QStringLiteral("\r\n\r\nDatabáze je otevřena jen pro čtení, aby ji uložení nepřepsalo jen "
                                 "přečtenou částí. Oprava přečte i záznamy za poškozeným místem a původní "
                                 "soubor uschová vedle databáze jako kopii s datem (později ji spustíte příkazem "
                                 "Databáze → Opravit…).\r\n\r\nOpravit databázi nyní?"),
            QStringLiteral("Poškozená databáze"), DialogService::Icon::Question, DialogService::Buttons::YesNo)
        == DialogService::Answer::Yes)
        repairBase();
}

bool BaseOpener::repairBase()
{
    AppState &state = m_shell.state();
    // Only an open base in Damaged access is repaired; in any other case nothing is written.
    if (!state.base.isOpen || state.base.access != BaseAccess::Damaged)
        return false;
    const BaseRepair::Result repaired = BaseRepair::repair(state.base.folder);
    if (!repaired.ok) {
        m_shell.dialogs().message(repaired.error, QStringLiteral("Chyba"), DialogService::Icon::Error,
                                  DialogService::Buttons::Ok);
        return false;
    }
    // The same folder: the lock it holds stays.
    if (OpenBase() != Outcome::Opened)
        return false;
    m_shell.dialogs().message(repaired.summary(), QStringLiteral("Oprava databáze"),
                              DialogService::Icon::Information, DialogService::Buttons::Ok);
    // False when the reopened base is read-only, even though the repair itself succeeded.
    return !state.base.isReadOnly();
}

bool BaseOpener::takeLock(const QString &folder)
{
    // A new lock object is built to compare lock-file paths; when the same path is already locked,
    // it is thrown away.
    auto lock = std::make_unique<BaseLock>(folder);
    // Reverting, or opening the open base again, keeps the lock it has.
    if (m_lock && m_lock->isLocked() && m_lock->lockFilePath() == lock->lockFilePath())
        return true;
    // Only Held refuses the open. Any other result replaces the previous lock.
    if (lock->tryLock() == BaseLock::Result::Held) {
        m_shell.dialogs().message(lock->heldMessage(), QStringLiteral("Databáze je již otevřená"),
                                  DialogService::Icon::Error, DialogService::Buttons::Ok);
        return false;
    }
    // A folder that cannot hold a lock file (read-only) is opened unlocked.
    m_lock = std::move(lock); // the previous base's lock goes with it
    return true;
}

void BaseOpener::releaseLock()
{
    // Drops the lock object, after which holdsLock is false.
    m_lock.reset();
}

bool BaseOpener::holdsLock() const
{
    return m_lock && m_lock->isLocked();
}

bool BaseOpener::ReadBaseFiles()
{
    BaseState &base = m_shell.state().base;
    ProgressReporter &progress = m_shell.progress();

    ProgressReporter::Scope shown(progress, QStringLiteral("Načítám databázi..."));
    // The frame reads through this callback, which loads both record files with a progress
    // callback for each. The problems found replace those of the previous read.
    return m_shell.frame().ReadBaseFiles([&] {
        const BaseLoader::LoadResult loaded =
            BaseLoader::loadRecordFiles(base, progress.progressFn(), progress.progressFn());
        m_truncatedFiles.clear();
        m_markedTitles = loaded.markedTitles;
        m_damage = loaded.damage;
        if (loaded.truncatedBookRecord)
            m_truncatedFiles.append(BaseFiles::BookFile);
        if (loaded.truncatedWriterRecord)
            m_truncatedFiles.append(BaseFiles::WriterFile);
        return loaded.ok;
    });
}

void BaseOpener::refuse()
{
    AppState &state = m_shell.state();
    m_shell.dialogs().message(StorageMessages::versionRefused(), StorageMessages::VersionRefusedTitle,
                              DialogService::Icon::Information, DialogService::Buttons::Ok);
    // With isOpen false, SaveDropLists writes nothing for this base.
    state.base.isOpen = false;
    releaseLock();
    // The lists keep what was loaded before; their first rows are shown again.
    m_shell.frame().showFirstRecords();
    // No base is open, so nothing shown may be edited (ShowBook would allow it).
    state.EditingEnabled = false;
}

void BaseOpener::damaged(Source source)
{
    AppState &state = m_shell.state();
    // Progress windows are closed before the message is shown.
    m_shell.progress().closeAll();
    // Nothing of this base may be written on the way out: no save question,
    // no memo file.
    state.base.isOpen = false;
    m_shell.history().clear();
    releaseLock();
    if (source == Source::Default) {
        // Otherwise every start would end here: the next one opens nothing.
        m_shell.settings().setText(SettingsStore::Key::LoadBase, QString());
        m_shell.settings().sync();
    }
    m_shell.dialogs().message(source == Source::Default ? damagedDefaultBase() : StorageMessages::damagedBase(),
                              QStringLiteral("Chyba"), DialogService::Icon::Information, DialogService::Buttons::Ok);
    // Runs once the message call has returned.
    m_shell.endProgram();
}

void BaseOpener::LoadDropLists()
{
    AppState &state = m_shell.state();
    // With no folder, the memo path would be a bare file name.
    if (state.base.folder.isEmpty())
        return;
    state.dropLists.loadFile(state.base.folder + BaseFiles::MemoFile);
    m_shell.frame().showDropLists();
}

void BaseOpener::SaveDropLists()
{
    const AppState &state = m_shell.state();
    // The lists belong to the open base; with none open (never opened,
    // refused or damaged) there is nothing of its own to write.
    if (!state.base.isOpen || state.base.isReadOnly() || state.base.folder.isEmpty())
        return;
    state.dropLists.saveFile(state.base.folder + BaseFiles::MemoFile);
}

QString BaseOpener::loadTimeText() const
{
    // -1 until the first successful open; until then the debug text is empty.
    if (m_loadTicks < 0)
        return {};
    return NumberText(m_loadTicks / 4.0) + QStringLiteral(" sekund");
}
