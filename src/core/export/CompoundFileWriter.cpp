/*
 * Writes a version 3 compound file holding a root storage and one stream, in a fixed order: the
 * header, the stream's sectors (or the mini stream carrying it), then the mini FAT, directory, FAT
 * and DIFAT sectors. begin() computes the layout from the announced size and writes the header at
 * once. append() passes stream bytes straight to the device. finish() pads the last data sector
 * and writes every table. The calls must come in that order: m_begun is cleared by any failure and
 * by finish(), so later calls return false until begin() runs again.
 */
#include "core/export/CompoundFileWriter.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace {

// Version 3 layout: 512-byte sectors, 64-byte mini sectors.
constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniStreamCutoff = 4096;
constexpr quint32 IdsPerSector = SectorSize / 4;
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

// Rounds up: 4097 bytes in 512-byte sectors give (4097+511)/512 = 9.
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
    // The stored length is in bytes and includes the terminating zero, so "Root Entry", ten
    // characters, gives 22.
    put16(directory, base + 64, static_cast<quint16>((shortName.size() + 1) * 2));
    directory[base + 66] = char(type);
    directory[base + 67] = char(Black);
    // Both siblings are NoEntry, because the root has a single child and no entry has siblings;
    // every entry is marked black.
    put32(directory, base + 68, NoEntry);
    put32(directory, base + 72, NoEntry);
    put32(directory, base + 76, child);
    // A class id of any other size leaves the zeroed bytes in place.
    if (classId.size() == 16)
        std::copy(classId.cbegin(), classId.cend(), directory.begin() + base + 80);
    put32(directory, base + 116, start);
    put64(directory, base + 120, size);
}

// Where everything goes for a stream of a given size: the stream's own
// sectors first (or the mini stream holding it), then mini FAT, directory,
// FAT and DIFAT.
struct Layout
{
    bool inMiniStream = false;
    quint32 miniSectors = 0;
    quint32 dataSectors = 0;
    quint32 miniFatSectors = 0;
    quint32 directorySectors = 1;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    quint32 miniFatStart() const { return dataSectors; }
    quint32 directoryStart() const { return miniFatStart() + miniFatSectors; }
    quint32 fatStart() const { return directoryStart() + directorySectors; }
    quint32 difatStart() const { return fatStart() + fatSectors; }
};

Layout layoutFor(quint64 streamSize)
{
    Layout layout;
    // A stream shorter than the cutoff must live in the mini stream, which is
    // kept in the root entry's own chain of ordinary sectors.
    layout.inMiniStream = streamSize < MiniStreamCutoff;
    // For a 1000-byte stream: (1000+63)/64 = 16 mini sectors hold 1024 bytes, which fill 2
    // ordinary sectors and need 1 mini FAT sector.
    layout.miniSectors = layout.inMiniStream ? sectorsFor(streamSize, MiniSectorSize) : 0;
    layout.dataSectors = layout.inMiniStream
            ? sectorsFor(quint64(layout.miniSectors) * MiniSectorSize, SectorSize)
            : sectorsFor(streamSize, SectorSize);
    layout.miniFatSectors = sectorsFor(layout.miniSectors, IdsPerSector);
    const quint32 fixedSectors = layout.dataSectors + layout.miniFatSectors + layout.directorySectors;

    // The FAT describes its own sectors and those of the DIFAT, so grow both
    // until they cover everything.
    for (;;) {
        const quint32 neededFat =
                sectorsFor(fixedSectors + layout.fatSectors + layout.difatSectors, IdsPerSector);
        const quint32 neededDifat = neededFat > HeaderDifatIds
                ? sectorsFor(neededFat - HeaderDifatIds, DifatIdsPerSector)
                : 0;
        if (neededFat <= layout.fatSectors && neededDifat <= layout.difatSectors)
            break;
        layout.fatSectors = std::max(layout.fatSectors, neededFat);
        layout.difatSectors = std::max(layout.difatSectors, neededDifat);
    }
    return layout;
}

// An unused slot keeps a zero name, type and size, but its sibling and child ids are set to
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
    // An empty write succeeds without touching the device, which happens for the padding of a
    // stream that exactly fills its sectors.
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
    // Each step runs only if the one before it succeeded, so the first failure leaves its message
    // in errorString().
    return begin(streamName, quint64(stream.size())) && append(stream.constData(), stream.size()) && finish();
}

bool CompoundFileWriter::begin(const QString &streamName, quint64 streamSize)
{
    m_error.clear();
    // m_begun is cleared first, so a missing device or a refused header leaves append() and
    // finish() returning false.
    m_begun = false;
    if (!m_device || !m_device->isWritable()) {
        m_error = QStringLiteral("Soubor není otevřen pro zápis.");
        return false;
    }
    m_streamName = streamName;
    m_streamSize = streamSize;
    m_appended = 0;

    // finish() calls layoutFor() again with the same stored size, so the tables it writes agree
    // with this header.
    const Layout layout = layoutFor(streamSize);
    QByteArray header(SectorSize, '\0');
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::copy_n(signature, 8, header.begin());
    put16(header, 24, 0x003E); // minor version
    put16(header, 26, 0x0003); // major version: 512-byte sectors
    put16(header, 28, 0xFFFE); // little-endian
    put16(header, 30, 9);      // sector size 2^9
    put16(header, 32, 6);      // mini sector size 2^6
    put32(header, 44, layout.fatSectors);
    put32(header, 48, layout.directoryStart());
    put32(header, 56, MiniStreamCutoff);
    put32(header, 60, layout.miniFatSectors > 0 ? layout.miniFatStart() : EndOfChain);
    put32(header, 64, layout.miniFatSectors);
    put32(header, 68, layout.difatSectors > 0 ? layout.difatStart() : EndOfChain);
    put32(header, 72, layout.difatSectors);
    // The header holds the first 109 FAT sector ids; any further ones go into the DIFAT sectors
    // that finish() writes.
    for (quint32 i = 0; i < HeaderDifatIds; ++i)
        put32(header, 76 + 4 * i, i < layout.fatSectors ? layout.fatStart() + i : FreeSector);
    m_begun = writeBytes(header.constData(), header.size());
    return m_begun;
}

