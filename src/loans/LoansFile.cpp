/*
 * Reads and writes the loans file. It is UTF-8 text whose first line holds the header word and the
 * format version, followed by tab-separated lines that are either a borrower line with one name or
 * a loan line with eight values. Fields are escaped so that tabs, line breaks and backslashes in
 * names and notes cannot split a line. read rejects the whole file at the first bad line,
 * reporting its number and a problem text. bytes writes every borrower before every loan, while
 * read accepts them in any order and skips empty lines.
 */
#include "loans/LoansFile.h"

#include <QSet>
#include <QStringDecoder>

namespace LoansFile {

namespace {

const QString Header = QStringLiteral("svazkovna-loans");
const QString BorrowerTag = QStringLiteral("borrower");
const QString LoanTag = QStringLiteral("loan");
const QString NotFoundIndex = QStringLiteral("-");
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int LoanFields = 9; // the tag and eight values

// Each backslash becomes two, so every backslash in the output starts a two-character escape; a
// note such as C:\new is written as C:\\new and is not read back as a line break.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += ch;
        }
    }
    return out;
}

bool unescaped(QStringView field, QString *text)
{
    text->clear();
    text->reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar ch = field[i];
        if (ch != u'\\') {
            *text += ch;
            continue;
        }
        // A lone trailing backslash, or any escape other than the four that escaped writes, makes
        // the field invalid.
        if (++i == field.size())
            return false;
        switch (field[i].unicode()) {
        case u'\\': *text += u'\\'; break;
        case u't': *text += u'\t'; break;
        case u'n': *text += u'\n'; break;
        case u'r': *text += u'\r'; break;
        default: return false;
        }
    }
    return true;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(DateFormat) : QString();
}

// An empty field is no date; anything else must be a real calendar day.
bool readDate(const QString &text, bool required, QDate *date)
{
    *date = QDate();
    if (text.isEmpty())
        return !required;
    // Forms with one-digit months or days are rejected before parsing, and isValid then rejects
    // days that do not exist in the calendar.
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
    // The size is checked up front when the device knows it. A sequential device is instead read
    // one byte past MaxSize, so an oversized stream is still caught.
    if (!device.isSequential() && device.size() > MaxSize)
        return failure(0, QStringLiteral("soubor je nepřiměřeně velký"));
    const QByteArray raw = device.read(MaxSize + 1);
    if (raw.size() > MaxSize)
        return failure(0, QStringLiteral("soubor je nepřiměřeně velký"));
    // The whole buffer is decoded in one call, so any invalid UTF-8 sets hasError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(raw);
    if (decoder.hasError())
        return failure(0, QStringLiteral("soubor není text v kódování UTF-8"));
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    // Splitting on \n and then dropping a trailing \r accepts both LF and CRLF line ends. A final
    // newline leaves an empty last line, which is skipped.
    const QStringList lines = text.split(u'\n');
    ReadResult result;
    QSet<int> openLoanBooks;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNumber = int(n + 1);
        if (n == 0) {
            const QStringList header = line.split(u' ');
            bool numeric = false;
            // The header must be exactly two space-separated words with a numeric second word, and
            // a newer version gets its own message.
            const int version = header.size() == 2 ? header[1].toInt(&numeric) : 0;
            if (header.size() != 2 || header[0] != Header || !numeric)
                return failure(lineNumber, QStringLiteral("chybí záhlaví souboru výpůjček"));
            if (version > Version)
                return failure(lineNumber, QStringLiteral("soubor zapsala novější verze programu (verze %1)")
                                               .arg(version));
            if (version != Version)
                return failure(lineNumber, QStringLiteral("neznámá verze souboru (%1)").arg(version));
            continue;
        }
        if (line.isEmpty())
            continue;
        // The line is split on raw tabs before unescaping, so an escaped tab stays inside its
        // field.
        const QStringList raw = line.split(u'\t');
        QStringList fields;
        for (const QString &field : raw) {
            QString value;
            if (!unescaped(field, &value))
                return failure(lineNumber, QStringLiteral("neplatné zpětné lomítko"));
            fields.append(value);
        }
        // split always yields at least one element, so fields[0] exists.
        if (fields[0] == BorrowerTag) {
            if (fields.size() != 2 || fields[1].trimmed().isEmpty())
                return failure(lineNumber, QStringLiteral("neplatný řádek vypůjčitele"));
            result.content.borrowers.append(fields[1]);
            continue;
        }
        if (fields[0] != LoanTag)
            return failure(lineNumber, QStringLiteral("neznámý druh řádku"));
        if (fields.size() != LoanFields)
            return failure(lineNumber, QStringLiteral("výpůjčka má %1 polí místo %2").arg(fields.size() - 1)
                                           .arg(LoanFields - 1));
        Loan loan;
        // "-" marks a book that was not found and leaves book at -1. Otherwise only a non-negative
        // number without a plus sign is accepted, since toInt would take "+5".
        if (fields[1] != NotFoundIndex) {
            bool numeric = false;
            loan.book = fields[1].toInt(&numeric);
            if (!numeric || loan.book < 0 || fields[1].startsWith(u'+'))
                return failure(lineNumber, QStringLiteral("neplatné číslo knihy"));
        }
        loan.title = fields[2];
        loan.author = fields[3];
        loan.borrower = fields[4];
        if (loan.borrower.trimmed().isEmpty())
            return failure(lineNumber, QStringLiteral("chybí vypůjčitel"));
        // The lent date is required, while the due and returned dates may be empty.
        if (!readDate(fields[5], true, &loan.lent) || !readDate(fields[6], false, &loan.due)
            || !readDate(fields[7], false, &loan.returned))
            return failure(lineNumber, QStringLiteral("neplatné datum"));
        loan.note = fields[8];
        // This program never writes a second open loan of one book; a file
        // that holds one was changed by hand and cannot be trusted to say
        // who has the book.
        if (loan.isOpen() && loan.book >= 0) {
            if (openLoanBooks.contains(loan.book))
                return failure(lineNumber, QStringLiteral("kniha je půjčena dvakrát zároveň"));
            // Loans whose book is -1 are not counted, so any number of them may be open.
            openLoanBooks.insert(loan.book);
        }
        result.content.loans.append(loan);
    }
    return result;
}

QByteArray bytes(const Content &content)
{
    QString text = Header + u' ' + QString::number(Version) + u'\n';
    for (const QString &borrower : content.borrowers)
        text += BorrowerTag + u'\t' + escaped(borrower) + u'\n';
    for (const Loan &loan : content.loans) {
        const QStringList fields = {
            LoanTag,
            loan.book >= 0 ? QString::number(loan.book) : NotFoundIndex,
            escaped(loan.title),
            escaped(loan.author),
            escaped(loan.borrower),
            dateText(loan.lent),
            dateText(loan.due),
            dateText(loan.returned),
            escaped(loan.note),
        };
        text += fields.join(u'\t') + u'\n';
    }
    return text.toUtf8();
}

} // namespace LoansFile
