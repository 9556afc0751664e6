/*
 * Turns a CSV or TSV file's bytes into a CsvTable in three steps that read runs in order: decode
 * picks the encoding, findSeparator samples the first lines to choose comma, semicolon or tab, and
 * a Parser builds cells and rows in one pass over the text. The parser writes the header, rows and
 * problems straight into the table that read hands it, one row at a time. Rows that break a length
 * or column limit, or whose cell count differs from the header's, become problems while the rest
 * of the file is read on.
 */
#include "core/import/CsvReader.h"

#include "core/storage/Cp1250.h"

#include <QStringDecoder>

#include <array>

namespace {

constexpr std::array<QChar, 3> Separators{u',', u';', u'\t'};
// The header line plus up to this many lines after it are counted when the separator is chosen.
constexpr int SeparatorSampleLines = 20;

// ="0451526538": a spreadsheet's way of keeping a number as text.
QString withoutTextFormula(const QString &cell)
{
    // The parser hands over both a raw ="…" cell and a quoted "=""…""" cell in this form, so
    // either one ends as the bare text. At least three characters are needed: two for the opening
    // and one for the closing quote.
    if (cell.size() >= 3 && cell.startsWith(QLatin1String("=\"")) && cell.endsWith(u'"'))
        return cell.mid(2, cell.size() - 3);
    return cell;
}

// Builds the rows of one table, a character at a time, in one pass.
class Parser {
public:
    // The table is written in place and must outlive run; the separator stays fixed for the whole
    // file.
    Parser(CsvTable &table, QChar separator) : m_table(table), m_separator(separator) {}

    void run(QStringView text)
    {
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            const QChar c = text[i];
            if (m_inQuotes) {
                // Inside quotes, a doubled quote is one literal quote. A single quote ends
                // quoting, but characters after it still join the same cell.
                if (c == u'"') {
                    if (i + 1 < size && text[i + 1] == u'"') {
                        add(c);
                        ++i;
                    } else {
                        m_inQuotes = false;
                    }
                } else if (c == u'\r' || c == u'\n') {
                    // A line break inside quotes stays in the cell as a single \n, CRLF included.
                    // It still advances the line count, so later rows keep their physical line
                    // numbers.
                    if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                        ++i;
                    ++m_line;
                    add(QChar(u'\n'));
                } else {
                    add(c);
                }
                continue;
            }
            // A quote opens quoting only at the very start of a cell; in the middle of a cell it
            // is an ordinary character.
            if (c == u'"' && m_atCellStart) {
                m_inQuotes = true;
                m_atCellStart = false;
            } else if (c == m_separator) {
                endCell();
            } else if (c == u'\r' || c == u'\n') {
                if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                    ++i;
                endCell();
                endRow();
                ++m_line;
                // Each row records the line it starts on, which differs from m_line once a quoted
                // cell has spanned several lines.
                m_rowStart = m_line;
            } else {
                add(c);
            }
        }
        // An unclosed quote has swallowed the rest of the file into one cell. That row is reported
        // at its first line and never ended, so it becomes neither header nor row.
        if (m_inQuotes) {
            m_table.problems.append({m_rowStart, QStringLiteral("Uvozovky otevřené v tomto řádku nejsou do konce "
                                                                "souboru uzavřeny.")});
            return;
        }
        // Ends a last line that has no final break. The !m_atCellStart test also catches a lone ""
        // at the end, so a trailing empty quoted cell is not lost.
        if (!m_cell.isEmpty() || !m_cells.isEmpty() || !m_atCellStart) {
            endCell();
            endRow();
        }
    }

private:
    void add(QChar c)
    {
        m_atCellStart = false;
        if (!m_broken.isEmpty())
            return;
        // Once a cell reaches MaxCellLength, the row is marked broken and the cell emptied. Every
        // further character of the row is then dropped until endRow clears the mark.
        if (m_cell.size() >= CsvReader::MaxCellLength) {
            m_broken = QStringLiteral("Buňka je delší než %1 znaků.").arg(CsvReader::MaxCellLength);
            m_cell.clear();
            return;
        }
        m_cell += c;
    }

    void endCell()
    {
        if (m_broken.isEmpty()) {
            // The 513th cell of a row breaks the row instead of being kept.
            if (m_cells.size() >= CsvReader::MaxColumns)
                m_broken = QStringLiteral("Řádek má víc než %1 polí.").arg(CsvReader::MaxColumns);
            else
                m_cells.append(withoutTextFormula(m_cell));
        }
        m_cell.clear();
        m_atCellStart = true;
    }

    void endRow()
    {
        // A line of only whitespace gives one blank cell and is skipped, whereas a line of bare
        // separators gives several cells and is not blank.
        const bool blank = m_cells.size() == 1 && m_cells.first().trimmed().isEmpty();
        if (!m_broken.isEmpty()) {
            m_table.problems.append({m_rowStart, m_broken});
        } else if (blank) {
            // An empty line separates nothing and is passed over.
        } else if (m_table.header.isEmpty()) {
            // The first usable row becomes the header, even when a broken row came before it.
            m_table.header = m_cells;
        } else {
            rowDone();
        }
        m_cells.clear();
        m_broken.clear();
    }

