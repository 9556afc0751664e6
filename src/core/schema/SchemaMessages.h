#pragma once

#include "core/schema/RequiredItems.h"
#include "core/schema/TemplateStore.h"
#include "core/schema/TmdImporter.h"

#include <QString>

// The Czech texts of templates, new bases, base properties and the import,
// shared by the windows and the command-line companion.
namespace SchemaMessages {

enum class Icon { None, Information, Question, Error };

// One message box: its exact text, its title and its icon. Every one of
// them has only an OK button.
struct Message {
    QString text;
    QString title;
    Icon icon = Icon::Information;
};

// Which dialog checks the required items: the template editor or the base
// properties.
enum class Wording { Template, Base };

Message missingRequiredItems(Wording wording);
Message titleNotFirst(Wording wording);
// The message for a failed check; an empty text when the check passed.
Message requiredItemsRefused(RequiredItems::Check check, Wording wording);

Message templateNameEmpty();
// A template name that cannot be a file name, or a template file that cannot
// be written.
Message templateNotCreated();
// The message for a template that was not saved; an empty text when it was.
Message templateNotSaved(TemplateStore::SaveResult result);
Message noTemplateChosen();
Message noFolderGiven();
Message folderMissing();
Message baseCreated();
Message nameAndOwnerRequired();
Message dropListsCleared();

// The texts the new-base wizard starts with.
inline const QString NewBaseName = QStringLiteral("Moje přečtené knihy");
inline const QString NewBaseOwner = QStringLiteral("Já :)");
inline const QString NewTemplateName = QStringLiteral("Nová šablona");

// The import's file dialog (filter as description, "|", patterns) and the
// caption of its progress window.
inline const QString ImportDialogTitle = QStringLiteral("Otevřít starší databázi pro import");
// The file dialog adds the patterns to the description itself.
inline const QString ImportDialogFilter = QStringLiteral("Soubory aplikace Tomarium|*.tmd");
inline const QString ImportProgressCaption = QStringLiteral("Převádím databázi");

Message importCannotOpen();
Message importNotOlderBase();
Message importTooOld();
// Shown after importTooOld(), before the program ends.
Message importRestart();
// The first message for an import that stopped; an empty text for Imported.
Message importStopped(TmdImporter::Outcome outcome);

} // namespace SchemaMessages
