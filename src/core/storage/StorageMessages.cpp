/*
 * Builds the Czech texts for failures in opening, creating and saving a base, filling placeholders
 * from shared constants and from a WriteFailure. saveFailure, saveFailureReason and fileNotWritten
 * each branch on the failure kind. Write protection and a full disk get their own wording, and
 * every other kind, None included, falls back to the error number and description. The window form
 * and the command-line form share one write-protected sentence, so the two read alike.
 */
#include "core/storage/StorageMessages.h"

#include "core/storage/BaseFolder.h"
#include "core/storage/DiskSpace.h"
#include "core/storage/FixedText.h"

#include <QDir>

namespace StorageMessages {

QString damagedBase()
{
    return QStringLiteral("Databáze je pravděpodobně poškozená. Nelze ji otevřít. "
                          "Pokud potřebujete data z ní zachránit, napište na adresu %1.\r\n\r\n"
                          "Program bude nyní ukončen")
        .arg(SupportAddress);
}

QString versionRefused()
{
    // The two-argument arg fills %1 and %2 in one pass, so a % inside the first text is not taken
    // for a placeholder.
    return QStringLiteral("Tato databáze byla vytvořena starší verzí programu.\r\n"
                          "Tato verze umožňuje otevřít databázi vytvořenou minimálně ve verzi %1\r\n\r\n"
                          "Pošlete-li databázi na adresu %2, rádi vám ji převedeme.")
        .arg(AcceptedVersionText, SupportAddress);
}

namespace {

const QString WriteProtectedReason = QStringLiteral(
    "Nastala chyba při ukládání databáze. Soubory jsou chráněné proti zápisu? "
    "(může nastat, pokud jste zkopíroval bázi z CD.)");

} // namespace

QString saveWriteProtected()
{
    return WriteProtectedReason + QStringLiteral("\r\n\r\nZkusit akci znova?");
}

QString diskFull(qint64 neededBytes, qint64 freeBytes)
{
    const QString text = QStringLiteral("Na disku není dost místa: uložení potřebuje asi %1 MB")
                             .arg(DiskSpace::megabytesNeeded(neededBytes));
    // A negative free count leaves the free space out and ends the sentence with a period.
    if (freeBytes < 0)
        return text + u'.';
    return text + QStringLiteral(", volných je %1 MB.").arg(DiskSpace::megabytesFree(freeBytes));
}

QString saveFailed(int number, const QString &description)
{
    // Chained arg calls: the number fills %1 first, then the description fills %2.
    return QStringLiteral("Nastala chyba při ukládání souboru!\r\n\r\n(%1 / %2)").arg(number).arg(description);
}

QString saveFailure(const WriteFailure &failure)
{
    // Only write protection differs from the reason text, by the retry question; a full disk keeps
    // its advice to free space.
    if (failure.kind == WriteFailure::Kind::WriteProtected)
        return saveWriteProtected();
    return saveFailureReason(failure);
}

QString saveFailureReason(const WriteFailure &failure)
{
    switch (failure.kind) {
    case WriteFailure::Kind::WriteProtected: return WriteProtectedReason;
    case WriteFailure::Kind::DiskFull:
        return diskFull(failure.neededBytes, failure.freeBytes)
            + QStringLiteral(" Databáze zůstala, jak byla; uvolněte místo a uložte ji znovu.");
    case WriteFailure::Kind::None:
    // Both leave the switch and get the numbered message below.
    case WriteFailure::Kind::Other: break;
    }
    return saveFailed(failure.number, failure.description);
}

QString notABase()
{
    return QStringLiteral("Vybraná složka neobsahuje databázi programu 'Svazkovna', nebo je báze poškozená...");
}

QString folderHoldsBase(const QString &folder, const QStringList &found)
{
    QString name;
    BaseHeader header;
    // The header file is read only when it was listed. A failed read or an empty cleaned name
    // falls back to naming the files.
    if (found.contains(BaseFiles::HeaderFile)
        && readHeaderFile(withTrailingSeparator(folder) + BaseFiles::HeaderFile, &header))
        name = CleanFixed(header.name);
    // Example: found = {a, b} with no readable name gives the plural wording with "(a, b)".
    QString what;
    if (!name.isEmpty())
        what = QStringLiteral("je databáze '%1'").arg(name);
    else if (found.size() == 1)
        what = QStringLiteral("je soubor databáze %1").arg(found.first());
    else
        what = QStringLiteral("jsou soubory databáze (%1)").arg(found.join(QStringLiteral(", ")));
    return QStringLiteral("Ve složce %1 již %2.\r\n\r\n"
                          "Aby se stávající databáze nepřepsala, nelze do této složky založit novou ani do ní "
                          "importovat. Vyberte prosím jinou, prázdnou složku.")
        .arg(QDir::toNativeSeparators(folder), what);
}

QString truncatedLastRecord(const QString &fileName)
{
    return QStringLiteral("Poslední záznam souboru %1 je neúplný: soubor končí uprostřed něj. "
                          "Záznam byl ponechán, jeho chybějící část je prázdná; "
                          "při příštím uložení bude zapsán celý.")
        .arg(fileName);
}

QString fileNotWritten(const QString &fileName, const WriteFailure &failure)
{
    // Same three-way choice as saveFailureReason, but the disk-full case carries no advice, since
    // the message itself says the change was not kept.
    const QString reason = failure.kind == WriteFailure::Kind::WriteProtected
        ? QStringLiteral("Soubor je chráněný proti zápisu.")
        : failure.kind == WriteFailure::Kind::DiskFull
        ? diskFull(failure.neededBytes, failure.freeBytes)
        : QStringLiteral("(%1 / %2)").arg(failure.number).arg(failure.description);
    return QStringLiteral("Soubor %1 se nepodařilo zapsat, změna nebyla uložena.\r\n\r\n%2").arg(fileName, reason);
}

} // namespace StorageMessages
