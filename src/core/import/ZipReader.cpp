/*
 * Wraps libzip over an in-memory buffer. open checks every entry name with isSafeName before any
 * entry can be read, and read unpacks one named entry in 64 KiB chunks. m_unpacked keeps a running
 * total across all reads of one reader, so totalBytes limits the archive as a whole while
 * entryBytes limits each entry. The header's size gives only an early refusal; the limits are
 * enforced on the bytes as they actually arrive.
 */
#include "core/import/ZipReader.h"

#include <QStringList>

#include <zip.h>

#include <array>

namespace {

QString megabytes(qint64 bytes)
{
    // Whole mebibytes, rounded down: the default entry limit 256 << 20 gives "256".
    return QString::number(bytes >> 20);
}

QString tooLarge(const ZipReader::Limits &limits)
{
    return QStringLiteral("Archiv se rozbaluje do nepřiměřené velikosti (soubor nad %1 MB nebo celkem nad %2 MB); "
                          "import byl odmítnut.")
        .arg(megabytes(limits.entryBytes), megabytes(limits.totalBytes));
}

} // namespace

ZipReader::ZipReader(const Limits &limits)
    : m_limits(limits)
{
}

ZipReader::~ZipReader()
{
    // zip_discard closes the archive without writing anything back; it was opened read-only.
    if (m_archive)
        zip_discard(m_archive);
}

bool ZipReader::isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // A letter followed by a colon, as in "C:x", names a Windows drive.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return false;
    const QStringList parts = name.split(u'/');
    // Only a whole part ".." is refused; "a..b" or "..x" stay allowed.
    return !parts.contains(QStringLiteral(".."));
}

bool ZipReader::open(const QByteArray &bytes, QString *error)
{
    zip_error_t failure;
    zip_error_init(&failure);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &failure);
    if (source)
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &failure);
    zip_error_fini(&failure);
    if (!m_archive) {
        // Once zip_open_from_source succeeds the archive owns the source, so only a source it
        // failed to take is freed here.
        if (source)
            zip_source_free(source);
        *error = QStringLiteral("Archiv ZIP je poškozený nebo to archiv ZIP není.");
        return false;
    }
    const zip_int64_t entries = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t index = 0; index < entries; ++index) {
        const char *raw = zip_get_name(m_archive, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
        // A name libzip cannot give becomes empty and is then refused by isSafeName.
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isSafeName(name)) {
            *error = QStringLiteral("Archiv obsahuje soubor s nebezpečným názvem „%1“ (mimo archiv); import byl odmítnut.")
                         .arg(name);
            return false;
        }
    }
    return true;
}

ZipReader::Entry ZipReader::read(const QString &name, QByteArray *bytes, QString *error)
{
    bytes->clear();
    const QByteArray wanted = name.toUtf8();
    const zip_int64_t index = m_archive ? zip_name_locate(m_archive, wanted.constData(), 0) : -1;
    if (index < 0)
        return Entry::Missing;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // With the default limits and 900 MiB already unpacked, an entry whose header claims 200 MiB
    // is refused here, since only 124 MiB of the 1024 MiB total remain.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && (stat.size > zip_uint64_t(m_limits.entryBytes) || stat.size > zip_uint64_t(m_limits.totalBytes - m_unpacked))) {
        *error = tooLarge(m_limits);
        return Entry::Refused;
    }
    zip_file_t *file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        *error = QStringLiteral("Soubor „%1“ v archivu nelze rozbalit (je zašifrovaný nebo poškozený).").arg(name);
        return Entry::Refused;
    }
    std::array<char, 65536> chunk;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
        if (got < 0) {
            zip_fclose(file);
            bytes->clear();
            *error = QStringLiteral("Soubor „%1“ v archivu je poškozený.").arg(name);
            return Entry::Refused;
        }
        if (got == 0)
            break;
        // The check comes before the append, so bytes never exceeds entryBytes, and after a
        // refusal m_unpacked counts only what was actually appended.
        if (bytes->size() + got > m_limits.entryBytes || m_unpacked + got > m_limits.totalBytes) {
            zip_fclose(file);
            bytes->clear();
            *error = tooLarge(m_limits);
            return Entry::Refused;
        }
        bytes->append(chunk.data(), qsizetype(got));
        m_unpacked += got;
    }
    zip_fclose(file);
    return Entry::Read;
}
