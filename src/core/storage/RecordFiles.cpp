#include "core/storage/RecordFiles.h"

#include "core/storage/RecordCodec.h"
#include "core/storage/RecordPlausibility.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 BlockSize = 1 << 20;

// A window over the device that keeps at least the next record's bytes in
// memory.
class BlockReader {
public:
    explicit BlockReader(QIODevice &device) : m_device(device) {}

    // Makes `wanted` bytes available from the current position if the device
    // has them; returns how many are available (less only at the end).
    qsizetype ensure(qsizetype wanted)
    {
        while (available() < wanted && !m_atEnd) {
            if (m_pos > 0) {
                m_buffer.remove(0, m_pos);
                m_pos = 0;
            }
            const qsizetype have = m_buffer.size();
            const qsizetype chunk = std::max<qsizetype>(BlockSize, wanted - have);
            m_buffer.resize(have + chunk);
            const qint64 got = m_device.read(m_buffer.data() + have, chunk);
            if (got < 0) {
                m_buffer.resize(have);
                m_failed = true;
                m_atEnd = true;
                break;
            }
            m_buffer.resize(have + got);
            if (got == 0)
                m_atEnd = true;
        }
        return std::min(available(), wanted);
    }
    qsizetype available() const { return m_buffer.size() - m_pos; }
    const char *data() const { return m_buffer.constData() + m_pos; }
    void consume(qsizetype n)
    {
        m_pos += n;
        m_consumed += n;
    }
    bool failed() const { return m_failed; }
    qint64 consumed() const { return m_consumed; }

private:
    QIODevice &m_device;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

void report(const ProgressFn &progress, qint64 done, qint64 total)
{
    if (progress && total > 0)
        progress(100.0 * double(done) / double(total));
}

// A record read behind another one proves that one's bounds when its items
// hold text (a long cover name is still a name).
bool startsSoundRecord(const BookRecord &next)
{
    const auto flaw = RecordPlausibility::bookFlaw(next);
    return !flaw || flaw->kind == RecordPlausibility::Flaw::Kind::NameSpills;
}

// Whether the whole record in front of the reader ends at the end of the
// file or where another record with sound items starts.
bool followedBySoundRecord(BlockReader &in, qsizetype fixed, qsizetype length, qsizetype present)
{
    if (fixed < RecordCodec::BookFixedSize || present < length)
        return false;
    const qsizetype after = RecordCodec::BookFixedSize + length;
    const qsizetype have = in.ensure(after + RecordCodec::BookFixedSize);
    if (have == after)
        return true;
    if (have < after + RecordCodec::BookFixedSize)
        return false;
    BookRecord next;
    RecordCodec::decodeBookFixed(in.data() + after, next);
    return startsSoundRecord(next);
}

} // namespace

RecordReadResult readBookFile(QIODevice &device, RecordArray<BookRecord> &books,
                              const ProgressFn &progress)
{
    RecordReadResult result;
    const qint64 total = device.isSequential() ? 0 : device.size() - device.pos();
    // Every record takes at least the fixed bytes, so this never under-reserves.
    books.reset(std::size_t(std::max<qint64>(total, 0) / RecordCodec::BookFixedSize));
    BlockReader in(device);
    char padded[RecordCodec::BookFixedSize];
    while (in.ensure(1) > 0) {
        const qint64 start = in.consumed();
        const qsizetype fixed = in.ensure(RecordCodec::BookFixedSize);
        BookRecord &book = books.spare();
        qsizetype length = 0;
        qsizetype present = 0;
        if (fixed < RecordCodec::BookFixedSize) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, in.data(), std::size_t(fixed));
            RecordCodec::decodeBookFixed(padded, book);
        } else {
            RecordCodec::decodeBookFixed(in.data(), book);
            length = RecordCodec::copiesLength(in.data());
            present = in.ensure(RecordCodec::BookFixedSize + length) - RecordCodec::BookFixedSize;
            book.copies = QByteArray(in.data() + RecordCodec::BookFixedSize, present);
        }
        // A short file ends in a plausible record; a damaged one holds a
        // record no program wrote, and nothing from there on can be trusted.
        if (const auto flaw = RecordPlausibility::bookFlaw(book);
            flaw && !(followedBySoundRecord(in, fixed, length, present) && !RecordPlausibility::isAlignmentFlaw(*flaw))) {
            book = BookRecord{};
            result.damage = RecordDamage{books.count(), start, flaw->describe()};
            break;
        }
        books.commitSpare();
        if (fixed < RecordCodec::BookFixedSize) {
            in.consume(fixed);
            result.truncatedLastRecord = true;
            break;
        }
        in.consume(RecordCodec::BookFixedSize + present);
        report(progress, in.consumed(), total);
        if (present < length) {
            result.truncatedLastRecord = true;
            break;
        }
    }
    if (in.failed()) {
        result.ok = false;
        result.errorString = device.errorString();
    }
    result.bytesRead = in.consumed();
    return result;
}

