/*
 * Turns a Tellico book collection, either a zip archive holding tellico.xml and an images/ folder
 * or the bare XML, into imported books. readBytes first unpacks tellico.xml when the bytes start
 * with the zip signature. readCollection then streams the XML once, checking the root and the
 * collection's type and gathering the rating range, every entry's fields and any base64 images.
 * Only after the whole XML is read are entries mapped through TellicoBook::map and their covers
 * looked up, embedded images first and then the archive, with each archive picture unpacked at
 * most once. A refused cover discards everything read so far.
 */
#include "core/import/TellicoReader.h"

#include "core/import/PictureKind.h"
#include "core/import/TellicoBook.h"
#include "core/import/XmlSafety.h"

#include <QFile>
#include <QXmlStreamReader>

#include <memory>

namespace {

// One entry as read, before its cover is looked up.
struct Entry {
    // Counts entries from 1 in document order; this is the position reported with each problem and
    // stored as the book's line.
    int number = 0;
    TellicoBook::Values values;
};

// Everything the single XML pass gathers; embeddedImages is keyed by the image's id attribute, so
// coverOf can match an entry's cover value against it directly.
struct Collection {
    TellicoBook::RatingRange rating;
    QList<Entry> entries;
    QHash<QString, QByteArray> embeddedImages; // the plain XML carries them as base64
};

// Names a non-book Tellico collection type for the refusal message. The type attribute is compared
// as text, so an unlisted code or a missing attribute gets the unknown-kind name. Type "2" is
// absent because readCollection accepts it before this is called.
QString collectionKind(QStringView type)
{
    struct Kind {
        const char16_t *type;
        const char16_t *name;
    };
    static const Kind kinds[] = {
        {u"1", u"obecná sbírka"},     {u"3", u"sbírka filmů"},          {u"4", u"sbírka hudebních alb"},
        {u"5", u"bibliografie"},      {u"6", u"sbírka komiksů"},        {u"7", u"sbírka vín"},
        {u"8", u"sbírka mincí"},      {u"9", u"sbírka známek"},         {u"10", u"sbírka sběratelských karet"},
        {u"11", u"sbírka her"},       {u"12", u"katalog souborů"},      {u"13", u"sbírka deskových her"},
    };
    for (const Kind &kind : kinds) {
        if (type == QStringView(kind.type))
            return QString::fromUtf16(kind.name);
    }
    return QStringLiteral("sbírka neznámého druhu");
}

// The values of an entry's fields: a field's own text, or for a field of
// many values (<authors><author>…) each value under the inner name; of a
// table's row (<column>…) the first column.
TellicoBook::Values readEntry(QXmlStreamReader &reader)
{
    // One element still open inside the entry: its name, the text gathered so far, whether a child
    // element started inside it, and, for a table row, how many column elements it has closed.
    struct Open {
        QString name;
        QString text;
        bool hasChildren = false;
        int columns = 0;
    };
    TellicoBook::Values values;
    QList<Open> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // A parent with child elements gives no value of its own, so the whitespace between
            // its children never becomes a value.
            if (!open.isEmpty())
                open.last().hasChildren = true;
            open.append({reader.name().toString(), {}, false, 0});
        } else if (reader.isCharacters() && !open.isEmpty()) {
            open.last().text += reader.text();
        } else if (reader.isEndElement()) {
            // The reader stands just after <entry>, so an end element with nothing open is
            // </entry>.
            if (open.isEmpty())
                break; // the entry's own end
            const Open closed = open.takeLast();
            if (closed.hasChildren)
                continue;
            QString name = closed.name;
            // For <table><column>a</column><column>b</column></table> the first column is stored
            // under "table" as "a". The second column finds columns already at 1 and is dropped.
            // The row itself has children and gives nothing.
            if (name == u"column") {
                if (open.isEmpty() || open.last().columns++ > 0)
                    continue;
                name = open.last().name;
            }
            // Blank values are not stored, so a field written empty is absent from values rather
            // than present with an empty list.
            const QString text = closed.text.trimmed();
            if (!text.isEmpty())
                values[name].append(text);
        }
    }
    return values;
}

