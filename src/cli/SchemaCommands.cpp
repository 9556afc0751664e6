/*
 * Implements import-tmd and make-sample. import-tmd checks the chosen items and makes the target
 * folder if it is missing. It then takes the folder's lock and refuses a folder that already holds
 * a base. Only then does it convert the older file's records, and after them it writes the header
 * and items files. Any refusal before the conversion releases the lock and removes a folder the
 * command made. make-sample hands both paths to SampleBase::build.
 */
#include "cli/SchemaCommands.h"

#include "cli/CliSupport.h"
#include "cli/CommandLine.h"
#include "core/schema/BaseCreator.h"
#include "core/schema/RequiredItems.h"
#include "core/schema/SampleBase.h"
#include "core/schema/SchemaMessages.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/BaseLock.h"
#include "core/storage/StorageMessages.h"

#include <QDir>
#include <QFileInfo>

int ImportTmdCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const QString nameOption = QStringLiteral("name");
    const QString ownerOption = QStringLiteral("owner");
    const QString itemsOption = QStringLiteral("items");
    const CommandLine line(args, {nameOption, ownerOption, itemsOption}, {});
    if (!line.isValid())
        return usageError(*this, line.error(), err);
    if (line.positional().size() != 2)
        return usageError(*this, {}, err);
    // basicItems is used unless --items is given. A chosen list must be numbers and must pass
    // RequiredItems, or the command ends with a usage error.
    QVector<qint32> items = BaseCreator::basicItems();
    if (line.isSet(itemsOption)) {
        bool ok = false;
        const QList<int> chosen = line.itemList(itemsOption, &ok);
        if (!ok)
            return usageError(*this, QStringLiteral("Položky jsou čísla 0 až 25 oddělená čárkou."), err);
        items = QVector<qint32>(chosen.begin(), chosen.end());
        const RequiredItems::Check check = RequiredItems::check(items);
        if (check != RequiredItems::Check::Passed)
            return usageError(*this, SchemaMessages::requiredItemsRefused(check, SchemaMessages::Wording::Base).text,
                              err);
    }
    const QString file = line.positional().at(0);
    // The trailing separator lets the later steps join file names straight onto the folder.
    const QString folder = withTrailingSeparator(line.positional().at(1));

    // created is true only when the folder did not exist and mkpath made it, so refuse removes
    // only a folder this command made. rmdir also removes only an empty folder.
    const bool created = !QFileInfo::exists(folder) && QDir().mkpath(folder);
    BaseLock lock(folder);
    // A refused file leaves nothing behind, not even the folder made for it.
    const auto refuse = [&](const QString &message) {
        err << message << Qt::endl;
        lock.unlock();
        if (created)
            QDir().rmdir(folder);
        return Failure;
    };
    if (lock.tryLock() == BaseLock::Result::Held)
        return refuse(lock.heldMessage());
    // A folder that could not be made also fails this check and is reported as missing.
    if (BaseCreator::checkFolder(folder) != BaseCreator::FolderCheck::Ready)
        return refuse(SchemaMessages::folderMissing().text);
    if (const QStringList existing = baseFilesIn(folder); !existing.isEmpty())
        return refuse(StorageMessages::folderHoldsBase(folder, existing));

    // The records go first: until the older file is accepted nothing of the
    // folder is touched.
    const TmdImporter::Result imported = TmdImporter::importFile(file, folder);
    if (imported.outcome != TmdImporter::Outcome::Imported) {
        QString message = SchemaMessages::importStopped(imported.outcome).text;
        if (!imported.errorString.isEmpty())
            message += QStringLiteral("\n(") + imported.errorString + u')';
        return refuse(message);
    }
    // The items file is written only if the header file was written. A write failure here returns
    // without going through refuse.
    WriteFailure failure = BaseCreator::writeHeaderFile(folder, line.value(nameOption, SchemaMessages::NewBaseName),
                                                        line.value(ownerOption, SchemaMessages::NewBaseOwner));
    if (!failure.failed())
        failure = BaseCreator::writeItemsFile(folder, items);
    if (failure.failed()) {
        err << "Soubory báze nelze zapsat: " << failure.description << Qt::endl;
        return Failure;
    }
    out << "Převedeno knih: " << imported.records << '.' << Qt::endl;
    // A short last record is still converted, with spaces in place of the missing characters.
    if (imported.shortLastRecord)
        out << "Poslední záznam souboru byl neúplný; chybějící znaky jsou mezery." << Qt::endl;
    if (const QString notes = TmdImporter::notesText(imported); !notes.isEmpty())
        out << "Převedeno se změnou:" << Qt::endl << notes << Qt::endl;
    return Success;
}

int MakeSampleCommand::execute(const QStringList &args, QTextStream &out, QTextStream &err)
{
    const CommandLine line(args, {}, {});
    if (!line.isValid() || line.positional().size() != 2)
        return usageError(*this, line.error(), err);
    QString error;
    // build is given the source file and the target folder; when it returns false, error holds the
    // message.
    if (!SampleBase::build(line.positional().at(0), line.positional().at(1), &error)) {
        err << error << Qt::endl;
        return Failure;
    }
    out << "Ukázková báze vytvořena." << Qt::endl;
    return Success;
}
