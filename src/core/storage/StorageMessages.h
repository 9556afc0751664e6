#pragma once

#include "core/storage/AtomicFile.h"

#include <QString>

// The program's own texts for what can go wrong with a base's files, shared
// by the windows and the command-line companion.
namespace StorageMessages {

inline const QString ProgramName = QStringLiteral("Svazkovna");
inline const QString SupportAddress = QStringLiteral("podpora@svazkovna.cz");

// Title "Chyba"; the program ends after it.
QString damagedBase();
// Title "Chyba verze".
QString versionRefused();
inline const QString VersionRefusedTitle = QStringLiteral("Chyba verze");
// Title "Chyba při ukládání", Retry/Cancel.
QString saveWriteProtected();
inline const QString SaveWriteProtectedTitle = QStringLiteral("Chyba při ukládání");
// Title "Chyba", Retry/Cancel.
QString saveFailed(int number, const QString &description);
// "Na disku není dost místa: uložení potřebuje asi N MB, volných je M MB."
QString diskFull(qint64 neededBytes, qint64 freeBytes);
// What went wrong, as the program's save asks whether to try again.
QString saveFailure(const WriteFailure &failure);
// The same reason without the window's question, for the command line.
QString saveFailureReason(const WriteFailure &failure);
// Title "Chyba": a folder that is not a base (or is damaged).
QString notABase();
// Title "Neúplný záznam": a record file ended inside its last record, which
// was kept with its missing part empty.
QString truncatedLastRecord(const QString &fileName);
// Title "Chyba": one file of the base could not be replaced, so a change was not kept.
QString fileNotWritten(const QString &fileName, const WriteFailure &failure);

// Title "Chyba": a new base or an import refused because the folder already
// holds the files `found` (as baseFilesIn lists them). Names the base by the
// name in its main.svd when that can be read, else by the files.
QString folderHoldsBase(const QString &folder, const QStringList &found);

} // namespace StorageMessages
