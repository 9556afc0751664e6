/*
 * Wraps a QSaveFile and records why a save failed, keeping only the first failure through fail(),
 * so the reason reported is the step that broke the save. Calls go open(), then write() or direct
 * writes to device() followed by deviceFailed() on a short write, then commit(); commit() discards
 * the temporary file once any failure was recorded, and cancel() or the destructor discard it as
 * well. writeFileAtomically() runs that sequence for one byte array, taking the AtomicFile from a
 * factory so a subclass can stand in.
 */
#include "core/storage/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

AtomicFile::AtomicFile(const QString &path) : m_path(path), m_file(path) {}

AtomicFile::~AtomicFile()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

void AtomicFile::fail(WriteFailure::Kind kind, int number, const QString &description)
{
    // Later failures, often a consequence of the first, must not hide it.
    if (!m_failure.failed())
        m_failure = {kind, number, description};
}

void AtomicFile::failFromFile()
{
    // Read before any further call can overwrite errno; each step clears it first so an older
    // value is not taken for this one.
    const int systemError = errno;
    const bool protectedTarget = m_file.error() == QFileDevice::PermissionsError
        || systemError == EACCES || systemError == EPERM || systemError == EROFS;
    const bool diskFull = systemError == ENOSPC || systemError == EDQUOT;
    // A full disk wins over a permission error when both could match.
    fail(diskFull ? WriteFailure::Kind::DiskFull
                  : protectedTarget ? WriteFailure::Kind::WriteProtected : WriteFailure::Kind::Other,
         int(m_file.error()), m_file.errorString());
}

bool AtomicFile::open()
{
    const QFileInfo target(m_path);
    // The temporary file lives beside the target, so without this check a read-only target in a
    // writable folder could still be replaced by the final rename.
    if (target.exists() && !target.isWritable()) {
        fail(WriteFailure::Kind::WriteProtected, int(QFileDevice::PermissionsError),
             QStringLiteral("Soubor je chráněn proti zápisu."));
        return false;
    }
    errno = 0;
    // Unbuffered: every write reaches the system at once and reports its own
    // count, so a full disk shows at the write that hit it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failFromFile();
        return false;
    }
    return true;
}

bool AtomicFile::write(const char *data, qint64 size)
{
    errno = 0;
    // A partial count, such as 100 of 4096 bytes, counts as a failure, not as progress.
    if (device().write(data, size) != size) {
        deviceFailed();
        return false;
    }
    return true;
}

void AtomicFile::deviceFailed()
{
    QIODevice &out = device();
    // Only the save file itself carries a file error to classify; a device supplied by a subclass,
    // or a short write with no file error, is recorded as Other.
    if (&out == &m_file && m_file.error() != QFileDevice::NoError)
        failFromFile();
    else
        fail(WriteFailure::Kind::Other, int(QFileDevice::WriteError),
             out.errorString().isEmpty() ? QStringLiteral("Zápis nebyl úplný.") : out.errorString());
    // Marks the save as cancelled so a later commit() will not rename a partial file over the
    // target.
    m_file.cancelWriting();
}

bool AtomicFile::commit()
{
    errno = 0;
    if (m_failure.failed()) {
        m_file.cancelWriting();
        return false;
    }
    // QSaveFile::commit() is where the rename over the old file happens, so a failure here also
    // leaves the old file in place.
    if (!m_file.commit()) {
        failFromFile();
        return false;
    }
    return true;
}

void AtomicFile::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
    // Closing after cancelWriting removes the temporary file.
    m_file.commit();
}

AtomicFileFactory defaultAtomicFileFactory()
{
    return [](const QString &path) { return std::make_unique<AtomicFile>(path); };
}

WriteFailure writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicFileFactory &factory)
{
    // An empty factory falls back to plain AtomicFile.
    const auto file = (factory ? factory : defaultAtomicFileFactory())(path);
    // Each step runs only if the one before it succeeded; success returns a WriteFailure of kind
    // None.
    if (file->open() && file->write(bytes.constData(), bytes.size()) && file->commit())
        return {};
    // On any failure the temporary file is discarded, and failure() holds the first reason
    // recorded.
    file->cancel();
    return file->failure();
}
