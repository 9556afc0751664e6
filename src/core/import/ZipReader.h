#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// A zip archive held in memory, read entry by entry by exact name and within
// limits. Opening refuses an archive that names any entry outside itself
// (a "..", a drive, a backslash or an absolute path); an entry counts by
// the bytes it really unpacks to as it is read, never by its header's claim,
// so a bomb stops at the limit.
class ZipReader final {
public:
    struct Limits {
        qint64 entryBytes = qint64(256) << 20;
        qint64 totalBytes = qint64(1) << 30;
    };
    enum class Entry { Read, Missing, Refused };

    explicit ZipReader(const Limits &limits);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // Opens the archive in `bytes`, which must outlive the reader. False,
    // with a Czech reason, for bytes that are no zip archive or an unsafe
    // entry name.
    bool open(const QByteArray &bytes, QString *error);
    // The unpacked bytes of the entry called `name`. Refused, with a Czech
    // reason, when it is damaged, encrypted or beyond the limits.
    Entry read(const QString &name, QByteArray *bytes, QString *error);

    // True for a name that stays inside the archive: relative, with "/"
    // between its parts, no part "..", no drive.
    static bool isSafeName(const QString &name);

private:
    Limits m_limits;
    struct zip *m_archive = nullptr;
    qint64 m_unpacked = 0;
};
