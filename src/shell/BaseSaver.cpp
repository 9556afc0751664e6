/*
 * Saves the open base's record files through BaseLoader, starting the whole save again for as long
 * as the user answers Retry after a failure.
 */
#include "shell/BaseSaver.h"

#include "shell/DialogService.h"
#include "shell/ProgressReporter.h"
#include "shell/ShellServices.h"
#include "storage/AppState.h"
#include "storage/BaseLoader.h"
#include "storage/StorageMessages.h"

BaseSaver::BaseSaver(ShellServices &shell) : m_shell(shell) {}

bool BaseSaver::SaveBase()
{
    AppState &state = m_shell.state();
    // With no base open there is nothing to save, and no dialog is shown.
    if (!state.base.isOpen)
        return false;
    ProgressReporter &progress = m_shell.progress();
    for (;;) {
        WriteFailure failure;
        {
            // The scope ends before the failure dialog, so the progress window is gone by then.
            ProgressReporter::Scope shown(progress, QStringLiteral("Ukládám databázi..."));
            failure = BaseLoader::saveRecordFiles(state.base, progress.progressFn(), progress.progressFn(),
                                                  m_factory);
        }
        if (!failure.failed()) {
            state.BaseModified = false;
            return true;
        }
        // Both old files are still whole, so Retry starts the whole save again.
        const bool protectedFiles = failure.kind == WriteFailure::Kind::WriteProtected;
        const DialogService::Answer answer = m_shell.dialogs().message(
            StorageMessages::saveFailure(failure),
            protectedFiles ? StorageMessages::SaveWriteProtectedTitle : QStringLiteral("Chyba"),
            protectedFiles ? DialogService::Icon::Information : DialogService::Icon::Error,
            DialogService::Buttons::RetryCancel);
        // Cancel leaves BaseModified as it was, so the base still counts as unsaved.
        if (answer != DialogService::Answer::Retry)
            return false;
    }
}
