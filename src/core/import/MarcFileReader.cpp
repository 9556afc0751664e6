#include "core/import/MarcFileReader.h"

#include "core/import/XmlSafety.h"
#include "core/lookup/Marc21Mapping.h"
#include "core/lookup/MarcRecord.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

namespace {

const QString sourceName = QStringLiteral("MARC 21");

constexpr char RecordEnd = '\x1d';
constexpr qsizetype LeaderSize = 24;
// A leader, a directory end and a record end: nothing shorter holds a field.
constexpr qsizetype ShortestRecord = LeaderSize + 2;

bool isXml(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    for (const char c : bytes) {
        if (c == '<')
            return true;
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return false;
}

bool startsWithLeaderLength(const QByteArray &bytes, qsizetype at)
{
    if (bytes.size() - at < 5)
        return false;
    for (qsizetype i = at; i < at + 5; ++i) {
        if (bytes.at(i) < '0' || bytes.at(i) > '9')
            return false;
    }
    return true;
}

// Keeps one decoded record: a book when it says anything about one, else a
// problem of its number.
void addRecord(const MarcRecord &record, int number, ImportedFile *file)
{
    ImportedBook book;
    book.line = number;
    book.book = Marc21Mapping::map(record, sourceName);
    if (book.book.isEmpty())
        file->problems.append({number, QStringLiteral("Záznam neobsahuje žádný údaj o knize.")});
    else
        file->books.append(book);
}

// ISO 2709: records one after another, each as long as its leader says and
// closed by the record end. A record whose length does not hold is skipped
// up to the next record end, so one damaged record costs only itself and
// every byte is looked at a bounded number of times.
bool readIso2709(const QByteArray &bytes, ImportedFile *file, QString *error)
{
    if (!startsWithLeaderLength(bytes, 0)) {
        *error = QStringLiteral("Soubor není ve formátu MARC 21 (ISO 2709 ani MARCXML).");
        return false;
    }
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    int number = 0;
    const auto skipToNextRecord = [&] {
        const void *end = std::memchr(bytes.constData() + at, RecordEnd, std::size_t(size - at));
        at = end ? qsizetype(static_cast<const char *>(end) - bytes.constData()) + 1 : size;
    };
    while (at < size) {
        // Line breaks, blanks and a DOS end-of-file mark between records.
        const char c = bytes.at(at);
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t' || c == '\x1a' || c == '\0') {
            ++at;
            continue;
        }
        ++number;
        const qsizetype left = size - at;
        if (left < LeaderSize) {
            file->problems.append({number, QStringLiteral("Záznam je zkrácený: chybí mu část návěští.")});
            break;
        }
        if (!startsWithLeaderLength(bytes, at)) {
            file->problems.append({number, QStringLiteral("Záznam nezačíná platným návěštím (chybí délka záznamu).")});
            skipToNextRecord();
            continue;
        }
        const qsizetype length = bytes.mid(at, 5).toLongLong();
        if (length > left) {
            file->problems.append(
                {number, QStringLiteral("Záznam je zkrácený: návěští udává %1 bajtů, soubor jich obsahuje jen %2.")
                             .arg(length)
                             .arg(left)});
            skipToNextRecord();
            continue;
        }
        if (length < ShortestRecord || bytes.at(at + length - 1) != RecordEnd) {
            file->problems.append(
                {number, QStringLiteral("Délka záznamu v návěští (%1 bajtů) nesouhlasí s koncem záznamu.").arg(length)});
            skipToNextRecord();
            continue;
        }
        MarcRecord record;
        QString reason;
        if (MarcRecord::fromIso2709(bytes.mid(at, length), &record, &reason))
            addRecord(record, number, file);
        else
            file->problems.append({number, reason});
        at += length;
    }
    if (number == 0) {
        *error = QStringLiteral("Soubor neobsahuje žádný záznam MARC.");
        return false;
    }
    return true;
}

QStringView localName(QStringView qualified)
{
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Copies the record the reader stands at into a document of its own, without
// prefixes, so that each record goes through the one MARCXML decoding.
bool copyRecord(QXmlStreamReader &reader, QByteArray *copy)
{
    QXmlStreamWriter writer(copy);
    int depth = 0;
    do {
        if (reader.isStartElement()) {
            ++depth;
            writer.writeStartElement(localName(reader.qualifiedName()).toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                writer.writeAttribute(localName(attribute.qualifiedName()).toString(), attribute.value().toString());
        } else if (reader.isEndElement()) {
            --depth;
            writer.writeEndElement();
            if (depth == 0)
                return true;
        } else if (reader.isCharacters()) {
            writer.writeCharacters(reader.text().toString());
        }
        reader.readNext();
    } while (!reader.hasError() && !reader.atEnd());
    return false;
}

QString xmlFault(const QXmlStreamReader &reader)
{
    return QStringLiteral("Soubor není platné XML (řádek %1, sloupec %2).")
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

// MARCXML: a collection of records or one record, with or without the
// "marc:" prefix. A fault in the XML ends the reading; the records before it
// stay read.
bool readMarcXml(const QByteArray &bytes, ImportedFile *file, QString *error)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    int number = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD() && !XmlSafety::dtdIsHarmless(reader)) {
            *error = XmlSafety::refusedDtdMessage();
            return false;
        }
        if (!reader.isStartElement() || localName(reader.qualifiedName()) != u"record")
            continue;
        ++number;
        QByteArray copy;
        if (!copyRecord(reader, &copy)) {
            file->problems.append({number, xmlFault(reader)});
            break;
        }
        MarcRecord record;
        QString reason;
        if (MarcRecord::fromMarcXml(copy, &record, &reason))
            addRecord(record, number, file);
        else
            file->problems.append({number, reason});
    }
    if (number == 0) {
        *error = reader.hasError() ? xmlFault(reader) : QStringLiteral("Soubor neobsahuje žádný záznam MARC.");
        return false;
    }
    if (reader.hasError() && (file->problems.isEmpty() || file->problems.last().line != number))
        file->problems.append({number + 1, xmlFault(reader)});
    return true;
}

} // namespace

namespace MarcFileReader {

bool read(const QByteArray &bytes, ImportedFile *file, QString *error)
{
    return isXml(bytes) ? readMarcXml(bytes, file, error) : readIso2709(bytes, file, error);
}

} // namespace MarcFileReader
