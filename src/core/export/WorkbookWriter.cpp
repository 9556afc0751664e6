#include "core/export/WorkbookWriter.h"

#include "core/export/CompoundFileWriter.h"
#include "core/storage/CzechPlural.h"

#include <QDir>
#include <QHashFunctions>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// Record types of the workbook stream.
enum RecordType : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    DateMode = 0x0022,
    Font = 0x0031,
    ExtendedFormat = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    SharedStrings = 0x00FC,
    Continue = 0x003C,
    SharedStringsIndex = 0x00FF,
    Index = 0x020B,
    DefaultRowHeight = 0x0225,
    DefaultColumnWidth = 0x0055,
    Dimensions = 0x0200,
    Row = 0x0208,
    LabelSst = 0x00FD,
    DbCell = 0x00D7,
    Window2 = 0x023E,
};

// Readers reject a record whose data is longer than this; the shared
// strings go on in CONTINUE records.
constexpr qsizetype MaxRecordData = 8224;
constexpr qsizetype RecordHeaderSize = 4;
constexpr qsizetype RowRecordSize = RecordHeaderSize + 16;
constexpr qsizetype LabelSstRecordSize = RecordHeaderSize + 10;
// Rows are indexed in blocks of this many, each closed by a DBCELL record.
constexpr quint32 RowsPerBlock = 32;
// Fifteen style formats come first; the first cell format follows them.
constexpr int StyleFormatCount = 15;
constexpr quint16 CellFormat = 15;
constexpr quint16 Utf16CodePage = 1200;
constexpr qsizetype MinimumStreamSize = 4096;

// Class id of an Excel 97–2003 workbook, as stored in the root entry.
const char ExcelClassId[] = "\x20\x08\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";

bool fitsInOneByte(QStringView text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// Records are handed to the compound file in pieces of about this size.
constexpr qsizetype FlushSize = 256 * 1024;

} // namespace

// Little-endian records of the workbook stream. A counting buffer only
// advances its position, so the whole layout is known before the first
// byte is written; a writing one hands its bytes to the compound file
// whenever a new record starts and enough have gathered, so the workbook
// never has to be held whole.
class BiffBuffer
{
public:
    // Without a file the buffer only counts.
    explicit BiffBuffer(CompoundFileWriter *file)
        : m_file(file)
    {
        if (m_file)
            m_bytes.reserve(FlushSize + MaxRecordData + RecordHeaderSize);
    }

    bool counting() const { return m_file == nullptr; }
    bool failed() const { return m_failed; }
    qint64 position() const { return counting() ? m_count : m_flushed + m_bytes.size(); }
    qint64 recordStart() const { return m_recordStart; }
    qsizetype room() const { return MaxRecordData - qsizetype(position() - m_recordStart - RecordHeaderSize); }

    void begin(quint16 type)
    {
        if (!counting() && m_bytes.size() >= FlushSize)
            flush();
        m_recordStart = position();
        u16(type);
        u16(0);
    }

    void end()
    {
        const qint64 length = position() - m_recordStart - RecordHeaderSize;
        Q_ASSERT(length <= MaxRecordData);
        if (!counting())
            qToLittleEndian(static_cast<quint16>(length), m_bytes.data() + (m_recordStart - m_flushed) + 2);
    }

    void u8(quint8 value)
    {
        if (counting())
            m_count += 1;
        else
            m_bytes.append(char(value));
    }

    void u16(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        raw(bytes, 2);
    }

    void u32(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        raw(bytes, 4);
    }

    void raw(const char *data, qsizetype size)
    {
        if (counting())
            m_count += size;
        else
            m_bytes.append(data, size);
    }

    void zeros(qsizetype size)
    {
        if (counting())
            m_count += size;
        else
            m_bytes.append(size, '\0');
    }

    // Characters one byte each (all below U+0100) or as UTF-16LE.
    void characters(QStringView text, bool oneByte)
    {
        const qsizetype size = text.size() * (oneByte ? 1 : 2);
        if (counting()) {
            m_count += size;
            return;
        }
        const qsizetype start = m_bytes.size();
        m_bytes.resize(start + size);
        char *out = m_bytes.data() + start;
        if (oneByte) {
            for (QChar c : text)
                *out++ = char(c.unicode());
        } else {
            for (QChar c : text) {
                qToLittleEndian<quint16>(c.unicode(), out);
                out += 2;
            }
        }
    }

    // A name with a one-byte length, as sheet and font names are stored.
    void shortString(const QString &text)
    {
        const bool oneByte = fitsInOneByte(text);
        u8(static_cast<quint8>(text.size()));
        u8(oneByte ? 0 : 1);
        characters(text, oneByte);
    }

