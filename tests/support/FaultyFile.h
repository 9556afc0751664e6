#pragma once

#include "core/storage/AtomicFile.h"

#include "FailingDevice.h"

#include <QString>

#include <memory>

// An atomic file that fails at one chosen step, as a protected file, a full
// disk or a rename refused by the system would.
class FaultyFile final : public AtomicFile {
public:
    enum class Fault { WriteProtected, DiskFull, Rename };
    // `capacity`: the bytes a full disk still takes.
    FaultyFile(const QString &path, Fault fault, qint64 capacity = 4096)
        : AtomicFile(path), m_fault(fault), m_full(capacity)
    {
    }

    bool open() override
    {
        if (m_fault == Fault::WriteProtected) {
            fail(WriteFailure::Kind::WriteProtected, 3, QStringLiteral("Přístup odepřen"));
            return false;
        }
        m_full.open(QIODevice::WriteOnly);
        return AtomicFile::open();
    }
    QIODevice &device() override
    {
        return m_fault == Fault::DiskFull ? static_cast<QIODevice &>(m_full) : AtomicFile::device();
    }
    bool commit() override
    {
        if (m_fault != Fault::Rename)
            return AtomicFile::commit();
        cancel();
        fail(WriteFailure::Kind::Other, 5, QStringLiteral("Soubor nelze přejmenovat"));
        return false;
    }

private:
    Fault m_fault;
    FailingDevice m_full;
};

// Files named `fileName` fail with `fault`; every other file is written as usual.
inline AtomicFileFactory faultOn(const QString &fileName, FaultyFile::Fault fault, qint64 capacity = 4096)
{
    return [fileName, fault, capacity](const QString &path) -> std::unique_ptr<AtomicFile> {
        if (path.endsWith(u'/' + fileName))
            return std::make_unique<FaultyFile>(path, fault, capacity);
        return std::make_unique<AtomicFile>(path);
    };
}
