/*
 * Builds the Open Library books request for one ISBN and turns the JSON answer into FoundBook
 * values. parse walks each top-level entry, strips the ISBN: prefix from its key and hands the
 * object to bookFrom. bookFrom fills in the title, first author, first publisher and place, year,
 * pages, ISBN and a genre. It leans on Marc21Mapping for the year, the genre and names written
 * with a comma. Entries without a title are left out.
 */
#include "core/lookup/OpenLibraryAnswer.h"

#include "core/lookup/Isbn.h"
#include "core/lookup/Marc21Mapping.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace OpenLibraryAnswer {

namespace {

// Entries may be objects with a name or plain strings; the first non-blank one wins, trimmed. An
// empty string comes back when the list is missing or holds no name.
QString firstName(const QJsonValue &list)
{
    const QJsonArray array = list.toArray();
    for (const QJsonValue &entry : array) {
        const QString name = entry.isObject() ? entry.toObject().value(u"name").toString() : entry.toString();
        if (!name.trimmed().isEmpty())
            return name.trimmed();
    }
    return {};
}

// Open Library writes names given name first; the program keeps the
// surname first.
QString authorText(const QString &name)
{
    if (name.contains(u','))
        return Marc21Mapping::authorText(name);
    // The last word is taken as the surname, so "Anna Marie Nová" becomes "Nová Anna Marie"; a
    // single word, or a name whose only space is at the start, is returned as it is.
    const qsizetype space = name.lastIndexOf(u' ');
    if (space <= 0)
        return name;
    return name.mid(space + 1) + u' ' + name.left(space);
}

// ISBN-13 entries are tried before ISBN-10 ones, each list in order, and the first that
// Isbn::forStorage accepts wins; with none, it falls back to the number that was requested.
QString isbnOf(const QJsonObject &book, const QString &requested)
{
    const QJsonObject identifiers = book.value(u"identifiers").toObject();
    for (const QString &key : {QStringLiteral("isbn_13"), QStringLiteral("isbn_10")}) {
        for (const QJsonValue &value : identifiers.value(key).toArray()) {
            const QString isbn = Isbn::forStorage(value.toString());
            if (!isbn.isEmpty())
                return isbn;
        }
    }
    return Isbn::forStorage(requested);
}

FoundBook bookFrom(const QJsonObject &object, const QString &requested, const QString &sourceName)
{
    FoundBook book;
    book.source = sourceName;
    const QString title = object.value(u"title").toString().trimmed();
    const QString subtitle = object.value(u"subtitle").toString().trimmed();
    // A subtitle is joined as "Title: Subtitle".
    book.setItem(Item::Title, subtitle.isEmpty() ? title : title + QStringLiteral(": ") + subtitle);
    book.setItem(Item::Author, authorText(firstName(object.value(u"authors"))));
    book.setItem(Item::Publisher, firstName(object.value(u"publishers")));
    book.setItem(Item::PlaceOfPublication, firstName(object.value(u"publish_places")));
    book.setItem(Item::Year, Marc21Mapping::firstYear(object.value(u"publish_date").toString()));
    // A missing or non-numeric page count reads as 0 and leaves Pages unset.
    if (const int pages = object.value(u"number_of_pages").toInt(); pages > 0)
        book.setItem(Item::Pages, QString::number(pages));
    book.setItem(Item::Isbn, isbnOf(object, requested));
    // Only the first subject that genreName maps to a genre is used.
    for (const QJsonValue &subject : object.value(u"subjects").toArray()) {
        const QString name = subject.isObject() ? subject.toObject().value(u"name").toString() : subject.toString();
        if (const QString genre = Marc21Mapping::genreName(name); !genre.isEmpty()) {
            book.setItem(Item::Genre, genre);
            break;
        }
    }
    return book;
}

} // namespace

QString requestPath(const QString &isbn)
{
    QUrlQuery query;
    // The compacted ISBN forms the ISBN: bibkey, and the query is percent-encoded for use in the
    // path.
    query.addQueryItem(QStringLiteral("bibkeys"), QStringLiteral("ISBN:") + Isbn::compact(isbn));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("jscmd"), QStringLiteral("data"));
    return QStringLiteral("/api/books?") + query.toString(QUrl::FullyEncoded);
}

bool parse(const QByteArray &json, const QString &sourceName, QList<FoundBook> *books, QString *error)
{
    books->clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("Odpověď serveru není platná.");
        return false;
    }
    const QJsonObject answer = document.object();
    // Keys echo the requested bibkeys. Values that are not objects are skipped, and the ISBN:
    // prefix is dropped case-insensitively so that isbnOf can fall back to the bare number.
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (!it.value().isObject())
            continue;
        QString requested = it.key();
        if (requested.startsWith(QStringLiteral("ISBN:"), Qt::CaseInsensitive))
            requested = requested.mid(5);
        const FoundBook book = bookFrom(it.value().toObject(), requested, sourceName);
        // A book without a title is dropped, so an answer holding only empty entries gives true
        // with no books.
        if (!book.item(Item::Title).isEmpty())
            books->append(book);
    }
    return true;
}

} // namespace OpenLibraryAnswer