// A field definition may set the rating's range (<prop name="maximum">).
void readRatingField(QXmlStreamReader &reader, TellicoBook::RatingRange *rating)
{
    // Reads the child elements of the <field> the caller stands on and returns at its end tag. A
    // prop whose text is not an integer leaves the range's default in place.
    while (reader.readNextStartElement()) {
        if (reader.name() != u"prop") {
            reader.skipCurrentElement();
            continue;
        }
        const QString property = reader.attributes().value(QLatin1StringView("name")).toString();
        bool ok = false;
        const int value = reader.readElementText().trimmed().toInt(&ok);
        if (ok && property == u"minimum")
            rating->lowest = value;
        else if (ok && property == u"maximum")
            rating->highest = value;
    }
}

QString xmlFault(const QXmlStreamReader &reader)
{
    return QStringLiteral("Soubor tellico.xml není platné XML (řádek %1, sloupec %2).")
        .arg(reader.lineNumber())
        .arg(reader.columnNumber());
}

bool readCollection(const QByteArray &xml, Collection *collection, QString *error)
{
    QXmlStreamReader reader(xml);
    bool seenRoot = false;
    bool seenCollection = false;
    int number = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD() && !XmlSafety::dtdIsHarmless(reader)) {
            *error = XmlSafety::refusedDtdMessage();
            return false;
        }
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        // The first start element must be <tellico>; anything else is refused before the rest is
        // read.
        if (!seenRoot) {
            if (name != u"tellico") {
                *error = QStringLiteral("Soubor není sbírkou programu Tellico.");
                return false;
            }
            seenRoot = true;
        } else if (name == u"collection") {
            if (seenCollection)
                break; // Tellico writes one collection; a second is not read
            seenCollection = true;
            // Only Tellico's type "2", the book collection, is accepted; any other value,
            // including a missing attribute, is refused with the kind's name.
            const QStringView type = reader.attributes().value(QLatin1StringView("type"));
            if (type != u"2") {
                *error = QStringLiteral("Soubor je sbírkou programu Tellico jiného druhu (%1); importovat lze jen sbírky knih.")
                             .arg(collectionKind(type));
                return false;
            }
        } else if (name == u"field" && reader.attributes().value(QLatin1StringView("name")) == u"rating") {
            readRatingField(reader, &collection->rating);
        } else if (name == u"entry" && seenCollection) {
            Entry entry;
            entry.number = ++number;
            entry.values = readEntry(reader);
            collection->entries.append(entry);
        } else if (name == u"image") {
            const QString id = reader.attributes().value(QLatin1StringView("id")).toString();
            // The base64 is wrapped over lines, so spaces, tabs and line breaks are stripped
            // before decoding. An image without an id or data is ignored, and a later image with
            // the same id replaces an earlier one.
            QString data = reader.readElementText();
            data.remove(QChar(u'\n')).remove(QChar(u'\r')).remove(QChar(u' ')).remove(QChar(u'\t'));
            if (!id.isEmpty() && !data.isEmpty())
                collection->embeddedImages.insert(id, QByteArray::fromBase64(data.toLatin1()));
        }
    }
    // readEntry and readRatingField read from this same reader, so a malformed spot inside an
    // entry also ends the loop and is reported here with its line and column.
    if (reader.hasError()) {
        *error = xmlFault(reader);
        return false;
    }
    if (!seenRoot) {
        *error = QStringLiteral("Soubor není sbírkou programu Tellico.");
        return false;
    }
    if (!seenCollection) {
        *error = QStringLiteral("Soubor programu Tellico neobsahuje žádnou sbírku.");
        return false;
    }
    return true;
}

// An image id names a file beside the others in the archive's images/
// folder; an id with any path in it (or a link to a file elsewhere, which
// Tellico writes for pictures it only links to) is not looked up.
bool isBareImageName(const QString &id)
{
    // "cover.jpg" passes; "pics/cover.jpg" fails on the slash, "file:cover.jpg" on the colon and
    // ".cover" on the leading dot.
    return ZipReader::isSafeName(id) && !id.contains(u'/') && !id.contains(u':') && id != u"." && !id.startsWith(u'.');
}

enum class Cover { Found, None, Refused };

