// Feeds arbitrary bytes to the CSV reader and the mapping of its columns to
// book items, then imports the books into an empty base: nothing may crash,
// every row and problem must name a line of the file, no cell may exceed
// its cap, and every book read must end up added or listed.
#include "core/import/BookImport.h"
#include "core/import/CsvColumns.h"
#include "core/import/CsvReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    CsvTable table;
    QString error;
    if (!CsvReader::read(input, &table, &error)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    const qsizetype lines = input.count('\n') + input.count('\r') + 1;
    for (const CsvTable::Row &row : std::as_const(table.rows)) {
        if (row.line < 2 || row.line > lines || row.cells.size() != table.header.size())
            std::abort();
        for (const QString &cell : row.cells) {
            if (cell.size() > CsvReader::MaxCellLength)
                std::abort();
        }
    }
    for (const ImportProblem &problem : std::as_const(table.problems)) {
        if (problem.line < 1 || problem.line > lines || problem.reason.isEmpty())
            std::abort();
    }

    const ImportedFile file = CsvColumns::books(table, CsvColumns::targets(table.header));
    BaseState base;
    BookImport import(base, BookImport::Duplicates::Skip);
    if (!import.prepare(file))
        std::abort();
    if (import.summary().added + import.summary().duplicates.size() != file.books.size())
        std::abort();
    import.apply(base);
    if (base.books.count() != import.summary().added)
        std::abort();
    return 0;
}
