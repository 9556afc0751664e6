// Feeds arbitrary bytes to the MARC file reader, as a library's export
// reaches the import. Whatever it reads, every book and every problem keeps
// the number of a record of the file, in the file's order.
#include "core/import/MarcFileReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    ImportedFile file;
    QString error;
    const bool ok = MarcFileReader::read(input, &file, &error);
    if (ok != error.isEmpty() || (!ok && !file.books.isEmpty()))
        std::abort();
    int last = 0;
    for (const ImportedBook &book : file.books) {
        if (book.line <= last || book.book.isEmpty() || !book.cover.isEmpty())
            std::abort();
        last = book.line;
    }
    for (const ImportProblem &problem : file.problems) {
        if (problem.line < 1 || problem.reason.isEmpty())
            std::abort();
    }
    return 0;
}
