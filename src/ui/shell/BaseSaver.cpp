#include "ui/shell/BaseSaver.h"

#include "core/base/WholeBaseSave.h"
#include "core/settings/BackupSettings.h"
#include "core/storage/AppState.h"
#include "core/storage/StorageMessages.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ShellServices.h"

BaseSaver::BaseSaver(ShellServices &shell) : m_shell(shell) {}

bool BaseSaver::SaveBase(const QString &spared)
{
    AppState &state = m_shell.state();
    // A read-only base offers no save; nothing is written into its folder.
    if (!state.base.isOpen || state.base.isReadOnly())
        return false;
    ProgressReporter &progress = m_shell.progress();
    // The loans and texts files go with the record files, so every loan and
    // text keeps its book.
    WholeBaseSave save(state.base, m_shell.loans());
    save.keepGenerations(BackupSettings::read(m_shell.settings()));
    if (!spared.isEmpty())
        save.spareGeneration(spared);
    save.reportProgress(progress.progressFn(), progress.progressFn());
    save.setFileFactory(m_factory);
    for (;;) {
        WriteFailure failure;
        {
            ProgressReporter::Scope shown(progress, QStringLiteral("Ukládám databázi..."));
            failure = save.save();
        }
        if (!failure.failed()) {
            // The base is unchanged now; undoing back to here leaves it so again.
            m_shell.history().markSaved();
            return true;
        }
        // Both old files are still whole, so Retry starts the whole save again.
        const bool protectedFiles = failure.kind == WriteFailure::Kind::WriteProtected;
        const DialogService::Answer answer = m_shell.dialogs().message(
            StorageMessages::saveFailure(failure),
            protectedFiles ? StorageMessages::SaveWriteProtectedTitle : QStringLiteral("Chyba"),
            protectedFiles ? DialogService::Icon::Information : DialogService::Icon::Error,
            DialogService::Buttons::RetryCancel);
        if (answer != DialogService::Answer::Retry)
            return false;
    }
}
