/*
 * Converts between a book record's fields and the texts the book window's controls show and
 * return. Text items go through BookTexts in both directions. Pages, the rating and the two-half
 * part number are parsed and formatted as numbers here, and the part number and the cover never
 * pass through shown or store. Field widths and the built-in lists are built once in
 * function-local statics and handed out by reference.
 */
#include "core/items/ItemConversion.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"
#include "core/storage/Numbers.h"
#include "core/storage/PartNumber.h"

#include <array>

namespace ItemConversion {

QString shown(const BookRecord &book, int item)
{
    switch (item) {
    case Item::Pages:
        return NumberText(qint64(book.pages));
    case Item::Rating:
    // These items have their own controls: the rating list, the part's two boxes (shownPart and
    // storePart) and the cover panel.
    case Item::Part:
    case Item::CoverImage:
        return {};
    default:
        return BookTexts::text(book, item);
    }
}

void store(BookRecord &book, int item, const QString &text)
{
    switch (item) {
    case Item::Pages:
        book.pages = LeadingNumber16(text);
        return;
    case Item::Rating:
        book.rating = ratingFromEntry(text);
        return;
    // The part number is written by storePart from its two boxes; a single text does not fill it.
    case Item::Part:
        return;
    default:
        BookTexts::store(book, item, text);
        return;
    }
}

int fieldWidth(int item)
{
    // Built on first call: each item's width is what fixedItemField reports for a default record,
    // and an item with no reported width keeps 0.
    static const std::array<int, Item::Count> widths = [] {
        std::array<int, Item::Count> list{};
        BookRecord probe;
        for (int i = 0; i < Item::Count; ++i) {
            std::size_t width = 0;
            fixedItemField(probe, i, &width);
            list[std::size_t(i)] = int(width);
        }
        return list;
    }();
    return Item::isValid(item) ? widths[std::size_t(item)] : 0;
}

int boxLength(int item)
{
    // Copies is kept exactly yet still takes its field's width; every other exactly-kept text may
    // run to MaxLength.
    return BookTexts::keepsExactText(item) && item != Item::Copies ? BookTexts::MaxLength : fieldWidth(item);
}

const QStringList &ratingEntries()
{
    // Row i holds rating i + 1, which ratingRow mirrors.
    static const QStringList entries = {
        QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"),
        QStringLiteral(" 4"), QStringLiteral(" 5"), QStringLiteral(" 6"),
        QStringLiteral(" 7"), QStringLiteral(" 8"), QStringLiteral(" 9"),
    };
    return entries;
}

bool ratingRow(qint16 rating, int *row)
{
    if (rating < 0 || rating > 9)
        return false;
    *row = rating - 1;
    return true;
}

qint16 ratingFromEntry(const QString &entry)
{
    return LeadingNumber16(entry);
}

PartTexts shownPart(const BookRecord &book)
{
    const PartNumber part = DecodePart(book.part);
    return {NumberText(qint64(part.volume)), NumberText(qint64(part.count))};
}

void storePart(BookRecord &book, const QString &volumeText, const QString &countText)
{
    // The part field is two 2-character halves, the volume at offset 0 and the count at offset 2,
    // each set from its own box's leading number.
    SetFixed(book.part.bytes.data(), 2, NumberText(LeadingNumber(volumeText)));
    SetFixed(book.part.bytes.data() + 2, 2, NumberText(LeadingNumber(countText)));
}

QString cleanText(const QString &text)
{
    QString kept = text;
    // NULs are dropped anywhere in the text, but only trailing spaces are cut: "Dune\0  " becomes
    // "Dune", while tabs and leading spaces stay.
    kept.remove(QChar(u'\0'));
    qsizetype end = kept.size();
    while (end > 0 && kept.at(end - 1) == u' ')
        --end;
    kept.truncate(end);
    return kept;
}

const QStringList &builtInGenres()
{
    // Split at '|' into entries in the order written; the first entry is set off with dashes from
    // the rest.
    static const QStringList genres = QStringLiteral(
        "- - Jiné / Ostatní - -|1. světová válka|2. světová válka|Atlas|Bajky|Balady|Básně|Biologie|"
        "Cestovatelský román|Deník|Detektivka|Dětská četba|Divadelní hra|Dívčí román|Dobrodružný|"
        "Doporučená četba|Drama|Encyklopedie|Erotické|Esej|Filmový přepis|Historický|Historie|Horor|"
        "Hudba|Humor|Chemie|Chlapecká četba|Komedie|Kresby|Kronika|Kuchařka|Literatura faktu|"
        "Malířství|Milostné povídky|Náboženská literatura|Naučná|Novela|"
        "Odborná - marketing, obchodní tém.|Okultní vědy|Paměti|Pohádky|Politická literatura|"
        "Postapokalyptické|Povídky - soubor|Pravěk|Pro kutily|Příručka|Psychiatrie|Psychologický|"
        "Psychologie|Psychothriller|Román|Romantické|Sága|Satira|Sci-fi  -  Vědecko-fantastická|"
        "Skripta|Slovník jazykový|Slovník naučný|Sociologie|Spiritismus|Thriller|Učebnice|"
        "Vícesvazkové|Vtipy|Výpočetní technika|Zahradnictví|Zakázaná literatura|Zeměpisn|Zpěvník")
                                          .split(u'|');
    return genres;
}

const QStringList &builtInLanguages()
{
    // Split at '|' like the genres; the first entry is set off with dashes.
    static const QStringList languages = QStringLiteral(
        "- - Jiný jazyk - -|anglicky|arabsky|česky|francouzky|hebrejsky|holandsky|chorvatsky|"
        "italsky|latinsky|maďarsky|němcky|polsky|rusky|řecky|slovensky|staročesky|"
        "staroslověnsky|španělsky|vietnamsky")
                                             .split(u'|');
    return languages;
}

} // namespace ItemConversion
