// Feeds arbitrary bytes to the import of the older program's base file and
// to the template reader; the converted book file must read back as exactly
// as many records as the import says it wrote.
#include "core/schema/TemplateFile.h"
#include "core/schema/TmdImporter.h"
#include "core/storage/RecordCodec.h"
#include "core/storage/RecordFiles.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    QByteArray bookFile;
    QBuffer out(&bookFile);
    out.open(QIODevice::WriteOnly);
    double last = 0;
    const TmdImporter::Result result = TmdImporter::convert(in, out, [&last](double percent) {
        if (percent < last || percent > 100.0)
            std::abort();
        last = percent;
    });
    if (result.outcome == TmdImporter::Outcome::Imported) {
        if (bookFile.size() != qsizetype(result.records) * RecordCodec::BookFixedSize)
            std::abort();
        out.close();
        QBuffer back(&bookFile);
        back.open(QIODevice::ReadOnly);
        RecordArray<BookRecord> books;
        const RecordReadResult read = readBookFile(back, books);
        if (!read.ok || read.truncatedLastRecord || books.count() != result.records)
            std::abort();
    } else if (!bookFile.isEmpty()) {
        std::abort();
    }

    (void)TemplateFile::parse(input);
    return 0;
}