RecordReadResult readWriterFile(QIODevice &device, RecordArray<WriterRecord> &writers,
                                const ProgressFn &progress)
{
    RecordReadResult result;
    const qint64 total = device.isSequential() ? 0 : device.size() - device.pos();
    writers.reset(std::size_t((std::max<qint64>(total, 0) + RecordCodec::WriterSize - 1) / RecordCodec::WriterSize));
    BlockReader in(device);
    while (in.ensure(1) > 0) {
        const qint64 start = in.consumed();
        const qsizetype have = in.ensure(RecordCodec::WriterSize);
        WriterRecord &writer = writers.spare();
        if (have < RecordCodec::WriterSize) {
            QByteArray padded(RecordCodec::WriterSize, '\0');
            std::memcpy(padded.data(), in.data(), std::size_t(have));
            RecordCodec::decodeWriter(padded.constData(), writer);
        } else {
            RecordCodec::decodeWriter(in.data(), writer);
        }
        if (const auto flaw = RecordPlausibility::writerFlaw(writer)) {
            writer = WriterRecord{};
            result.damage = RecordDamage{writers.count(), start, flaw->describe(true)};
            break;
        }
        writers.commitSpare();
        in.consume(have);
        if (have < RecordCodec::WriterSize) {
            result.truncatedLastRecord = true;
            break;
        }
        report(progress, in.consumed(), total);
    }
    if (in.failed()) {
        result.ok = false;
        result.errorString = device.errorString();
    }
    result.bytesRead = in.consumed();
    return result;
}

namespace {

enum class Candidate { Whole, CutByEnd, Implausible };

// The book record that would start at `at`, judged as readBookFile judges it.
Candidate bookAt(const QByteArray &bytes, qint64 at, BookRecord &book, qint64 *end, bool tolerant = false)
{
    const qint64 size = bytes.size();
    const qint64 fixed = std::min<qint64>(RecordCodec::BookFixedSize, size - at);
    // Most places are ruled out by their first look, before anything is copied.
    if (fixed == RecordCodec::BookFixedSize && !RecordPlausibility::mayStartBook(bytes.constData() + at))
        return Candidate::Implausible;
    char padded[RecordCodec::BookFixedSize] = {};
    std::memcpy(padded, bytes.constData() + at, std::size_t(fixed));
    if (!RecordPlausibility::mayStartBook(padded))
        return Candidate::Implausible;
    book = BookRecord{};
    RecordCodec::decodeBookFixed(padded, book);
    qint64 wanted = RecordCodec::BookFixedSize;
    if (fixed == RecordCodec::BookFixedSize) {
        wanted += RecordCodec::copiesLength(padded);
        const qint64 present = std::min(wanted, size - at) - RecordCodec::BookFixedSize;
        book.copies = QByteArray(bytes.constData() + at + RecordCodec::BookFixedSize, qsizetype(present));
    }
    if (const auto flaw = RecordPlausibility::bookFlaw(book)) {
        // As readBookFile reads it: odd text in a record whose bounds hold.
        if (!tolerant || RecordPlausibility::isAlignmentFlaw(*flaw) || at + wanted > size)
            return Candidate::Implausible;
        if (at + wanted + RecordCodec::BookFixedSize <= size) {
            BookRecord next;
            RecordCodec::decodeBookFixed(bytes.constData() + at + wanted, next);
            if (!startsSoundRecord(next))
                return Candidate::Implausible;
        } else if (at + wanted != size) {
            return Candidate::Implausible;
        }
    }
    *end = std::min(at + wanted, size);
    return at + wanted <= size ? Candidate::Whole : Candidate::CutByEnd;
}

QString bookFlawAt(const QByteArray &bytes, qint64 at)
{
    char padded[RecordCodec::BookFixedSize] = {};
    std::memcpy(padded, bytes.constData() + at,
                std::size_t(std::min<qint64>(RecordCodec::BookFixedSize, bytes.size() - at)));
    BookRecord book;
    RecordCodec::decodeBookFixed(padded, book);
    const qint64 end = at + RecordCodec::BookFixedSize;
    if (end <= bytes.size())
        book.copies = bytes.mid(end, std::min<qint64>(RecordCodec::copiesLength(padded), bytes.size() - end));
    const auto flaw = RecordPlausibility::bookFlaw(book);
    return flaw ? flaw->describe() : QString();
}

// A place to go on reading after damage: the start of a chain of plausible
// records that reaches the end of the file or runs on for several records.
// Sparse records (most items never filled) make single plausible records
// easy to find at wrong places, but a chain read from a wrong place breaks
// at its first length, which then comes from text.
bool isTrustworthyStart(const QByteArray &bytes, qint64 at)
{
    constexpr int ChainLength = 4;
    BookRecord book;
    qint64 pos = at;
    for (int n = 0; n < ChainLength; ++n) {
        qint64 end = 0;
        const Candidate candidate = bookAt(bytes, pos, book, &end);
        if (candidate == Candidate::Implausible)
            return false;
        if (end == bytes.size())
            return candidate == Candidate::Whole || n > 0;
        pos = end;
    }
    return true;
}

} // namespace