    // A position the layout needs before it is reached: the counting pass
    // learns it, the writing pass finds it where it was counted.
    void settle(quint32 &field) const
    {
        if (counting())
            field = static_cast<quint32>(position());
        else
            Q_ASSERT(field == static_cast<quint32>(position()));
    }

    // Hands over what is left; false when the file refused a piece.
    bool finish()
    {
        if (!counting())
            flush();
        return !m_failed;
    }

private:
    void flush()
    {
        if (!m_failed && !m_bytes.isEmpty() && !m_file->append(m_bytes.constData(), m_bytes.size()))
            m_failed = true;
        m_flushed += m_bytes.size();
        m_bytes.resize(0);
    }

    CompoundFileWriter *m_file;
    QByteArray m_bytes;
    qint64 m_flushed = 0;
    qint64 m_count = 0;
    qint64 m_recordStart = 0;
    bool m_failed = false;
};

namespace {

void writeBof(BiffBuffer &out, quint16 substream)
{
    out.begin(Bof);
    out.u16(0x0600); // BIFF8
    out.u16(substream);
    out.u16(0x0DBB); // build
    out.u16(0x07CC); // year
    out.u32(0);      // file history
    out.u32(0x0006); // lowest version that can read the file: BIFF8
    out.end();
}

void writeRecord(BiffBuffer &out, quint16 type, std::initializer_list<quint16> values)
{
    out.begin(type);
    for (quint16 value : values)
        out.u16(value);
    out.end();
}

void writeFont(BiffBuffer &out)
{
    out.begin(Font);
    out.u16(200);    // 10 points
    out.u16(0);      // plain
    out.u16(0x7FFF); // automatic colour
    out.u16(400);    // normal weight
    out.u16(0);      // no super- or subscript
    out.u8(0);       // no underline
    out.u8(0);       // family
    out.u8(0xEE);    // East European character set
    out.u8(0);
    out.shortString(QStringLiteral("Arial"));
    out.end();
}

void writeExtendedFormat(BiffBuffer &out, bool styleFormat, quint8 usedAttributes)
{
    out.begin(ExtendedFormat);
    out.u16(0);                               // font
    out.u16(0);                               // number format: General
    out.u16(styleFormat ? 0xFFF5 : 0x0001);   // locked; a style has no parent
    out.u8(0x20);                             // aligned to the bottom
    out.u8(0);
    out.u8(0);
    out.u8(usedAttributes);
    out.u32(0);                               // no borders
    out.u32(0);
    out.u16(0x20C0);                          // automatic pattern colours
    out.end();
}

// Writes the shared strings in the given order, continued over as many
// records as needed, followed by their lookup index.
void writeSharedStrings(BiffBuffer &out, const WorkbookWriter::DistinctTexts &texts, const std::vector<quint32> &order,
                        const std::vector<bool> &oneByteTexts, quint32 references)
{
    const quint32 unique = static_cast<quint32>(order.size());
    const quint32 perBucket = std::max<quint32>(unique / 128 + 1, 8);
    struct Bucket
    {
        quint32 position;
        quint16 offsetInRecord;
    };
    std::vector<Bucket> buckets;
    buckets.reserve(unique / perBucket + 1);

    out.begin(SharedStrings);
    out.u32(references);
    out.u32(unique);
    for (quint32 i = 0; i < unique; ++i) {
        const QStringView text = texts.at(order[i]);
        const bool oneByte = oneByteTexts[i];
        const qsizetype charSize = oneByte ? 1 : 2;
        const qsizetype length = text.size();
        // A string's length and flags may not be parted from its first character.
        if (out.room() < 3 + (length > 0 ? charSize : 0)) {
            out.end();
            out.begin(Continue);
        }
        if (i % perBucket == 0)
            buckets.push_back({static_cast<quint32>(out.position()),
                               static_cast<quint16>(out.position() - out.recordStart())});
        out.u16(static_cast<quint16>(length));
        out.u8(oneByte ? 0 : 1);
        qsizetype done = 0;
        for (;;) {
            const qsizetype fit = std::min(length - done, out.room() / charSize);
            out.characters(text.mid(done, fit), oneByte);
            done += fit;
            if (done == length)
                break;
            // The rest goes on in the next record, which repeats the flags.
            out.end();
            out.begin(Continue);
            out.u8(oneByte ? 0 : 1);
        }
    }
    out.end();

    out.begin(SharedStringsIndex);
    out.u16(static_cast<quint16>(perBucket));
    for (const Bucket &bucket : buckets) {
        out.u32(bucket.position);
        out.u16(bucket.offsetInRecord);
        out.u16(0);
    }
    out.end();
}

} // namespace

