// Feeds outside bytes to one reader of a base's files; which one is chosen at
// build time so each reader gets a fuzz target and a corpus of its own.
// Besides surviving any input, what a reader took in must write back
// unchanged: byte for byte where the file was whole, and at least stable from
// the second write on where the reader had to normalise it.
#include "core/loans/LoansFile.h"
#include "core/storage/BaseFolder.h"
#include "core/storage/ExactTextsFile.h"
#include "core/storage/RecordFiles.h"
#include "core/storage/RememberedLists.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort(); // libFuzzer keeps the input that broke the round trip
}

template <typename Record>
bool anyDeleted(const RecordArray<Record> &records)
{
    for (int i = 0; i < records.upperBound(); ++i) {
        if (isDeleted(records[i]))
            return true;
    }
    return false;
}

// Reads a record file, writes it back and checks the bytes: identical when the
// file ended on a record boundary and held no deleted record (those are left
// out on purpose); otherwise a second read and write must change nothing.
template <typename Record, typename Read, typename Write>
void checkRecordRoundTrip(const QByteArray &input, Read read, Write write)
{
    QByteArray source = input;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    RecordArray<Record> records;
    const RecordReadResult result = read(in, records);
    if (!result.ok)
        return;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    require(write(out, records));
    // Reading stops in front of a damaged record: what was read is the file up to it.
    const QByteArray whole = result.damage ? input.left(result.damage->offset) : input;
    require(result.damage || result.bytesRead == input.size());
    if (!result.truncatedLastRecord && !anyDeleted(records)) {
        require(out.data() == whole);
        return;
    }
    QByteArray first = out.data();
    QBuffer again(&first);
    again.open(QIODevice::ReadOnly);
    RecordArray<Record> reread;
    const RecordReadResult second = read(again, reread);
    require(second.ok && !second.truncatedLastRecord && !second.damage);
    QBuffer out2;
    out2.open(QIODevice::WriteOnly);
    require(write(out2, reread));
    require(out2.data() == first);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray source = bytes;
    QBuffer buffer(&source);
    buffer.open(QIODevice::ReadOnly);
#if defined(FUZZ_HEADER)
    const BaseHeader header = readHeader(buffer);
    (void)isVersionAccepted(header);
    (void)CleanFixed(header.name);
    // The header is 63 bytes; a shorter file reads as if padded with NULs and
    // whatever follows them is not part of it.
    QByteArray expected = bytes.left(HeaderSize);
    expected.append(HeaderSize - expected.size(), '\0');
    require(headerBytes(header) == expected);
#elif defined(FUZZ_ITEMS)
    const QVector<qint32> items = readVisibleItems(buffer);
    const QByteArray written = visibleItemsBytes(items);
    QByteArray copy = written;
    QBuffer again(&copy);
    again.open(QIODevice::ReadOnly);
    require(readVisibleItems(again) == items);
#elif defined(FUZZ_BOOKS)
    checkRecordRoundTrip<BookRecord>(
        bytes, [](QIODevice &d, RecordArray<BookRecord> &r) { return readBookFile(d, r); },
        [](QIODevice &d, const RecordArray<BookRecord> &r) { return writeBookFile(d, r); });
    // A repair keeps only records that read back whole and undamaged.
    RecordArray<BookRecord> repaired;
    readBookBytesSkippingDamage(bytes, repaired);
    QBuffer mended;
    mended.open(QIODevice::WriteOnly);
    require(writeBookFile(mended, repaired));
    QByteArray mendedBytes = mended.data();
    QBuffer again(&mendedBytes);
    again.open(QIODevice::ReadOnly);
    RecordArray<BookRecord> reread;
    require(!readBookFile(again, reread).damage);
#elif defined(FUZZ_WRITERS)
    checkRecordRoundTrip<WriterRecord>(
        bytes, [](QIODevice &d, RecordArray<WriterRecord> &r) { return readWriterFile(d, r); },
        [](QIODevice &d, const RecordArray<WriterRecord> &r) { return writeWriterFile(d, r); });
#elif defined(FUZZ_MEMO)
    RememberedLists lists;
    lists.load(buffer);
    const QByteArray written = lists.fileBytes();
    QByteArray copy = written;
    QBuffer again(&copy);
    again.open(QIODevice::ReadOnly);
    RememberedLists reread;
    reread.load(again);
    require(reread == lists);
    require(reread.fileBytes() == written);
#elif defined(FUZZ_LOANS)
    // Whatever the loans file held, what was read writes in the newest
    // format (an older file's loans gain empty fields), which then reads and
    // writes back unchanged.
    const LoansFile::ReadResult read = LoansFile::read(buffer);
    if (read.ok) {
        QByteArray written = LoansFile::bytes(read.content);
        QByteArray copy = written;
        QBuffer again(&copy);
        again.open(QIODevice::ReadOnly);
        const LoansFile::ReadResult reread = LoansFile::read(again);
        require(reread.ok && LoansFile::bytes(reread.content) == written);
    }
#elif defined(FUZZ_TEXTS)
    // Exact texts are attached only to books they fit; two ordinary books
    // give the lines something to be matched against.
    RecordArray<BookRecord> books;
    books.append(BookRecord{});
    books.append(BookRecord{});
    (void)ExactTextsFile::attach(buffer, books);
    require(books.upperBound() == 2);
#endif
    return 0;
}
