/*
 * Maps one Tellico book entry, given as field names with value lists, into a FoundBook in the
 * base's form. map takes the first value of most fields and turns people into surname-first names.
 * It keeps only the leading digits of years and pages and translates language and binding words
 * into the Czech forms the base stores. It also rescales the rating and gathers further authors,
 * plot and comments into the note.
 */
#include "core/import/TellicoBook.h"

#include "core/import/AuthorName.h"
#include "core/import/RatingScale.h"
#include "core/items/ItemNames.h"
#include "core/lookup/Isbn.h"
#include "core/lookup/Marc21Mapping.h"

#include <QRegularExpression>

namespace TellicoBook {

namespace {

QString first(const Values &values, const QString &field)
{
    // An absent field and a field with no values both give an empty string.
    const QStringList list = values.value(field);
    return list.isEmpty() ? QString() : list.first();
}

// People, surname first. Older Tellico files keep several in one value,
// separated by "; ".
QStringList people(const Values &values, const QString &field)
{
    QStringList result;
    for (const QString &value : values.value(field)) {
        // SkipEmptyParts drops empty pieces, such as the one after a trailing ";". Names for which
        // surnameFirst returns empty are dropped too.
        for (const QString &name : value.split(u';', Qt::SkipEmptyParts)) {
            const QString stored = AuthorName::surnameFirst(name);
            if (!stored.isEmpty())
                result.append(stored);
        }
    }
    return result;
}

QString leadingNumber(const QString &text)
{
    // Digits only after leading blanks: "1998?" gives "1998", while "c1998" gives nothing.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString languageName(const QString &language)
{
    struct Pair {
        const char16_t *name;
        const char16_t *stored;
    };
    // English names, Czech language names and the stored adverbs all map to the stored adverb.
    static const Pair pairs[] = {
        {u"english", u"anglicky"},    {u"angličtina", u"anglicky"},   {u"arabic", u"arabsky"},
        {u"czech", u"česky"},         {u"čeština", u"česky"},         {u"french", u"francouzky"},
        {u"francouzština", u"francouzky"}, {u"hebrew", u"hebrejsky"}, {u"dutch", u"holandsky"},
        {u"croatian", u"chorvatsky"}, {u"italian", u"italsky"},       {u"latin", u"latinsky"},
        {u"hungarian", u"maďarsky"},  {u"german", u"němcky"},         {u"němčina", u"němcky"},
        {u"polish", u"polsky"},       {u"polština", u"polsky"},       {u"russian", u"rusky"},
        {u"ruština", u"rusky"},       {u"greek", u"řecky"},           {u"slovak", u"slovensky"},
        {u"slovenština", u"slovensky"}, {u"spanish", u"španělsky"},   {u"španělština", u"španělsky"},
        {u"vietnamese", u"vietnamsky"},
    };
    const QString lowered = language.trimmed().toLower();
    for (const Pair &pair : pairs) {
        // The table is lowercase and the input is trimmed and lowered, so "Czech " and "ČEŠTINA"
        // both match.
        if (lowered == QStringView(pair.name) || lowered == QStringView(pair.stored))
            return QString::fromUtf16(pair.stored);
    }
    // An unknown language is kept in its own case, only trimmed.
    return language.trimmed();
}

QString bindingName(const QString &binding)
{
    const QString lowered = binding.trimmed().toLower();
    if (lowered == u"hardback" || lowered == u"hardcover")
        return QStringLiteral("vázaná");
    if (lowered == u"paperback" || lowered == u"trade paperback" || lowered == u"mass market paperback")
        return QStringLiteral("brožovaná");
    if (lowered == u"e-book" || lowered == u"ebook")
        return QStringLiteral("e-kniha");
    // Unknown bindings are likewise kept as written, only trimmed.
    return binding.trimmed();
}

QString plainText(const QString &text)
{
    // Treated as markup only when "<" is followed by a letter, "/" or "!", so "a < b" is returned
    // just trimmed.
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!][^>]*>"));
    if (!text.contains(tag))
        return text.trimmed();
    static const QRegularExpression lineBreak(QStringLiteral("<(br\\s*/?|/p|/div|/li)\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString plain = text;
    // Newlines in the source are removed first. The result's line breaks then come only from br
    // tags and from closing p, div and li tags.
    plain.remove(u'\n');
    plain.replace(lineBreak, QStringLiteral("\n"));
    plain.remove(tag);
    plain.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    plain.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    plain.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    plain.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    plain.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // &amp; is decoded last, so "&amp;lt;" ends as "&lt;" rather than "<".
    plain.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return plain.trimmed();
}

FoundBook map(const Values &values, const RatingRange &rating)
{
    FoundBook book;
    book.source = QStringLiteral("Tellico");

    const QString title = first(values, QStringLiteral("title"));
    const QString subtitle = first(values, QStringLiteral("subtitle"));
    // ": " joins the two only when both exist; otherwise whichever is present stands alone.
    book.setItem(Item::Title, subtitle.isEmpty() || title.isEmpty() ? title + subtitle : title + QStringLiteral(": ") + subtitle);

    QStringList authors = people(values, QStringLiteral("author"));
    // Only the first author fills the Author item; the others go to the note below.
    if (!authors.isEmpty())
        book.setItem(Item::Author, authors.takeFirst());
    book.setItem(Item::Publisher, first(values, QStringLiteral("publisher")));
    QString year = leadingNumber(first(values, QStringLiteral("pub_year")));
    if (year.isEmpty())
        year = leadingNumber(first(values, QStringLiteral("cr_year")));
    book.setItem(Item::Year, year);
    book.setItem(Item::Isbn, Isbn::forStorage(first(values, QStringLiteral("isbn")).trimmed()));
    book.setItem(Item::Pages, leadingNumber(first(values, QStringLiteral("pages"))));
    book.setItem(Item::Language, languageName(first(values, QStringLiteral("language"))));

    const QString genre = first(values, QStringLiteral("genre"));
    const QString builtIn = Marc21Mapping::genreName(genre);
    // A genre that genreName recognises is replaced by its built-in name; any other genre keeps
    // Tellico's text.
    book.setItem(Item::Genre, builtIn.isEmpty() ? genre : builtIn);

    const QString series = first(values, QStringLiteral("series"));
    const QString number = first(values, QStringLiteral("series_num"));
    // A series number without a series name is dropped.
    if (!series.isEmpty())
        book.setItem(Item::SeriesName, number.isEmpty() ? series : series + QStringLiteral(", ") + number);
    book.setItem(Item::Translator, people(values, QStringLiteral("translator")).join(QStringLiteral(", ")));
    book.setItem(Item::Editor, people(values, QStringLiteral("editor")).join(QStringLiteral(", ")));
    book.setItem(Item::EditionNumber, first(values, QStringLiteral("edition")));
    book.setItem(Item::Binding, bindingName(first(values, QStringLiteral("binding"))));
    // Scaled from the caller's range: with 1 to 5, a "4" gives 1 + 3 × 8 / 4 = 7.
    book.setItem(Item::Rating, RatingScale::onBaseScale(first(values, QStringLiteral("rating")), rating.lowest, rating.highest));

    QStringList note;
    if (!authors.isEmpty())
        note.append(QStringLiteral("Další autoři: ") + authors.join(QStringLiteral(", ")));
    for (const QString &field : {QStringLiteral("plot"), QStringLiteral("comments")}) {
        const QString text = plainText(first(values, field));
        if (!text.isEmpty())
            note.append(text);
    }
    // The note's lines are the further authors, then the plot, then the comments.
    book.setItem(Item::Note, note.join(u'\n'));
    return book;
}

} // namespace TellicoBook