RecordReadResult readBookBytesSkippingDamage(const QByteArray &bytes, RecordArray<BookRecord> &books)
{
    RecordReadResult result;
    const qint64 size = bytes.size();
    books.reset(std::size_t(size / RecordCodec::BookFixedSize));
    qint64 pos = 0;
    while (pos < size) {
        qint64 end = 0;
        const Candidate candidate = bookAt(bytes, pos, books.spare(), &end, true);
        if (candidate != Candidate::Implausible) {
            books.commitSpare();
            pos = end;
            result.truncatedLastRecord = candidate == Candidate::CutByEnd;
            continue;
        }
        books.spare() = BookRecord{};
        if (!result.damage)
            result.damage = RecordDamage{books.count(), pos, bookFlawAt(bytes, pos)};
        // A record whose fixed items are sound lost only its copies length:
        // it is kept, and the next record starts somewhere behind its items.
        BookRecord sound;
        const bool fixedSound = pos + RecordCodec::BookFixedSize <= size
            && RecordPlausibility::mayStartBook(bytes.constData() + pos)
            && (RecordCodec::decodeBookFixed(bytes.constData() + pos, sound), !RecordPlausibility::bookFlaw(sound));
        const qint64 from = fixedSound ? pos + RecordCodec::BookFixedSize : pos + 1;
        qint64 next = from;
        while (next < size && !isTrustworthyStart(bytes, next))
            ++next;
        if (fixedSound) {
            // The bytes up to the next record are its copies when they can be.
            sound.copies = bytes.mid(from, next - from);
            if (sound.copies.size() > RecordCodec::MaxCopiesLength || RecordPlausibility::bookFlaw(sound))
                sound.copies.clear();
            books.append(sound);
            if (sound.copies.isEmpty() && next > from)
                result.skipped.append(SkippedBytes{from, next - from, books.count()});
        } else {
            result.skipped.append(SkippedBytes{pos, next - pos, books.count()});
        }
        pos = next;
    }
    result.bytesRead = size;
    return result;
}

RecordReadResult readWriterBytesSkippingDamage(const QByteArray &bytes, RecordArray<WriterRecord> &writers)
{
    RecordReadResult result;
    const qint64 size = bytes.size();
    writers.reset(std::size_t(size / RecordCodec::WriterSize + 1));
    for (qint64 pos = 0; pos < size; pos += RecordCodec::WriterSize) {
        const qint64 have = std::min<qint64>(RecordCodec::WriterSize, size - pos);
        QByteArray record = bytes.mid(pos, have);
        record.append(RecordCodec::WriterSize - have, '\0');
        WriterRecord &writer = writers.spare();
        RecordCodec::decodeWriter(record.constData(), writer);
        if (const auto flaw = RecordPlausibility::writerFlaw(writer)) {
            writer = WriterRecord{};
            if (!result.damage)
                result.damage = RecordDamage{writers.count(), pos, flaw->describe(true)};
            result.skipped.append(SkippedBytes{pos, have, writers.count()});
            continue;
        }
        writers.commitSpare();
        result.truncatedLastRecord = have < RecordCodec::WriterSize;
    }
    result.bytesRead = size;
    return result;
}

namespace {

bool flushBlock(QIODevice &device, QByteArray &block)
{
    const bool whole = device.write(block) == block.size();
    block.clear();
    return whole;
}

// Saving reports its progress by record, as 100 × i ÷ (upper bound − 1), and
// not at all when there is at most one record.
template <typename Record, typename Append>
bool writeRecords(QIODevice &device, const RecordArray<Record> &records, const ProgressFn &progress,
                  Append append)
{
    QByteArray block;
    block.reserve(BlockSize + RecordCodec::WriterSize);
    const int upper = records.upperBound();
    for (int i = 0; i < upper; ++i) {
        const Record &record = records[i];
        if (!isDeleted(record)) {
            append(record, block);
            if (block.size() >= BlockSize && !flushBlock(device, block))
                return false;
        }
        if (progress && upper >= 2)
            progress(100.0 * i / (upper - 1));
    }
    return block.isEmpty() || flushBlock(device, block);
}

} // namespace

bool writeBookFile(QIODevice &device, const RecordArray<BookRecord> &books, const ProgressFn &progress)
{
    return writeRecords(device, books, progress, &RecordCodec::appendBook);
}

bool writeWriterFile(QIODevice &device, const RecordArray<WriterRecord> &writers, const ProgressFn &progress)
{
    return writeRecords(device, writers, progress, &RecordCodec::appendWriter);
}

QVector<int> savedBookIndexes(const RecordArray<BookRecord> &books)
{
    // The same test writeRecords() skips by, so the map and the file agree.
    QVector<int> saved(books.upperBound(), -1);
    int next = 0;
    for (int i = 0; i < books.upperBound(); ++i) {
        if (!isDeleted(books[i]))
            saved[i] = next++;
    }
    return saved;
}
