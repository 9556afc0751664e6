/*
 * Writes a compound file with 512-byte sectors that holds one named stream under the root entry.
 * write sizes every region first, then lays out the header, the stream's sectors, and a tail of
 * mini FAT, directory, FAT and DIFAT sectors. It writes the four pieces in that order. A stream
 * shorter than the cutoff goes into the root's mini stream, and a longer one goes straight into
 * ordinary sectors. setRootClassId must be called before write to reach the root entry, and
 * errorString gives the reason after a failed write, which each write clears first.
 */
#include "export/CompoundFileWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Version 3 layout: 512-byte sectors, 64-byte mini sectors.
constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
// A stream of fewer bytes than this goes into 64-byte mini sectors.
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 IdsPerSector = SectorSize / 4;
// The header lists the first 109 FAT sectors; more need DIFAT sectors.
constexpr quint32 HeaderDifatIds = 109;
// The last id of a DIFAT sector points to the next DIFAT sector.
constexpr quint32 DifatIdsPerSector = IdsPerSector - 1;
constexpr quint32 DirectoryEntrySize = 128;

constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr quint32 NoEntry = 0xFFFFFFFF;

constexpr quint8 StreamObject = 2;
constexpr quint8 RootObject = 5;
constexpr quint8 Black = 1;

// Rounds up: 1000 bytes in 64-byte units gives 16; zero bytes gives zero.
quint32 sectorsFor(quint64 bytes, quint64 unit)
{
    return static_cast<quint32>((bytes + unit - 1) / unit);
}

void put16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void put64(QByteArray &bytes, qsizetype at, quint64 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// Fills ids [first, first + count) of a table as one chain of consecutive sectors.
void chain(std::vector<quint32> &table, quint32 first, quint32 count)
{
    // The last id of the run is EndOfChain; a count of 0 leaves the table unchanged.
    for (quint32 i = 0; i < count; ++i)
        table[first + i] = i + 1 < count ? first + i + 1 : EndOfChain;
}

void putEntry(QByteArray &directory, int index, const QString &name, quint8 type,
              quint32 child, quint32 start, quint64 size, const QByteArray &classId)
{
    const qsizetype base = qsizetype(index) * DirectoryEntrySize;
    // 31 characters and the terminating zero fill the 64-byte name field.
    const QString shortName = name.left(31);
    for (qsizetype i = 0; i < shortName.size(); ++i)
        put16(directory, base + 2 * i, shortName.at(i).unicode());
    put16(directory, base + 64, static_cast<quint16>((shortName.size() + 1) * 2));
    directory[base + 66] = char(type);
    directory[base + 67] = char(Black);
    put32(directory, base + 68, NoEntry);
    put32(directory, base + 72, NoEntry);
    put32(directory, base + 76, child);
    // A class id that is not exactly 16 bytes long, an empty one included, leaves the zeroed field
    // unchanged.
    if (classId.size() == 16)
        std::copy(classId.cbegin(), classId.cend(), directory.begin() + base + 80);
    put32(directory, base + 116, start);
    put64(directory, base + 120, size);
}

// Marks a directory slot as unused: all fields zero except the sibling and child links, which are
// NoEntry.
void putUnusedEntry(QByteArray &directory, int index)
{
    const qsizetype base = qsizetype(index) * DirectoryEntrySize;
    put32(directory, base + 68, NoEntry);
    put32(directory, base + 72, NoEntry);
    put32(directory, base + 76, NoEntry);
}

} // namespace

CompoundFileWriter::CompoundFileWriter(QIODevice *device)
    : m_device(device)
{
}

void CompoundFileWriter::setRootClassId(const QByteArray &classId)
{
    m_rootClassId = classId;
}

QString CompoundFileWriter::errorString() const
{
    return m_error;
}

bool CompoundFileWriter::writeBytes(const char *data, qint64 size)
{
    if (size == 0)
        return true;
    // A device may accept only part of the bytes (a full disk) without
    // reporting an error, so anything short of all of them is a failure.
    if (m_device->write(data, size) == size)
        return true;
    const QString reason = m_device->errorString();
    m_error = reason.isEmpty() ? QStringLiteral("Zápis se nezdařil.")
                               : QStringLiteral("Zápis se nezdařil: %1").arg(reason);
    return false;
}

