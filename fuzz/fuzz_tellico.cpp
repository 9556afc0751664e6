// Feeds arbitrary bytes to the Tellico collection reader, as a .tc archive
// or a plain XML file reaches the import, with small unpacking limits so
// that the fuzzer meets them. A refused file gives no books; a book's cover
// always has the kind its bytes show.
#include "core/import/PictureKind.h"
#include "core/import/TellicoReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportedFile file;
    QString error;
    const ZipReader::Limits limits{qint64(4) << 20, qint64(8) << 20};
    if (!TellicoReader::readBytes(input, &file, &error, limits)) {
        if (error.isEmpty() || !file.books.isEmpty())
            std::abort();
        return 0;
    }
    int last = 0;
    for (const ImportedBook &book : file.books) {
        if (book.line <= last || book.book.isEmpty())
            std::abort();
        if (book.cover.isEmpty() != book.coverSuffix.isEmpty() || PictureKind::suffix(book.cover) != book.coverSuffix)
            std::abort();
        last = book.line;
    }
    return 0;
}