// The front cover's bytes: embedded in the XML, else from the archive's
// images/ folder; each picture is unpacked once however many books share it.
Cover coverOf(const QString &id, const Collection &collection, ZipReader *archive, QHash<QString, QByteArray> *unpacked,
              QByteArray *bytes, QString *error)
{
    // An embedded image wins over an archive file of the same name.
    if (const auto embedded = collection.embeddedImages.constFind(id); embedded != collection.embeddedImages.cend()) {
        *bytes = *embedded;
        return Cover::Found;
    }
    if (!archive)
        return Cover::None;
    // unpacked also records misses as empty bytes, so an id that many books name but the archive
    // lacks is looked up once and gives None each time.
    if (const auto seen = unpacked->constFind(id); seen != unpacked->cend()) {
        *bytes = *seen;
        return bytes->isEmpty() ? Cover::None : Cover::Found;
    }
    const ZipReader::Entry entry = archive->read(QStringLiteral("images/") + id, bytes, error);
    // Only Refused (damaged, encrypted or beyond the limits) is passed up. Missing falls through
    // with the bytes already cleared by ZipReader::read and is cached as empty.
    if (entry == ZipReader::Entry::Refused)
        return Cover::Refused;
    unpacked->insert(id, *bytes);
    return bytes->isEmpty() ? Cover::None : Cover::Found;
}

} // namespace

namespace TellicoReader {

bool readBytes(const QByteArray &bytes, ImportedFile *file, QString *error, const ZipReader::Limits &limits)
{
    std::unique_ptr<ZipReader> archive;
    QByteArray xml;
    // "PK" is the zip signature; anything else is taken as the plain XML.
    if (bytes.startsWith("PK")) {
        // The archive reads straight from bytes, which stays alive until this function returns, as
        // ZipReader::open requires.
        archive = std::make_unique<ZipReader>(limits);
        if (!archive->open(bytes, error))
            return false;
        const ZipReader::Entry entry = archive->read(QStringLiteral("tellico.xml"), &xml, error);
        if (entry == ZipReader::Entry::Refused)
            return false;
        if (entry == ZipReader::Entry::Missing) {
            *error = QStringLiteral("Archiv neobsahuje soubor tellico.xml; není to sbírka programu Tellico.");
            return false;
        }
    } else {
        xml = bytes;
    }

    Collection collection;
    if (!readCollection(xml, &collection, error))
        return false;
    // The parsed XML is no longer needed; freeing it before covers are unpacked lowers the peak
    // memory.
    xml.clear();

    QHash<QString, QByteArray> unpacked;
    for (const Entry &entry : std::as_const(collection.entries)) {
        ImportedBook book;
        book.line = entry.number;
        book.book = TellicoBook::map(entry.values, collection.rating);
        // An entry that maps to an empty book is reported by its number and left out of the books.
        if (book.book.isEmpty()) {
            file->problems.append({entry.number, QStringLiteral("Položka sbírky neobsahuje žádný údaj o knize.")});
            continue;
        }
        // Only the cover field's first value is used as an image id.
        const QString id = entry.values.value(QStringLiteral("cover")).value(0);
        if (!id.isEmpty() && !isBareImageName(id)) {
            file->problems.append({entry.number, QStringLiteral("Obálka „%1“ odkazuje mimo soubor sbírky; kniha je "
                                                                "načtena bez obálky.")
                                                     .arg(id)});
        } else if (!id.isEmpty()) {
            QByteArray picture;
            switch (coverOf(id, collection, archive.get(), &unpacked, &picture, error)) {
            // A refused picture ends the whole import: books and problems already gathered are
            // dropped, so the caller sees only the error.
            case Cover::Refused:
                file->books.clear();
                file->problems.clear();
                return false;
            case Cover::Found:
                // A picture PictureKind does not recognise gives an empty suffix, and the book is
                // then kept without a cover.
                book.coverSuffix = PictureKind::suffix(picture);
                if (!book.coverSuffix.isEmpty())
                    book.cover = picture;
                break;
            case Cover::None:
                break;
            }
        }
        file->books.append(book);
    }
    return true;
}

bool read(const QString &path, ImportedFile *file, QString *error)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Soubor „%1“ nelze otevřít.").arg(path);
        return false;
    }
    // The size is checked before readAll, so a file above MaxFileBytes is never loaded; readBytes
    // then runs with the default ZipReader limits.
    if (input.size() > MaxFileBytes) {
        *error = QStringLiteral("Soubor „%1“ je na import příliš velký.").arg(path);
        return false;
    }
    const QByteArray bytes = input.readAll();
    return readBytes(bytes, file, error);
}

} // namespace TellicoReader
