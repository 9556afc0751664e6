// Feeds outside bytes to one reader of a base's files; which one is chosen at
// build time so each reader gets a fuzz target and a corpus of its own.
#include "storage/BaseFolder.h"
#include "storage/RecordFiles.h"
#include "storage/RememberedLists.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
#if defined(FUZZ_HEADER)
    const BaseHeader header = readHeader(buffer);
    (void)isVersionAccepted(header);
    (void)CleanFixed(header.name);
#elif defined(FUZZ_ITEMS)
    (void)readVisibleItems(buffer);
#elif defined(FUZZ_BOOKS)
    RecordArray<BookRecord> books;
    (void)readBookFile(buffer, books);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    (void)writeBookFile(out, books);
#elif defined(FUZZ_WRITERS)
    RecordArray<WriterRecord> writers;
    (void)readWriterFile(buffer, writers);
#elif defined(FUZZ_MEMO)
    RememberedLists lists;
    lists.load(buffer);
    (void)lists.fileBytes();
#endif
    return 0;
}
