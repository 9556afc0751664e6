#include "cli/CliSupport.h"

#include "cli/Command.h"
#include "storage/BaseFolder.h"
#include "storage/StorageMessages.h"

int refuseUnopenable(const BaseState &base, QTextStream &err)
{
    if (holdsBase(base.folder))
        return Command::Success;
    err << StorageMessages::notABase() << Qt::endl;
    return Command::Failure;
}

int reportOpenFailure(const BaseLoader::OpenResult &result, QTextStream &err)
{
    if (result.outcome == BaseLoader::OpenOutcome::VersionRefused) {
        err << StorageMessages::versionRefused() << Qt::endl;
    } else {
        err << StorageMessages::damagedBase() << Qt::endl;
        if (!result.detail.isEmpty())
            err << result.detail << Qt::endl;
    }
    return Command::Failure;
}

QString saveFailureMessage(const WriteFailure &failure)
{
    return StorageMessages::saveFailure(failure);
}