bool CompoundFileWriter::append(const char *data, qint64 size)
{
    if (!m_begun)
        return false;
    // The negative check comes before the conversion to quint64, so a negative size cannot wrap
    // into a huge count. Announcing too much ends the session; bytes already written stay on the
    // device.
    if (size < 0 || m_appended + quint64(size) > m_streamSize) {
        m_error = QStringLiteral("Zápis se nezdařil: data jsou delší, než bylo ohlášeno.");
        m_begun = false;
        return false;
    }
    m_appended += quint64(size);
    if (!writeBytes(data, size)) {
        m_begun = false;
        return false;
    }
    return true;
}

bool CompoundFileWriter::finish()
{
    if (!m_begun)
        return false;
    m_begun = false;
    // A short stream also ends the session, with only the header and the data written.
    if (m_appended != m_streamSize) {
        m_error = QStringLiteral("Zápis se nezdařil: data jsou kratší, než bylo ohlášeno.");
        return false;
    }
    const Layout layout = layoutFor(m_streamSize);

    std::vector<quint32> fat(std::size_t(layout.fatSectors) * IdsPerSector, FreeSector);
    // The data sectors start at sector 0, right after the header; for a small stream this chain is
    // the root entry's mini stream.
    chain(fat, 0, layout.dataSectors);
    chain(fat, layout.miniFatStart(), layout.miniFatSectors);
    chain(fat, layout.directoryStart(), layout.directorySectors);
    // FAT and DIFAT sectors are not chained; they are marked with their special ids in the FAT
    // itself.
    std::fill_n(fat.begin() + layout.fatStart(), layout.fatSectors, FatSector);
    std::fill_n(fat.begin() + layout.difatStart(), layout.difatSectors, DifatSector);

    // Everything after the stream's sectors: mini FAT, directory, FAT, DIFAT.
    QByteArray tail(qsizetype(layout.miniFatSectors + layout.directorySectors + layout.fatSectors
                              + layout.difatSectors)
                            * SectorSize,
                    '\0');
    qsizetype at = 0;
    if (layout.miniFatSectors > 0) {
        std::vector<quint32> miniFat(std::size_t(layout.miniFatSectors) * IdsPerSector, FreeSector);
        // Within the mini stream, the stream's mini sectors form one chain from mini sector 0.
        chain(miniFat, 0, layout.miniSectors);
        for (quint32 id : miniFat) {
            put32(tail, at, id);
            at += 4;
        }
    }

    QByteArray directory(SectorSize, '\0');
    const quint32 miniStreamSize = layout.miniSectors * MiniSectorSize;
    // The root's child is entry 1, the stream. The root starts at sector 0 when a mini stream
    // exists, and its size is the mini stream's whole length, a multiple of 64.
    putEntry(directory, 0, QStringLiteral("Root Entry"), RootObject, 1,
             layout.miniSectors > 0 ? 0 : EndOfChain, miniStreamSize, m_rootClassId);
    // A large stream starts at ordinary sector 0, and a small one at mini sector 0. An empty
    // stream gets EndOfChain and has no sectors at all, so the root has none either.
    putEntry(directory, 1, m_streamName, StreamObject, NoEntry,
             m_streamSize > 0 ? 0 : EndOfChain, m_streamSize, QByteArray());
    // One 512-byte directory sector holds four 128-byte entries, and only the first two are used.
    putUnusedEntry(directory, 2);
    putUnusedEntry(directory, 3);
    std::copy(directory.cbegin(), directory.cend(), tail.begin() + at);
    at += directory.size();

    for (quint32 id : fat) {
        put32(tail, at, id);
        at += 4;
    }

    // Each DIFAT sector lists the next 127 FAT sector ids after the header's 109, unused slots
    // free. Its last id points to the next DIFAT sector, or is EndOfChain.
    for (quint32 d = 0; d < layout.difatSectors; ++d) {
        for (quint32 i = 0; i < DifatIdsPerSector; ++i) {
            const quint32 fatIndex = HeaderDifatIds + d * DifatIdsPerSector + i;
            put32(tail, at, fatIndex < layout.fatSectors ? layout.fatStart() + fatIndex : FreeSector);
            at += 4;
        }
        put32(tail, at, d + 1 < layout.difatSectors ? layout.difatStart() + d + 1 : EndOfChain);
        at += 4;
    }
    Q_ASSERT(at == tail.size());

    // The padding fills the last data sector. A 1000-byte stream has 2 data sectors, so 24 zero
    // bytes follow it; a 5000-byte stream has 10, so 120 follow.
    const QByteArray padding(qsizetype(quint64(layout.dataSectors) * SectorSize - m_streamSize), '\0');
    return writeBytes(padding.constData(), padding.size()) && writeBytes(tail.constData(), tail.size());
}
