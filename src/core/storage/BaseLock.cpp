#include "core/storage/BaseLock.h"

#include "core/storage/BaseFolder.h"

#include <QDir>
#include <QLockFile>

BaseLock::BaseLock(const QString &folder)
    : m_path(withTrailingSeparator(QDir::cleanPath(folder)) + FileName), m_file(std::make_unique<QLockFile>(m_path))
{
    // A base stays open for hours: a lock is stale only when the program
    // that made it no longer runs, never because it is old.
    m_file->setStaleLockTime(0);
}

BaseLock::~BaseLock() = default; // QLockFile removes the file it holds

BaseLock::Result BaseLock::tryLock()
{
    if (m_file->isLocked())
        return Result::Locked;
    if (m_file->tryLock(0))
        return Result::Locked;
    if (m_file->error() == QLockFile::LockFailedError)
        return Result::Held;
    return Result::Unlocked;
}

void BaseLock::unlock()
{
    if (m_file->isLocked())
        m_file->unlock();
}

bool BaseLock::isLocked() const
{
    return m_file->isLocked();
}

QString BaseLock::heldMessage() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    QString holder;
    if (m_file->getLockInfo(&pid, &host, &application))
        holder = QStringLiteral(" (program %1, proces %2, počítač %3)")
                     .arg(application.isEmpty() ? QStringLiteral("?") : application)
                     .arg(pid)
                     .arg(host.isEmpty() ? QStringLiteral("?") : host);
    return QStringLiteral("Databázi má právě otevřenou jiný program%1.\r\n\r\n"
                          "Zámek: %2\r\n\r\n"
                          "Databázi nelze otevřít dvakrát zároveň. Zavřete ji v druhém programu; "
                          "pokud tam již otevřená není, smažte soubor zámku.")
        .arg(holder, QDir::toNativeSeparators(m_path));
}
