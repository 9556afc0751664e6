#pragma once

#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

// Why a write of a base file failed.
struct WriteFailure {
    enum class Kind { None, WriteProtected, DiskFull, Other };
    Kind kind = Kind::None;
    int number = 0;       // the file error's number
    QString description;  // the system's own description
    // A full disk: the room the whole save needs and the room free (-1: unknown).
    qint64 neededBytes = 0;
    qint64 freeBytes = -1;

    bool failed() const { return kind != Kind::None; }
};

// Replaces one file as a whole: the new content goes to a temporary file in
// the same folder and is renamed over the old file only when every byte was
// written, so a failure or a crash leaves the old file untouched. A target
// that exists and is not writable counts as write-protected, as a read-only
// folder does.
class AtomicFile {
public:
    explicit AtomicFile(const QString &path);
    virtual ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    virtual bool open();
    // Writes all bytes or fails; a short write (a full disk) is a failure.
    virtual bool write(const char *data, qint64 size);
    virtual bool commit();
    virtual void cancel();

    // The stream to write the content to; write() is the checked way, a
    // caller writing to the device itself reports a short write through
    // deviceFailed().
    virtual QIODevice &device() { return m_file; }
    void deviceFailed();
    const WriteFailure &failure() const { return m_failure; }
    QString path() const { return m_path; }

protected:
    void fail(WriteFailure::Kind kind, int number, const QString &description);

private:
    void failFromFile();

    QString m_path;
    QSaveFile m_file;
    WriteFailure m_failure;
};

// Makes the AtomicFile for a path; tests pass one that fails on purpose.
using AtomicFileFactory = std::function<std::unique_ptr<AtomicFile>(const QString &path)>;
AtomicFileFactory defaultAtomicFileFactory();

// Writes a whole small file (header, items, memo, template) atomically.
WriteFailure writeFileAtomically(const QString &path, const QByteArray &bytes,
                                 const AtomicFileFactory &factory = {});
