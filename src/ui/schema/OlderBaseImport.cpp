/*
 * Lets the user pick an older program's base file, converts it into the new base's folder under a
 * progress window, and reports the outcome. run returns Imported after a conversion, Stopped when
 * no file was chosen or the file was refused, and Ended after asking the shell to end the program
 * when the file is too old. The record count of the last run is kept in m_records, so callers can
 * read it after run returns whatever the outcome.
 */
#include "ui/schema/OlderBaseImport.h"

#include "core/schema/SchemaMessages.h"
#include "core/schema/TmdImporter.h"
#include "ui/schema/SchemaMessageBox.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/Shell.h"

OlderBaseImport::Result OlderBaseImport::run(const QString &baseFolder)
{
    // Reset first, so a run that stops at the file dialog reports zero records rather than the
    // previous run's count.
    m_records = 0;
    DialogService &dialogs = m_shell.dialogs();
    const QString file = dialogs.openFileName(SchemaMessages::ImportDialogTitle, SchemaMessages::ImportDialogFilter);
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty())
        return Result::Stopped;

    // The braces end the progress scope, and with it the progress window, before any message box
    // is shown.
    TmdImporter::Result imported;
    {
        ProgressReporter &progress = m_shell.progress();
        ProgressReporter::Scope shown(progress, SchemaMessages::ImportProgressCaption);
        imported = TmdImporter::importFile(file, baseFolder, progress.progressFn());
    }
    // Copied for every outcome, not only Imported.
    m_records = imported.records;

    switch (imported.outcome) {
    case TmdImporter::Outcome::Imported:
        // The message appears only when the importer returned notes about changed data; the record
        // count fills the %1.
        if (const QString notes = TmdImporter::notesText(imported); !notes.isEmpty())
            dialogs.message(QStringLiteral("Převedeno knih: %1. Některé údaje nešlo převést beze změny:\r\n").arg(m_records)
                                + notes,
                            QStringLiteral("Import starší databáze"), DialogService::Icon::Information);
        return Result::Imported;
    case TmdImporter::Outcome::TooOld:
        SchemaMessageBox::show(dialogs, SchemaMessages::importTooOld());
        SchemaMessageBox::show(dialogs, SchemaMessages::importRestart());
        // Closing the main window asks about the open base's changes first.
        m_shell.endProgram();
        return Result::Ended;
    case TmdImporter::Outcome::NotOlderBase:
    case TmdImporter::Outcome::CannotOpen:
    case TmdImporter::Outcome::ReadFailed:
    case TmdImporter::Outcome::WriteFailed:
        // All refusals fall through to the one "stopped" message below, chosen by the outcome.
        break;
    }
    SchemaMessageBox::show(dialogs, SchemaMessages::importStopped(imported.outcome));
    return Result::Stopped;
}