namespace {

// Characters of distinct texts are kept in blocks of this many; the longest
// cell text fits in one with room to spare.
constexpr qsizetype TextBlockSize = 256 * 1024;
constexpr std::size_t FirstSlotCount = 1024;
// The characters of an entry's index, kept in front of its text.
constexpr qsizetype IndexUnits = sizeof(quint32) / sizeof(char16_t);

} // namespace

WorkbookWriter::DistinctTexts::DistinctTexts(HashFunction hash)
    : m_hash(hash)
{
}

quint32 WorkbookWriter::DistinctTexts::defaultHash(QStringView text)
{
    const std::size_t hash = qHash(text, 0);
    return static_cast<quint32>(hash ^ (hash >> 16 >> 16));
}

quint32 WorkbookWriter::DistinctTexts::add(QStringView text)
{
    // Half the slots stay free, so a search ends after a few steps.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const quint32 hash = m_hash(text);
    const std::size_t mask = m_slots.size() - 1;
    const auto length = static_cast<quint32>(text.size());
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (!slot.characters) {
            const auto index = static_cast<quint32>(m_entries.size());
            slot = {hash, length, keep(text, index)};
            m_entries.push_back({slot.characters, length});
            return index;
        }
        if (slot.hash == hash && slot.length == length
            && (length == 0
                || std::memcmp(slot.characters, text.utf16(), std::size_t(length) * sizeof(char16_t)) == 0))
            return indexBefore(slot.characters);
    }
}

QStringView WorkbookWriter::DistinctTexts::at(quint32 index) const
{
    const Entry &entry = m_entries[index];
    return QStringView(entry.characters, entry.length);
}

// Doubles the slots; the kept hashes place every entry again without
// reading its text.
void WorkbookWriter::DistinctTexts::grow()
{
    std::vector<Slot> slots(std::max(FirstSlotCount, m_slots.size() * 2), Slot{0, 0, nullptr});
    const std::size_t mask = slots.size() - 1;
    for (const Slot &slot : m_slots) {
        if (!slot.characters)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].characters)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

// Copies the characters into the current block, or a new one when they do
// not fit, after the entry's index; a block never moves, so slots and
// entries point into it.
const char16_t *WorkbookWriter::DistinctTexts::keep(QStringView text, quint32 index)
{
    const qsizetype length = text.size() + IndexUnits;
    if (m_blocks.empty() || m_blockSize - m_blockUsed < length) {
        m_blockSize = std::max(TextBlockSize, length);
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(std::size_t(m_blockSize)));
        m_blockUsed = 0;
    }
    char16_t *kept = m_blocks.back().get() + m_blockUsed;
    std::memcpy(kept, &index, sizeof index);
    if (!text.isEmpty())
        std::memcpy(kept + IndexUnits, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
    m_blockUsed += length;
    return kept + IndexUnits;
}

quint32 WorkbookWriter::DistinctTexts::indexBefore(const char16_t *characters)
{
    quint32 index;
    std::memcpy(&index, characters - IndexUnits, sizeof index);
    return index;
}

WorkbookWriter::WorkbookWriter() = default;

QString WorkbookWriter::sheetName()
{
    return QStringLiteral("List1");
}

void WorkbookWriter::reserve(qsizetype cellCount)
{
    // The distinct texts are not reserved for: a sheet may repeat a few
    // texts a million times, and their table regrows without rehashing.
    m_cells.reserve(std::size_t(std::max<qsizetype>(cellCount, 0)));
}

