/*
 * Reads and writes the loans file on top of SideFileLines, which supplies the header line, the
 * version, the size limit and the fields of each line. read() checks every borrower and loan line
 * and stops at the first bad one, with its line number and a Czech problem. bytes() writes the
 * same fields in the current version's order. A loan's key is split in the file: title and author
 * come before the borrower, and the remaining key items come after the note.
 */
#include "core/loans/LoansFile.h"

#include "core/storage/SideFileLines.h"

#include <QSet>

namespace LoansFile {

namespace {

const QString Header = QStringLiteral("svazkovna-loans");
const QString BorrowerTag = QStringLiteral("borrower");
const QString LoanTag = QStringLiteral("loan");
const QString NotFoundIndex = QStringLiteral("-");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
// The tag, position, title, author, borrower, the three dates and the note.
constexpr int FirstFormatFields = 9; // the tag and eight values
// The tag, eight values and the rest of the book's key items.
const int LoanFields = FirstFormatFields + int(RecordKey::keyItems().size()) - 2;

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(DateFormat) : QString();
}

// An empty field is no date; anything else must be a real calendar day.
bool readDate(const QString &text, bool required, QDate *date)
{
    *date = QDate();
    // An empty field is accepted only where the date is optional, and then it stays invalid.
    if (text.isEmpty())
        return !required;
    // Only the exact ten-character yyyy-MM-dd form reaches the parse.
    if (text.size() != 10)
        return false;
    *date = QDate::fromString(text, DateFormat);
    return date->isValid();
}

ReadResult failure(int line, const QString &problem)
{
    ReadResult result;
    result.ok = false;
    result.line = line;
    result.problem = problem;
    return result;
}

} // namespace

ReadResult read(QIODevice &device)
{
    const SideFileLines::ReadResult lines =
        SideFileLines::read(device, Header, Version, MaxSize, QStringLiteral("chybí záhlaví souboru výpůjček"));
    if (!lines.ok)
        return failure(lines.line, lines.problem);
    // Version 1 lines end at the note; other versions must carry the whole key.
    const int expectedFields = lines.version == 1 ? FirstFormatFields : LoanFields;

    ReadResult result;
    QSet<int> openLoanBooks;
    for (const SideFileLines::Line &line : lines.lines) {
        const QStringList &fields = line.fields;
        if (fields[0] == BorrowerTag) {
            // A borrower line must hold exactly one value that is not blank.
            if (fields.size() != 2 || fields[1].trimmed().isEmpty())
                return failure(line.number, QStringLiteral("neplatný řádek vypůjčitele"));
            result.content.borrowers.append(fields[1]);
            continue;
        }
        if (fields[0] != LoanTag)
            return failure(line.number, QStringLiteral("neznámý druh řádku"));
        // The message counts values without the tag, for example "výpůjčka má 8 polí místo 13".
        if (fields.size() != expectedFields)
            return failure(line.number, QStringLiteral("výpůjčka má %1 polí místo %2")
                                            .arg(fields.size() - 1)
                                            .arg(expectedFields - 1));
        Loan loan;
        if (fields[1] != NotFoundIndex) {
            bool numeric = false;
            loan.book = fields[1].toInt(&numeric);
            // toInt() accepts a leading plus, so "+12" is refused explicitly; only plain
            // non-negative decimal numbers pass.
            if (!numeric || loan.book < 0 || fields[1].startsWith(u'+'))
                return failure(line.number, QStringLiteral("neplatné číslo knihy"));
        }
        loan.key.position = loan.book;
        // Title and author, then everything after the note; on a version 1 line that part is
        // empty, so the key has two items.
        loan.key.items = QStringList{fields[2], fields[3]} + fields.mid(FirstFormatFields);
        loan.borrower = fields[4];
        if (loan.borrower.trimmed().isEmpty())
            return failure(line.number, QStringLiteral("chybí vypůjčitel"));
        // The date lent is required; due and returned may be empty.
        if (!readDate(fields[5], true, &loan.lent) || !readDate(fields[6], false, &loan.due)
            || !readDate(fields[7], false, &loan.returned))
            return failure(line.number, QStringLiteral("neplatné datum"));
        loan.note = fields[8];
        // This program never writes a second open loan of one book; a file
        // that holds one was changed by hand and cannot be trusted to say
        // who has the book.
        if (loan.isOpen() && loan.book >= 0) {
            // Only loans with a known position are checked, so several lost open loans ("-") are
            // accepted.
            if (openLoanBooks.contains(loan.book))
                return failure(line.number, QStringLiteral("kniha je půjčena dvakrát zároveň"));
            openLoanBooks.insert(loan.book);
        }
        result.content.loans.append(loan);
    }
    return result;
}

QByteArray bytes(const Content &content)
{
    // The header always carries the current Version, so a version 1 file is rewritten in the new
    // form on its first save.
    QByteArray out = SideFileLines::headerLine(Header, Version);
    for (const QString &borrower : content.borrowers)
        out += SideFileLines::entryLine({BorrowerTag, borrower});
    const int keyItems = int(RecordKey::keyItems().size());
    for (const Loan &loan : content.loans) {
        QStringList fields = {
            LoanTag,
            loan.book >= 0 ? QString::number(loan.book) : NotFoundIndex,
            loan.key.items.value(0),
            loan.key.items.value(1),
            loan.borrower,
            dateText(loan.lent),
            dateText(loan.due),
            dateText(loan.returned),
            loan.note,
        };
        // A loan read from a first-format file knows no more of its book.
        for (int i = 2; i < keyItems; ++i)
            fields.append(loan.key.items.value(i));
        out += SideFileLines::entryLine(fields);
    }
    return out;
}

} // namespace LoansFile
