/*
 * Maps the fields of one MARC21 record to book items, with helpers that strip ISBD punctuation and
 * pull names, years, page counts, languages and genres out of field text. map reads each field
 * group in turn, and an item usually takes its value from the first usable field. The year,
 * language and original title fall back to a second field when the first gives nothing. roleOf
 * sorts the added names of 700 fields, and the genre comes from the first 655 or 650 heading that
 * genreName recognises.
 */
#include "core/lookup/Marc21Mapping.h"

#include "core/items/ItemConversion.h"
#include "core/lookup/Isbn.h"

#include <QRegularExpression>

namespace Marc21Mapping {

namespace {

// The people a record names beside the author, by MARC relator code and by
// the Czech relator terms the Czech catalogues write into $e.
enum class Role { Author, Translator, Illustrator, Editor, CoverAuthor, Other };

// Relators are read from $4 and then $e, and the first one that matches decides. A field with no
// relators counts as an author; one whose relators are all unknown is Other.
Role roleOf(const MarcRecord::Field &field)
{
    QStringList relators = field.values(u'4');
    relators += field.values(u'e');
    if (relators.isEmpty())
        return Role::Author;
    for (QString relator : relators) {
        // trimIsbd removes a closing full stop, so "překladatel." still matches the prefix
        // "překlad".
        relator = trimIsbd(relator).toLower();
        if (relator == u"trl" || relator.startsWith(u"překlad"))
            return Role::Translator;
        if (relator == u"ill" || relator.startsWith(u"ilustr"))
            return Role::Illustrator;
        if (relator == u"edt" || relator.startsWith(u"editor") || relator.startsWith(u"sestav"))
            return Role::Editor;
        if (relator == u"cov" || relator.startsWith(u"autor obálky"))
            return Role::CoverAuthor;
        if (relator == u"aut" || relator == u"autor")
            return Role::Author;
    }
    return Role::Other;
}

// The ISBN of 020 $a: its first word, without "(váz.)" and the like.
QString isbnFrom(const QString &value)
{
    // Everything after the first space is dropped, e.g. the "(váz.)" qualifier, before the word
    // goes to Isbn::forStorage.
    const QString word = value.trimmed().section(u' ', 0, 0);
    return Isbn::forStorage(word);
}

const MarcRecord::Field *imprint(const MarcRecord &record)
{
    // 264 with second indicator 1 is the publication; older records use 260.
    for (const MarcRecord::Field *field : record.all(QStringLiteral("264"))) {
        // The order of preference is the first 264 whose second indicator is '1', then the first
        // 260, then the first 264 of any kind.
        if (field->indicators.size() == 2 && field->indicators.at(1) == u'1')
            return field;
    }
    if (const MarcRecord::Field *field = record.first(QStringLiteral("260")))
        return field;
    return record.first(QStringLiteral("264"));
}

QString joinedTitle(const MarcRecord::Field &field)
{
    const QString main = trimIsbd(field.subfield(u'a'));
    const QString rest = trimIsbd(field.subfield(u'b'));
    if (rest.isEmpty())
        return main;
    // E.g. $a "Title :" and $b "subtitle /" give "Title: subtitle"; when $a is empty, $b stands
    // alone.
    return main.isEmpty() ? rest : main + QStringLiteral(": ") + rest;
}

} // namespace

QString trimIsbd(const QString &text)
{
    QString result = text.trimmed();
    // Repeated, since a part may end in " :" after a bracket or a full stop.
    static const QRegularExpression closing(QStringLiteral("\\s*[/:;=,.]+$"));
    // Each pass strips one run of closing punctuation together with the spaces before it, then
    // trims, and stops when nothing changes; e.g. "Praha :" becomes "Praha" in one pass.
    for (;;) {
        if (result.endsWith(QStringLiteral("...")))
            return result;
        QString shorter = result;
        shorter.remove(closing);
        shorter = shorter.trimmed();
        // A full stop after a single capital ("Karel J.", "R.U.R.") or a common
        // abbreviation is part of the text, not punctuation.
        if (result.endsWith(u'.')) {
            // E.g. "R.U.R." ends in "R." preceded by a dot, and "Karel J." in "J." preceded by a
            // space, so both keep their full stop.
            static const QRegularExpression initial(QStringLiteral("(^|[\\s.])\\p{Lu}\\.$"));
            static const QRegularExpression abbreviation(QStringLiteral("(^|\\s)(vyd|sv|č|s|atd|aj|tzv)\\.$"));
            if (initial.match(result).hasMatch() || abbreviation.match(result).hasMatch())
                return result;
        }
        if (shorter == result)
            return result;
        result = shorter;
    }
}

QString authorText(const QString &heading)
{
    // "Surname, Given names, dates" – the dates and the punctuation go.
    const QStringList parts = trimIsbd(heading).split(u',', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QString text = parts.first().trimmed();
    if (parts.size() > 1) {
        const QString given = trimIsbd(parts.at(1));
        if (!given.isEmpty() && !given.at(0).isDigit())
            text += u' ' + given;
    }
    return text;
}

QString pagesText(const QString &extent)
{
    // "240 s.", "xii, 240 p.", "[8] s." and "240 stran"/"pages"; a number
    // glued to other digits or letters ("3 sv.", "21 cm") is no page count.
    static const QRegularExpression counted(
        QStringLiteral("(?<![\\w])(\\[)?(\\d+)\\]?\\s*(?:s\\.|p\\.|str\\.|stran|stránek|pages)"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString bracketed;
    for (QRegularExpressionMatchIterator it = counted.globalMatch(extent); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // An unbracketed count is returned at once; the first bracketed one is kept only as a
        // fallback. E.g. "[8] s., 240 s." gives 240, while "[8] s." alone gives 8.
        if (match.captured(1).isEmpty())
            return match.captured(2);
        if (bracketed.isEmpty())
            bracketed = match.captured(2);
    }
    return bracketed;
}

QString firstYear(const QString &text)
{
    // Exactly four digits not bordered by other digits: "c1999" gives 1999, and "12345" gives no
    // year.
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    const QRegularExpressionMatch match = year.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString languageName(const QString &code)
{
    struct Pair {
        const char16_t *code;
        const char16_t *name;
    };
    static const Pair pairs[] = {
        {u"eng", u"anglicky"},   {u"ara", u"arabsky"},     {u"cze", u"česky"},      {u"ces", u"česky"},
        {u"fre", u"francouzky"}, {u"fra", u"francouzky"},  {u"heb", u"hebrejsky"},  {u"dut", u"holandsky"},
        {u"nld", u"holandsky"},  {u"hrv", u"chorvatsky"},  {u"scr", u"chorvatsky"}, {u"ita", u"italsky"},
        {u"lat", u"latinsky"},   {u"hun", u"maďarsky"},    {u"ger", u"němcky"},     {u"deu", u"němcky"},
        {u"pol", u"polsky"},     {u"rus", u"rusky"},       {u"gre", u"řecky"},      {u"grc", u"řecky"},
        {u"ell", u"řecky"},      {u"slo", u"slovensky"},   {u"slk", u"slovensky"},  {u"chu", u"staroslověnsky"},
        {u"spa", u"španělsky"},  {u"vie", u"vietnamsky"},
    };
    const QString lowered = code.trimmed().toLower();
    // A code not three characters long, and the codes "und", "zxx" and "|||", give no language at
    // all; an unlisted three-letter code falls through to the entry below.
    if (lowered.size() != 3 || lowered == u"und" || lowered == u"zxx" || lowered == u"|||")
        return {};
    for (const Pair &pair : pairs) {
        if (lowered == QStringView(pair.code))
            return QString::fromUtf16(pair.name);
    }
    return ItemConversion::builtInLanguages().first(); // "- - Jiný jazyk - -"
}

QString genreName(const QString &heading)
{
    const QString lowered = trimIsbd(heading).toLower();
    if (lowered.isEmpty())
        return {};
    // An exact match against the built-in genres, ignoring case, wins over the stems.
    for (const QString &genre : ItemConversion::builtInGenres()) {
        if (genre.toLower() == lowered)
            return genre;
    }
    // The form headings of the Czech catalogues, by the stem they share.
    struct Stem {
        const char16_t *stem;
        const char16_t *genre;
    };
    static const Stem stems[] = {
        {u"detektiv", u"Detektivka"},
        {u"vědeckofantast", u"Sci-fi  -  Vědecko-fantastická"},
        {u"science fiction", u"Sci-fi  -  Vědecko-fantastická"},
        {u"sci-fi", u"Sci-fi  -  Vědecko-fantastická"},
        {u"historické román", u"Historický"},
        {u"psychologické román", u"Psychologický"},
        {u"dívčí román", u"Dívčí román"},
        {u"cestopis", u"Cestovatelský román"},
        {u"dobrodruž", u"Dobrodružný"},
        {u"psychothriller", u"Psychothriller"},
        {u"thriller", u"Thriller"},
        {u"horor", u"Horor"},
        {u"pohádk", u"Pohádky"},
        {u"povídk", u"Povídky - soubor"},
        {u"básn", u"Básně"},
        {u"poezie", u"Básně"},
        {u"novel", u"Novela"},
        {u"román", u"Román"},
        {u"kuchař", u"Kuchařka"},
        {u"encyklopedi", u"Encyklopedie"},
        {u"učebnic", u"Učebnice"},
        {u"memoár", u"Paměti"},
        {u"paměti", u"Paměti"},
        {u"deník", u"Deník"},
        {u"divadelní hr", u"Divadelní hra"},
        {u"drama", u"Drama"},
        {u"esej", u"Esej"},
        {u"bajk", u"Bajky"},
        {u"balad", u"Balady"},
        {u"atlas", u"Atlas"},
        {u"zpěvník", u"Zpěvník"},
        {u"komedi", u"Komedie"},
        {u"satir", u"Satira"},
        {u"humor", u"Humor"},
        {u"populárně-naučn", u"Naučná"},
        {u"literatura faktu", u"Literatura faktu"},
    };
    // Stems are tried in table order and the first one contained wins, so longer stems come first;
    // e.g. "psychologické romány" gives "Psychologický", not "Román", and "psychothriller" is
    // tried before "thriller".
    for (const Stem &stem : stems) {
        if (lowered.contains(QStringView(stem.stem)))
            return QString::fromUtf16(stem.genre);
    }
    return {};
}

FoundBook map(const MarcRecord &record, const QString &sourceName)
{
    FoundBook book;
    book.source = sourceName;

    // The first 020 whose $a gives an ISBN is used; the rest are ignored.
    for (const MarcRecord::Field *field : record.all(QStringLiteral("020"))) {
        const QString isbn = isbnFrom(field->subfield(u'a'));
        if (!isbn.isEmpty()) {
            book.setItem(Item::Isbn, isbn);
            break;
        }
    }
    if (const MarcRecord::Field *title = record.first(QStringLiteral("245")))
        book.setItem(Item::Title, joinedTitle(*title));

    // An author from 100 takes precedence; a 700 author fills the item only when 100 gave none.
    if (const MarcRecord::Field *main = record.first(QStringLiteral("100")))
        book.setItem(Item::Author, authorText(main->subfield(u'a')));
    QStringList translators;
    for (const MarcRecord::Field *field : record.all(QStringLiteral("700"))) {
        const QString name = authorText(field->subfield(u'a'));
        if (name.isEmpty())
            continue;
        // For each role only the first name is kept, except translators, who are all collected.
        switch (roleOf(*field)) {
        case Role::Author:
            if (book.item(Item::Author).isEmpty())
                book.setItem(Item::Author, name);
            break;
        case Role::Translator:
            translators.append(name);
            break;
        case Role::Illustrator:
            if (book.item(Item::Illustrator).isEmpty())
                book.setItem(Item::Illustrator, name);
            break;
        case Role::Editor:
            if (book.item(Item::Editor).isEmpty())
                book.setItem(Item::Editor, name);
            break;
        case Role::CoverAuthor:
            if (book.item(Item::CoverAuthor).isEmpty())
                book.setItem(Item::CoverAuthor, name);
            break;
        case Role::Other:
            break;
        }
    }
    // Translators are joined as "A, B"; with none, the item is set to empty text.
    book.setItem(Item::Translator, translators.join(QStringLiteral(", ")));

    if (const MarcRecord::Field *published = imprint(record)) {
        book.setItem(Item::PlaceOfPublication, trimIsbd(published->subfield(u'a')));
        book.setItem(Item::Publisher, trimIsbd(published->subfield(u'b')));
        book.setItem(Item::Year, firstYear(published->subfield(u'c')));
    }
    if (book.item(Item::Year).isEmpty()) {
        // 008 positions 7–10 hold the date of publication.
        if (const MarcRecord::Field *fixed = record.first(QStringLiteral("008")); fixed && fixed->controlValue.size() >= 11)
            book.setItem(Item::Year, firstYear(fixed->controlValue.mid(7, 4)));
    }
    if (const MarcRecord::Field *extent = record.first(QStringLiteral("300")))
        book.setItem(Item::Pages, pagesText(extent->subfield(u'a')));

    QString language;
    if (const MarcRecord::Field *languages = record.first(QStringLiteral("041")))
        language = languages->subfield(u'a').left(3);
    if (language.isEmpty()) {
        // Positions 35 to 37 require a control value of at least 38 characters.
        if (const MarcRecord::Field *fixed = record.first(QStringLiteral("008")); fixed && fixed->controlValue.size() >= 38)
            language = fixed->controlValue.mid(35, 3);
    }
    book.setItem(Item::Language, languageName(language));

    if (const MarcRecord::Field *edition = record.first(QStringLiteral("250")))
        book.setItem(Item::EditionNumber, trimIsbd(edition->subfield(u'a')));

    // 490 is tried before 830, and the first one with a name wins; e.g. $a "Edice X" with $v "sv.
    // 12" gives "Edice X, sv. 12".
    for (const QString &tag : {QStringLiteral("490"), QStringLiteral("830")}) {
        const MarcRecord::Field *series = record.first(tag);
        if (!series)
            continue;
        const QString name = trimIsbd(series->subfield(u'a'));
        const QString number = trimIsbd(series->subfield(u'v'));
        if (name.isEmpty())
            continue;
        book.setItem(Item::SeriesName, number.isEmpty() ? name : name + QStringLiteral(", ") + number);
        break;
    }

    if (const MarcRecord::Field *uniform = record.first(QStringLiteral("240")))
        book.setItem(Item::OriginalTitle, trimIsbd(uniform->subfield(u'a')));
    // When 240 is missing or empty, $t of 765 is used instead.
    if (book.item(Item::OriginalTitle).isEmpty()) {
        if (const MarcRecord::Field *original = record.first(QStringLiteral("765")))
            book.setItem(Item::OriginalTitle, trimIsbd(original->subfield(u't')));
    }

    // Form headings (655) are scanned before topical ones (650); the first heading that names a
    // genre sets it, and later ones never overwrite it.
    for (const QString &tag : {QStringLiteral("655"), QStringLiteral("650")}) {
        for (const MarcRecord::Field *field : record.all(tag)) {
            const QString genre = genreName(field->subfield(u'a'));
            if (!genre.isEmpty() && book.item(Item::Genre).isEmpty())
                book.setItem(Item::Genre, genre);
        }
    }
    return book;
}

} // namespace Marc21Mapping