bool WorkbookWriter::setCell(int row, int column, QStringView text)
{
    if (row < 0 || row >= MaxRows || column < 0 || column >= MaxColumns) {
        m_refused = true;
        return false;
    }
    const quint32 place = quint32(row) * MaxColumns + quint32(column);
    const bool follows = m_cells.empty() || place > m_cells.back().place;
    if (!follows)
        m_inOrder = false;

    if (text.isEmpty()) {
        // Only a cell that may already hold a text needs an entry to clear it.
        if (!follows)
            m_cells.push_back({place, NoText});
        return true;
    }

    if (text.size() > MaxTextLength) {
        text.truncate(MaxTextLength);
        // Half of a pair would be a character no reader can show.
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    m_cells.push_back({place, m_texts.add(text)});
    return true;
}

// Puts the cells in row order, the last text given for a place winning.
void WorkbookWriter::settleCells()
{
    if (m_inOrder)
        return;
    std::stable_sort(m_cells.begin(), m_cells.end(),
                     [](const Cell &a, const Cell &b) { return a.place < b.place; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const bool replaced = i + 1 < m_cells.size() && m_cells[i + 1].place == m_cells[i].place;
        if (!replaced && m_cells[i].text != NoText)
            m_cells[kept++] = m_cells[i];
    }
    m_cells.resize(kept);
    m_inOrder = true;
}

WorkbookWriter::StreamPlan WorkbookWriter::planStream() const
{
    // Shared strings in the order of their first use; texts no cell uses any
    // more (replaced ones) are left out.
    StreamPlan plan;
    plan.newIndex.assign(std::size_t(m_texts.size()), NoText);
    for (const Cell &cell : m_cells) {
        if (plan.newIndex[cell.text] == NoText) {
            plan.newIndex[cell.text] = static_cast<quint32>(plan.order.size());
            plan.order.push_back(cell.text);
            plan.oneByte.push_back(fitsInOneByte(m_texts.at(cell.text)));
        }
    }
    return plan;
}

void WorkbookWriter::writeStream(BiffBuffer &out, const StreamPlan &plan, StreamLayout &layout) const
{
    const std::vector<quint32> &newIndex = plan.newIndex;
    const quint32 rowCount = m_cells.empty() ? 0 : m_cells.back().place / MaxColumns + 1;

    // Workbook globals.
    writeBof(out, 0x0005);
    writeRecord(out, CodePage, {Utf16CodePage});
    writeRecord(out, Window1, {360, 270, 14940, 9150, 0x0038, 0, 0, 1, 600});
    writeRecord(out, DateMode, {0});
    // Font 4 is never referred to, so five records give the fonts 0–3 and 5.
    for (int i = 0; i < 5; ++i)
        writeFont(out);
    for (int i = 0; i < StyleFormatCount; ++i)
        writeExtendedFormat(out, true, i == 0 ? 0x00 : 0xF4);
    writeExtendedFormat(out, false, 0x00);
    out.begin(Style);
    out.u16(0x8000); // built-in style of format 0
    out.u8(0);       // Normal
    out.u8(0xFF);
    out.end();

    out.begin(BoundSheet);
    out.u32(layout.sheetPosition); // known from the counting pass
    out.u8(0);  // visible
    out.u8(0);  // worksheet
    out.shortString(sheetName());
    out.end();

    writeSharedStrings(out, m_texts, plan.order, plan.oneByte, static_cast<quint32>(m_cells.size()));
    writeRecord(out, Eof, {});

    // The worksheet.
    out.settle(layout.sheetPosition);
    writeBof(out, 0x0010);

    quint32 firstRow = 0;
    quint16 firstColumn = 0;
    quint16 columnEnd = 0;
    if (!m_cells.empty()) {
        firstRow = m_cells.front().place / MaxColumns;
        firstColumn = MaxColumns - 1;
        for (const Cell &cell : m_cells) {
            const auto column = static_cast<quint16>(cell.place % MaxColumns);
            firstColumn = std::min(firstColumn, column);
            columnEnd = std::max<quint16>(columnEnd, column + 1);
        }
    }
    const quint32 blockCount = m_cells.empty() ? 0 : (rowCount - 1 - firstRow) / RowsPerBlock + 1;

    out.begin(Index);
    out.u32(0);
    out.u32(firstRow);
    out.u32(rowCount);
    out.u32(layout.columnWidthPosition);
    layout.blockPositions.resize(blockCount);
    for (quint32 b = 0; b < blockCount; ++b)
        out.u32(layout.blockPositions[b]);
    out.end();

    writeRecord(out, DefaultRowHeight, {0, 255});
    out.settle(layout.columnWidthPosition);
    writeRecord(out, DefaultColumnWidth, {8});

    out.begin(Dimensions);
    out.u32(firstRow);
    out.u32(rowCount);
    out.u16(firstColumn);
    out.u16(columnEnd);
    out.u16(0);
    out.end();

    struct RowSpan
    {
        quint32 row;
        std::size_t first;
        std::size_t end;
    };
    std::array<RowSpan, RowsPerBlock> spans;
    std::array<qint64, RowsPerBlock> firstCellPositions;
    std::size_t next = 0;
    for (quint32 block = 0; block < blockCount; ++block) {
        const quint32 blockEnd = firstRow + (block + 1) * RowsPerBlock;
        std::size_t spanCount = 0;
        while (next < m_cells.size() && m_cells[next].place / MaxColumns < blockEnd) {
            const quint32 row = m_cells[next].place / MaxColumns;
            const std::size_t first = next;
            while (next < m_cells.size() && m_cells[next].place / MaxColumns == row)
                ++next;
            spans[spanCount++] = {row, first, next};
        }

        const qint64 firstRowPosition = out.position();
        for (std::size_t s = 0; s < spanCount; ++s) {
            const RowSpan &span = spans[s];
            out.begin(Row);
            out.u16(static_cast<quint16>(span.row));
            out.u16(static_cast<quint16>(m_cells[span.first].place % MaxColumns));
            out.u16(static_cast<quint16>(m_cells[span.end - 1].place % MaxColumns + 1));
            out.u16(0x00FF); // default height
            out.u16(0);
            out.u16(0);
            out.u16(0x0100);
            out.u16(CellFormat);
            out.end();
        }

        for (std::size_t s = 0; s < spanCount; ++s) {
            const RowSpan &span = spans[s];
            firstCellPositions[s] = out.position();
            for (std::size_t c = span.first; c < span.end; ++c) {
                char record[LabelSstRecordSize];
                qToLittleEndian<quint16>(LabelSst, record);
                qToLittleEndian<quint16>(LabelSstRecordSize - RecordHeaderSize, record + 2);
                qToLittleEndian<quint16>(static_cast<quint16>(span.row), record + 4);
                qToLittleEndian<quint16>(static_cast<quint16>(m_cells[c].place % MaxColumns), record + 6);
                qToLittleEndian<quint16>(CellFormat, record + 8);
                qToLittleEndian<quint32>(newIndex[m_cells[c].text], record + 10);
                out.raw(record, LabelSstRecordSize);
            }
        }

        const qint64 blockIndexPosition = out.position();
        out.settle(layout.blockPositions[block]);
        out.begin(DbCell);
        out.u32(spanCount > 0 ? static_cast<quint32>(blockIndexPosition - firstRowPosition) : 0);
        for (std::size_t s = 0; s < spanCount; ++s) {
            const qint64 from = s == 0 ? firstRowPosition + RowRecordSize : firstCellPositions[s - 1];
            out.u16(static_cast<quint16>(firstCellPositions[s] - from));
        }
        out.end();
    }

    out.begin(Window2);
    out.u16(0x06B6); // grid, headers, zeros, outline symbols, selected tab
    out.u16(0);      // top row
    out.u16(0);      // left column
    out.u16(0x0040); // automatic grid colour
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u32(0);
    out.end();
    writeRecord(out, Eof, {});
    // Some readers look for the workbook only in ordinary sectors, never in
    // the mini stream that holds short streams; zeros after the last record
    // keep even a small workbook out of it.
    if (out.position() < MinimumStreamSize)
        out.zeros(qsizetype(MinimumStreamSize - out.position()));
}

bool WorkbookWriter::checkAllCellsFit()
{
    m_error.clear();
    if (!m_refused)
        return true;
    m_error = QStringLiteral("Tabulka se nevejde na list sešitu, který má nejvýše %L1 %2 a %3.")
                      .arg(MaxRows)
                      .arg(CzechPlural::pick(MaxRows, CzechPlural::Row),
                           CzechPlural::counted(MaxColumns, CzechPlural::Column));
    return false;
}

bool WorkbookWriter::write(QIODevice *device)
{
    if (!checkAllCellsFit())
        return false;
    settleCells();
    const StreamPlan plan = planStream();
    // The first pass only counts, so the compound file knows the stream's
    // size and the records the positions they point to; the second writes.
    StreamLayout layout;
    BiffBuffer counter(nullptr);
    writeStream(counter, plan, layout);
    // Positions inside the workbook are 32-bit, and readers take them as signed.
    if (counter.position() > std::numeric_limits<qint32>::max()) {
        m_error = QStringLiteral("Sešit by byl větší než 2 GB, a proto ho nelze uložit.");
        return false;
    }
    CompoundFileWriter file(device);
    file.setRootClassId(QByteArray(ExcelClassId, 16));
    if (!file.begin(QStringLiteral("Workbook"), quint64(counter.position()))) {
        m_error = file.errorString();
        return false;
    }
    BiffBuffer out(&file);
    writeStream(out, plan, layout);
    if (!out.finish() || !file.finish()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

bool WorkbookWriter::write(const QString &fileName)
{
    if (!checkAllCellsFit())
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Soubor %1 nelze vytvořit: %2")
                          .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    if (!write(&file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = QStringLiteral("Soubor %1 nelze uložit: %2")
                          .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

QString WorkbookWriter::errorString() const
{
    return m_error;
}
