#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Keeps two copies of the program (or the program and a writing command of
// the command-line companion) from working on one base folder at once, so
// neither overwrites the other's save. The lock is a small file in the base
// folder; one left behind by a program that no longer runs is taken over.
class BaseLock {
public:
    static inline const QString FileName = QStringLiteral("svazkovna.lock");

    enum class Result {
        Locked,   // this object holds the lock
        Held,     // another running program holds it: the base must not be opened
        Unlocked, // the folder cannot hold a lock file (read-only media): nothing can be saved there anyway
    };

    explicit BaseLock(const QString &folder);
    ~BaseLock(); // releases a lock this object holds
    BaseLock(const BaseLock &) = delete;
    BaseLock &operator=(const BaseLock &) = delete;

    Result tryLock();
    void unlock();
    bool isLocked() const;
    QString lockFilePath() const { return m_path; }

    // After Held: the Czech message naming the lock and who holds it.
    QString heldMessage() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_file;
};
