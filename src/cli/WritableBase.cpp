/*
 * Prepares a base folder for a command that writes into it. lock() refuses a folder that cannot be
 * opened or is a backup generation, then takes the folder's lock. open() adds reading the records
 * and refusing a damaged base. save() writes the whole base with its loans. Each step returns
 * Command::Success or the code of the first refusal, with the reason written to err, so a caller
 * stops at the first value that is not Success.
 */
#include "cli/WritableBase.h"

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "core/base/WholeBaseSave.h"
#include "core/storage/BaseLoader.h"

WritableBase::WritableBase(const QString &folder) : m_lock(folder)
{
    m_base.folder = folder;
}

int WritableBase::lock(QTextStream &err)
{
    if (const int refused = refuseUnopenable(m_base, err); refused != Command::Success)
        return refused;
    if (const int refused = refuseBackupFolder(m_base.folder, err); refused != Command::Success)
        return refused;
    return lockForWriting(m_lock, err);
}

int WritableBase::open(QTextStream &err)
{
    if (const int refused = lock(err); refused != Command::Success)
        return refused;
    const BaseLoader::OpenResult opened = BaseLoader::openBase(m_base);
    if (opened.outcome != BaseLoader::OpenOutcome::Opened)
        return reportOpenFailure(opened, err);
    return refuseDamagedForWriting(opened, err);
}

int WritableBase::save(const BackupKeeping &keeping, QTextStream &out, QTextStream &err)
{
    // The loans follow their books; a damaged loans file is left as it is.
    if (const QString problem = m_loans.open(m_base); !problem.isEmpty())
        err << problem << Qt::endl;
    WholeBaseSave save(m_base, m_loans);
    // Without this call the save makes no backup generation, since WholeBaseSave starts with
    // keeping off.
    save.keepGenerations(keeping);
    if (const WriteFailure failure = save.save(); failure.failed()) {
        err << saveFailureMessage(failure) << Qt::endl;
        return Command::Failure;
    }
    out << "Uloženo." << Qt::endl;
    return Command::Success;
}