    void rowDone()
    {
        const qsizetype columns = m_table.header.size();
        // Trailing empty fields (a separator at the line's end) are harmless.
        while (m_cells.size() > columns && m_cells.last().trimmed().isEmpty())
            m_cells.removeLast();
        // Trailing empty cells beyond the header width have been dropped first (a,b,c, against
        // three headers becomes a,b,c). Any count that still differs from the header's is
        // reported, and the row is not kept.
        if (m_cells.size() != columns) {
            m_table.problems.append(
                {m_rowStart, QStringLiteral("Řádek má %1 polí, záhlaví %2.").arg(m_cells.size()).arg(columns)});
            return;
        }
        m_table.rows.append({m_rowStart, m_cells});
    }

    CsvTable &m_table;
    const QChar m_separator;
    QStringList m_cells;
    QString m_cell;
    QString m_broken; // why the row being read cannot be used
    int m_line = 1;
    int m_rowStart = 1;
    bool m_inQuotes = false;
    bool m_atCellStart = true;
};

} // namespace

namespace CsvReader {

QString decode(const QByteArray &bytes, QString *encoding)
{
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        *encoding = QStringLiteral("UTF-8");
        return QString::fromUtf8(bytes.mid(3));
    }
    // UTF-16 is recognised only by its byte order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        *encoding = little ? QStringLiteral("UTF-16LE") : QStringLiteral("UTF-16BE");
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    // Without a mark, the bytes are tried as UTF-8, which plain ASCII always passes; any invalid
    // sequence sends the whole file to cp1250.
    if (!utf8.hasError()) {
        *encoding = QStringLiteral("UTF-8");
        return text;
    }
    *encoding = QStringLiteral("windows-1250");
    return Cp1250::decode(bytes);
}

QChar findSeparator(QStringView text)
{
    // How many of each separator stand outside quotes on each of the first lines.
    QList<std::array<int, Separators.size()>> lines;
    std::array<int, Separators.size()> counts{};
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size() && lines.size() <= SeparatorSampleLines; ++i) {
        const QChar c = text[i];
        // Every quote flips the state, so a doubled quote inside a quoted cell flips twice and
        // changes nothing. A line break inside quotes does not end a sampled line.
        if (c == u'"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(counts);
            counts = {};
        } else if (!inQuotes) {
            for (std::size_t s = 0; s < Separators.size(); ++s) {
                if (c == Separators[s])
                    ++counts[s];
            }
        }
    }
    // A last line with no final break counts only if some separator appears on it.
    if (counts != decltype(counts){})
        lines.append(counts);
    // Text with no line break and no separator falls back to the comma.
    if (lines.isEmpty())
        return Separators[0];

    // The separator of the header line that the most following lines repeat
    // as often; more columns decide between equally consistent ones.
    std::size_t best = 0;
    int bestAgreeing = -1;
    int bestColumns = 0;
    // Example: a header Title;Author over lines such as "Smith, John;Novel" has one semicolon on
    // every line. The comma is absent from the header and skipped, so the semicolon wins. If no
    // separator appears in the header, best stays at the comma.
    for (std::size_t s = 0; s < Separators.size(); ++s) {
        const int columns = lines.first()[s];
        if (columns == 0)
            continue;
        int agreeing = 0;
        for (qsizetype l = 1; l < lines.size(); ++l) {
            if (lines[l][s] == columns)
                ++agreeing;
        }
        if (agreeing > bestAgreeing || (agreeing == bestAgreeing && columns > bestColumns)) {
            best = s;
            bestAgreeing = agreeing;
            bestColumns = columns;
        }
    }
    return Separators[best];
}

bool read(const QByteArray &bytes, CsvTable *table, QString *error)
{
    *table = CsvTable();
    // Bytes that are only whitespace count as empty.
    if (bytes.trimmed().isEmpty()) {
        *error = QStringLiteral("Soubor je prázdný.");
        return false;
    }
    const QString text = decode(bytes, &table->encoding);
    // NUL bytes are valid UTF-8 and survive decoding as NUL characters. A UTF-16 file without a
    // byte order mark is therefore refused here.
    if (text.contains(QChar(u'\0'))) {
        *error = QStringLiteral("Soubor není textová tabulka (obsahuje binární data).");
        return false;
    }
    table->separator = findSeparator(text);
    Parser(*table, table->separator).run(text);
    // Problems found while parsing do not fail the read; only a file with no usable header line
    // does.
    if (table->header.isEmpty()) {
        *error = QStringLiteral("V souboru chybí řádek se záhlavím sloupců.");
        return false;
    }
    return true;
}

} // namespace CsvReader