bool CompoundFileWriter::write(const QString &streamName, const QByteArray &stream)
{
    m_error.clear();
    if (!m_device || !m_device->isWritable()) {
        m_error = QStringLiteral("Soubor není otevřen pro zápis.");
        return false;
    }

    // A stream shorter than the cutoff must live in the mini stream, which is
    // kept in the root entry's own chain of ordinary sectors.
    const quint64 streamSize = quint64(stream.size());
    const bool inMiniStream = streamSize < MiniStreamCutoff;
    // Example: a 1000-byte stream takes 16 mini sectors, 1024 bytes, so 2 ordinary data sectors; a
    // 10000-byte stream takes 20 sectors directly.
    const quint32 miniSectors = inMiniStream ? sectorsFor(streamSize, MiniSectorSize) : 0;
    const quint32 dataSectors = inMiniStream
            ? sectorsFor(quint64(miniSectors) * MiniSectorSize, SectorSize)
            : sectorsFor(streamSize, SectorSize);
    const quint32 miniFatSectors = sectorsFor(miniSectors, IdsPerSector);
    const quint32 directorySectors = 1;
    const quint32 fixedSectors = dataSectors + miniFatSectors + directorySectors;

    // The FAT describes its own sectors and those of the DIFAT, so grow both
    // until they cover everything.
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;
    // Example with 4 fixed sectors: the first pass needs 1 FAT sector, the second counts that one
    // too, still needs 1, and stops. Both counts only grow, so the loop ends.
    for (;;) {
        const quint32 neededFat = sectorsFor(fixedSectors + fatSectors + difatSectors, IdsPerSector);
        const quint32 neededDifat = neededFat > HeaderDifatIds
                ? sectorsFor(neededFat - HeaderDifatIds, DifatIdsPerSector)
                : 0;
        if (neededFat <= fatSectors && neededDifat <= difatSectors)
            break;
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = std::max(difatSectors, neededDifat);
    }

    // Sector ids count from the first sector after the header, so the stream's data starts at id
    // 0.
    const quint32 miniFatStart = dataSectors;
    const quint32 directoryStart = miniFatStart + miniFatSectors;
    const quint32 fatStart = directoryStart + directorySectors;
    const quint32 difatStart = fatStart + fatSectors;

    std::vector<quint32> fat(std::size_t(fatSectors) * IdsPerSector, FreeSector);
    chain(fat, 0, dataSectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, directoryStart, directorySectors);
    // The FAT and DIFAT sectors are marked in the FAT itself, not chained.
    std::fill_n(fat.begin() + fatStart, fatSectors, FatSector);
    std::fill_n(fat.begin() + difatStart, difatSectors, DifatSector);

    QByteArray header(SectorSize, '\0');
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy_n(signature, 8, header.begin());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, fatSectors);
    put32(header, 48, directoryStart);
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, miniFatSectors > 0 ? miniFatStart : EndOfChain);
    put32(header, 64, miniFatSectors);
    put32(header, 68, difatSectors > 0 ? difatStart : EndOfChain);
    put32(header, 72, difatSectors);
    for (quint32 i = 0; i < HeaderDifatIds; ++i)
        put32(header, 76 + 4 * i, i < fatSectors ? fatStart + i : FreeSector);

    // Everything after the stream's sectors: mini FAT, directory, FAT, DIFAT.
    QByteArray tail(qsizetype(miniFatSectors + directorySectors + fatSectors + difatSectors)
                            * SectorSize,
                    '\0');
    qsizetype at = 0;
    // The mini FAT chains the mini sectors as the FAT chains sectors, padded with FreeSector to
    // whole sectors.
    if (miniFatSectors > 0) {
        std::vector<quint32> miniFat(std::size_t(miniFatSectors) * IdsPerSector, FreeSector);
        chain(miniFat, 0, miniSectors);
        for (quint32 id : miniFat) {
            put32(tail, at, id);
            at += 4;
        }
    }

    QByteArray directory(SectorSize, '\0');
    const quint32 miniStreamSize = miniSectors * MiniSectorSize;
    // The root starts at the first data sector, and its size is the whole mini stream, a multiple
    // of 64; with no mini sectors its chain is empty.
    putEntry(directory, 0, QStringLiteral("Root Entry"), RootObject, 1,
             miniSectors > 0 ? 0 : EndOfChain, miniStreamSize, m_rootClassId);
    // Start 0 means mini sector 0 for a short stream and sector 0 for a long one; the size against
    // the cutoff decides which table a reader follows.
    putEntry(directory, 1, streamName, StreamObject, NoEntry,
             streamSize > 0 ? 0 : EndOfChain, streamSize, QByteArray());
    putUnusedEntry(directory, 2);
    putUnusedEntry(directory, 3);
    std::copy(directory.cbegin(), directory.cend(), tail.begin() + at);
    at += directory.size();

    // The FAT vector holds exactly fatSectors × 128 ids, so it fills whole sectors.
    for (quint32 id : fat) {
        put32(tail, at, id);
        at += 4;
    }

    // Each DIFAT sector lists the next 127 FAT sectors after the header's 109. It ends with the id
    // of the next DIFAT sector, or EndOfChain for the last one.
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < DifatIdsPerSector; ++i) {
            const quint32 fatIndex = HeaderDifatIds + d * DifatIdsPerSector + i;
            put32(tail, at, fatIndex < fatSectors ? fatStart + fatIndex : FreeSector);
            at += 4;
        }
        put32(tail, at, d + 1 < difatSectors ? difatStart + d + 1 : EndOfChain);
        at += 4;
    }
    Q_ASSERT(at == tail.size());

    // Pads the stream to whole sectors; for a mini stream this also covers the rounding of its
    // 64-byte pieces.
    const QByteArray padding(qsizetype(dataSectors) * SectorSize - stream.size(), '\0');
    // Stops at the first piece that fails; bytes already written stay on the device.
    return writeBytes(header.constData(), header.size())
            && writeBytes(stream.constData(), stream.size())
            && writeBytes(padding.constData(), padding.size())
            && writeBytes(tail.constData(), tail.size());
}
