/*
 * Each function returns a ready Message (text, title, icon) for one outcome of the template
 * editor, the base properties, the new-base wizard or the import. The three dispatchers,
 * requiredItemsRefused, templateNotSaved and importStopped, map a result enum onto one of the
 * plain message functions. For the success case they give an empty text with Icon::None, so a
 * caller shows a box only when the text is not empty.
 */
#include "core/schema/SchemaMessages.h"

#include "core/storage/StorageMessages.h"

namespace SchemaMessages {

namespace {

// Title shared by the error boxes; titleNotFirst in template wording is the one error that uses a
// different, lower-case title.
const QString ErrorTitle = QStringLiteral("Chyba");

} // namespace

Message missingRequiredItems(Wording wording)
{
    // Only the opening sentence depends on the wording; the list of required items and the rule
    // about the first item are the same for templates and bases.
    const QString start = wording == Wording::Template
        ? QStringLiteral("Každá šablona musí obsahovat minimálně tyto položky: ")
        : QStringLiteral("Každá báze musí obsahovat minimálně tyto položky: ");
    // Line breaks are CR LF pairs, so the required items stand as a dash list set off by blank
    // lines.
    return {start + QStringLiteral("\r\n\r\n-Jméno autora\r\n-Jméno knihy\r\n\r\n"
                                   "Přičemž 'Jméno knihy' musí být jako první položka v seznamu"),
            ErrorTitle, Icon::Information};
}

Message titleNotFirst(Wording wording)
{
    // The template editor has always titled this one in lower case.
    return {QStringLiteral("Jako první položka musí být vždy nastaveno 'Jméno knihy'"),
            wording == Wording::Template ? QStringLiteral("chyba") : ErrorTitle, Icon::Information};
}

Message requiredItemsRefused(RequiredItems::Check check, Wording wording)
{
    // Every enum value is listed; Passed falls through to the empty message below.
    switch (check) {
    case RequiredItems::Check::MissingRequired:
        return missingRequiredItems(wording);
    case RequiredItems::Check::TitleNotFirst:
        return titleNotFirst(wording);
    case RequiredItems::Check::Passed:
        break;
    }
    return {{}, {}, Icon::None};
}

Message templateNameEmpty()
{
    return {QStringLiteral("Napište prosím jméno šablony"), ErrorTitle, Icon::Information};
}

Message templateNotCreated()
{
    return {QStringLiteral("Soubor nelze vytvořit. Ujistěte se, že v názvu šablony nepoužíváte žádné "
                           "nepovolená znaky (lomítka, uvozovky a podobně)"),
            StorageMessages::ProgramName, Icon::Information};
}

Message templateNotSaved(TemplateStore::SaveResult result)
{
    switch (result) {
    case TemplateStore::SaveResult::EmptyName:
        return templateNameEmpty();
    case TemplateStore::SaveResult::BadName:
    // A name refused as a file name and a file that could not be written share one text, which
    // asks the user to avoid forbidden characters.
    case TemplateStore::SaveResult::WriteFailed:
        return templateNotCreated();
    case TemplateStore::SaveResult::Saved:
        break;
    }
    // Reached only for Saved: empty text and Icon::None mean no box.
    return {{}, {}, Icon::None};
}

Message noTemplateChosen()
{
    return {QStringLiteral("Musíte vybrat šablonu, podle které se nová databáze vytvoří"), ErrorTitle,
            Icon::Information};
}

Message noFolderGiven()
{
    return {QStringLiteral("Udejte prosím složku, kde se má databáze uložit. Bez toho to nejde..."), ErrorTitle,
            Icon::Information};
}

Message folderMissing()
{
    return {QStringLiteral("Zvolená složka neexistuje!"), ErrorTitle, Icon::Error};
}

Message baseCreated()
{
    // A success notice, titled with the program name and shown without an icon.
    return {QStringLiteral("Databáze založena. Nyní ji můžete otevřít"), StorageMessages::ProgramName, Icon::None};
}

Message nameAndOwnerRequired()
{
    return {QStringLiteral("Musíte uvést jméno a vlastníka báze!"), ErrorTitle, Icon::Information};
}

Message dropListsCleared()
{
    return {QStringLiteral("Seznamy smazány"), StorageMessages::ProgramName, Icon::None};
}

Message importCannotOpen()
{
    return {QStringLiteral("Soubor nelze otevřít.... Zkuste vybrat jinou bázi, nebo jiné umístění"), ErrorTitle,
            Icon::Error};
}

Message importNotOlderBase()
{
    return {QStringLiteral("Vybraný soubor není databáze programu 'Tomarium'..."), ErrorTitle, Icon::Error};
}

Message importTooOld()
{
    // %1 takes StorageMessages::SupportAddress; the version named in the text is literal, not read
    // from TmdImporter::MinimumVersion.
    return {QStringLiteral("Tato databáze byla vytvořena starší verzí programu.\r\n"
                           "Tato verze umožňuje otevřít databázi vytvořenou minimálně ve verzi 1.1.2\r\n\r\n"
                           "Pošlete-li databázi na adresu %1, zdarma vám ji převedeme a pošleme zpět.")
                .arg(StorageMessages::SupportAddress),
            QStringLiteral("Příliš stará verze"), Icon::Information};
}

Message importRestart()
{
    return {QStringLiteral("Program bude nyní ukončen. Prosím spusťte jej znovu..."),
            QStringLiteral("Restart programu"), Icon::Information};
}

Message importStopped(TmdImporter::Outcome outcome)
{
    switch (outcome) {
    case TmdImporter::Outcome::Imported:
        // A finished import gives the empty message, so the caller shows nothing.
        return {{}, {}, Icon::None};
    case TmdImporter::Outcome::NotOlderBase:
        return importNotOlderBase();
    case TmdImporter::Outcome::TooOld:
        return importTooOld();
    case TmdImporter::Outcome::CannotOpen:
    case TmdImporter::Outcome::ReadFailed:
    case TmdImporter::Outcome::WriteFailed:
        break;
    }
    // A file that fails half-way is as unusable as one that cannot be
    // opened, and the advice (another file or another place) is the same.
    return importCannotOpen();
}

} // namespace SchemaMessages
