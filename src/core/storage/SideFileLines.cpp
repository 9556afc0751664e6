/*
 * Reads and writes the side files' line format. read pulls the whole device in 64 KiB blocks under
 * a size cap, decodes it as strict UTF-8, checks the "<name> <version>" first line and splits each
 * later line at tabs into unescaped fields. headerLine and entryLine build bytes that read
 * accepts, and escaped and unescaped reverse each other for the four pairs. Each failure read
 * reports is a ReadResult with ok false, the line it stopped at and a Czech message.
 */
#include "core/storage/SideFileLines.h"

#include <QStringDecoder>

namespace SideFileLines {

namespace {

ReadResult failure(int line, const QString &problem)
{
    ReadResult result;
    result.ok = false;
    result.line = line;
    result.problem = problem;
    return result;
}

} // namespace

QString escaped(QStringView text)
{
    QString out;
    // Sized for the case with nothing to escape; each escape adds one more character.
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
        // A backslash at the very end of a field, as in ab\, has no second character and is
        // refused.
        if (++i == field.size())
            return false;
        // Example: the field a\tb (backslash, t) gives a, a tab, b; any other pair, such as \x, is
        // refused.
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

ReadResult read(QIODevice &device, const QString &name, int newestVersion, qint64 maxSize,
                const QString &missingHeader)
{
    // Only a device with a known size can be refused before reading; a sequential one is checked
    // as its blocks arrive.
    if (!device.isSequential() && device.size() > maxSize)
        return failure(0, QStringLiteral("soubor je nepřiměřeně velký"));
    // Read in blocks: asking for maxSize at once would reserve that much
    // memory for every file, however small.
    QByteArray raw;
    for (;;) {
        const QByteArray block = device.read(64 * 1024);
        if (block.isEmpty())
            break;
        raw += block;
        if (raw.size() > maxSize)
            return failure(0, QStringLiteral("soubor je nepřiměřeně velký"));
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(raw);
    if (decoder.hasError())
        return failure(0, QStringLiteral("soubor není text v kódování UTF-8"));
    // Checked after decoding, so the mark is a single QChar here.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    const QList<QStringView> lines = QStringView(text).split(u'\n');
    ReadResult result;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const int lineNumber = int(n + 1);
        if (n == 0) {
            const QList<QStringView> header = line.split(u' ');
            bool numeric = false;
            // Example: "loans 2" splits into two parts and gives version 2; "loans" or "loans 2 x"
            // fails the size test, and toInt is not called.
            const int version = header.size() == 2 ? header[1].toInt(&numeric) : 0;
            if (header.size() != 2 || header[0] != name || !numeric)
                return failure(lineNumber, missingHeader);
            if (version > newestVersion)
                return failure(lineNumber, QStringLiteral("soubor zapsala novější verze programu (verze %1)")
                                               .arg(version));
            if (version < 1)
                return failure(lineNumber, QStringLiteral("neznámá verze souboru (%1)").arg(version));
            result.version = version;
            continue;
        }
        // Skips the empty piece after a final line feed as well as blank lines between entries.
        if (line.isEmpty())
            continue;
        Line entry;
        entry.number = lineNumber;
        for (const QStringView field : line.split(u'\t')) {
            QString value;
            if (!unescaped(field, &value))
                return failure(lineNumber, QStringLiteral("neplatné zpětné lomítko"));
            entry.fields.append(value);
        }
        result.lines.append(std::move(entry));
    }
    if (lines.isEmpty() || result.version == 0)
        return failure(1, missingHeader);
    return result;
}

QByteArray headerLine(const QString &name, int version)
{
    return (name + u' ' + QString::number(version) + u'\n').toUtf8();
}

QByteArray entryLine(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u'\t';
        line += escaped(fields[i]);
    }
    // An empty list, or a single empty field, gives a bare line feed, which read skips as an empty
    // line.
    line += u'\n';
    return line.toUtf8();
}

} // namespace SideFileLines
