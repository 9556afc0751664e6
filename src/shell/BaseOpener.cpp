#include "shell/BaseOpener.h"

#include "loans/LoanBook.h"
#include "shell/DialogService.h"
#include "shell/EditHistory.h"
#include "shell/ProgressReporter.h"
#include "shell/SettingsStore.h"
#include "shell/ShellServices.h"
#include "shell/WindowOperations.h"
#include "storage/AppState.h"
#include "storage/BaseFolder.h"
#include "storage/BaseLoader.h"
#include "storage/BaseLock.h"
#include "storage/DeletionMark.h"
#include "storage/Numbers.h"
#include "storage/StorageMessages.h"

namespace {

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
    base.folder = withTrailingSeparator(base.folder);
    if (!takeLock(base.folder))
        return Outcome::Locked;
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
    base.isOpen = true;
    state.BaseModified = false;

    m_stopwatch.start();
    if (!ReadBaseFiles()) {
        damaged(source);
        return Outcome::Damaged;
    }
    WindowOperations &windows = m_shell.operations();
    windows.ApplyVisibleItems();
    LoadDropLists();
    windows.MakeAuthorIndex();
    // Read after the records, whose titles and authors prove each loan's book.
    const QString loansProblem = m_shell.loans().open(base);

    m_loadTicks = int(m_stopwatch.elapsed() / 250);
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
    return Outcome::Opened;
}

bool BaseOpener::takeLock(const QString &folder)
{
    auto lock = std::make_unique<BaseLock>(folder);
    // Reverting, or opening the open base again, keeps the lock it has.
    if (m_lock && m_lock->isLocked() && m_lock->lockFilePath() == lock->lockFilePath())
        return true;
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
    return m_shell.operations().ReadBaseFiles([&] {
        const BaseLoader::LoadResult loaded =
            BaseLoader::loadRecordFiles(base, progress.progressFn(), progress.progressFn());
        m_truncatedFiles.clear();
        m_markedTitles = loaded.markedTitles;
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
    state.base.isOpen = false;
    releaseLock();
    // The lists keep what was loaded before; their first rows are shown again.
    m_shell.operations().showFirstRecords();
    // No base is open, so nothing shown may be edited (ShowBook would allow it).
    state.EditingEnabled = false;
}

void BaseOpener::damaged(Source source)
{
    AppState &state = m_shell.state();
    m_shell.progress().closeAll();
    // Nothing of this base may be written on the way out: no save question,
    // no memo file.
    state.base.isOpen = false;
    state.BaseModified = false;
    releaseLock();
    if (source == Source::Default) {
        // Otherwise every start would end here: the next one opens nothing.
        m_shell.settings().setText(SettingsStore::Key::LoadBase, QString());
        m_shell.settings().sync();
    }
    m_shell.dialogs().message(source == Source::Default ? damagedDefaultBase() : StorageMessages::damagedBase(),
                              QStringLiteral("Chyba"), DialogService::Icon::Information, DialogService::Buttons::Ok);
    m_shell.endProgram();
}

void BaseOpener::LoadDropLists()
{
    AppState &state = m_shell.state();
    if (state.base.folder.isEmpty())
        return;
    state.dropLists.loadFile(state.base.folder + BaseFiles::MemoFile);
    m_shell.operations().ShowDropLists();
}

void BaseOpener::SaveDropLists()
{
    const AppState &state = m_shell.state();
    // The lists belong to the open base; with none open (never opened,
    // refused or damaged) there is nothing of its own to write.
    if (!state.base.isOpen || state.base.folder.isEmpty())
        return;
    state.dropLists.saveFile(state.base.folder + BaseFiles::MemoFile);
}

QString BaseOpener::loadTimeText() const
{
    if (m_loadTicks < 0)
        return {};
    return NumberText(m_loadTicks / 4.0) + QStringLiteral(" sekund");
}
