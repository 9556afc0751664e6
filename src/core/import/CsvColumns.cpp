/*
 * Turns a parsed table into imported books. Each column's header, or an explicit HLAVIČKA=POLOŽKA
 * mapping, is folded and looked up to a Target that says which item the column's cells fill and
 * how. parseMapping and itemForName read the user's mapping, and targets combines it with the
 * known headers column by column. books then walks every row through those targets, cleaning ISBN,
 * year, rating and author cells and gathering note columns into one note. Rows left with no item
 * become problems beside the table's own, sorted by line.
 */
#include "core/import/CsvColumns.h"

#include "core/import/AuthorName.h"
#include "core/import/DuplicateRule.h"
#include "core/import/RatingScale.h"
#include "core/items/ItemNames.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using CsvColumns::Target;
using CsvColumns::Use;

// The plain target of a column, with asStored left false, so a column known only from this table
// or from an explicit mapping never counts as the program's own export.
Target item(int number) { return {Use::Item, number, {}}; }

// Headers other programs write, folded as DuplicateRule::folded folds them.
const QHash<QString, Target> &knownHeaders()
{
    // Built once on first use by a function-local static and shared by every later lookup.
    static const QHash<QString, Target> known = [] {
        QHash<QString, Target> table;
        // A later insert of the same key replaces an earlier one, so the order of these put calls
        // and of the item loop below decides which meaning a shared name gets.
        const auto put = [&table](std::initializer_list<const char *> names, const Target &target) {
            for (const char *name : names)
                table.insert(QString::fromUtf8(name), target);
        };
        put({"title", "book title", "name", "nazev", "nazev knihy", "titul"}, item(Item::Title));
        put({"author", "authors", "author l f", "author f l", "primary author", "author last first",
             "author first last", "autor", "autori", "creator"},
            item(Item::Author));
        put({"additional authors", "secondary author", "secondary authors", "other authors", "dalsi autori"},
            {Use::AdditionalAuthors, Item::Note, {}});
        put({"isbn", "isbn10", "isbn 10", "isbn13", "isbn 13", "isbns", "ean", "ean13"}, item(Item::Isbn));
        put({"publisher", "publication", "publishers", "nakladatel", "nakladatelstvi", "vydavatel"},
            item(Item::Publisher));
        put({"year", "year published", "publication year", "date published", "publication date", "date",
             "published", "rok", "rok vydani", "vydano"},
            item(Item::Year));
        // Note columns carry a label that is written before the cell in the note, so a cell 1954
        // here becomes the note line "Poprvé vydáno: 1954".
        put({"original publication year", "first published"}, {Use::NoteLine, Item::Note, QStringLiteral("Poprvé vydáno: ")});
        put({"number of pages", "pages", "page count", "num pages", "pocet stran", "stran", "strany"},
            item(Item::Pages));
        put({"binding", "format", "vazba"}, item(Item::Binding));
        // Star ratings are not copied as they are; RatingScale::onBaseScale converts them when the
        // rows are read.
        put({"my rating", "rating", "stars"}, {Use::RatingOutOfFive, Item::Rating, {}});
        put({"private notes", "notes", "note", "comment", "comments", "private comment", "poznamka", "poznamky"},
            {Use::NoteLine, Item::Note, {}});
        put({"my review", "review"}, {Use::NoteLine, Item::Note, QStringLiteral("Recenze: ")});
        put({"summary", "description"}, {Use::NoteLine, Item::Note, QStringLiteral("Obsah: ")});
        put({"genre", "genres", "zanr"}, item(Item::Genre));
        put({"language", "languages", "jazyk"}, item(Item::Language));
        put({"series", "series name", "edice"}, item(Item::SeriesName));
        put({"translator", "translators", "prekladatel"}, item(Item::Translator));
        put({"editor", "editors"}, item(Item::Editor));
        put({"illustrator", "illustrators"}, item(Item::Illustrator));
        put({"original title", "original name"}, item(Item::OriginalTitle));
        put({"edition"}, item(Item::EditionNumber));
        put({"place of publication", "place published", "publication place", "misto vydani"},
            item(Item::PlaceOfPublication));
        put({"call number", "other call number", "shelf mark", "signatura"}, item(Item::ShelfMark));
        put({"accession number", "barcode"}, item(Item::AccessionNumber));
        // The program's own names win over any English reading of them.
        for (int number = 0; number < Item::Count; ++number) {
            // The program's own note column is gathered like any other note column, with no label.
            // The cover image gets no entry from this loop at all.
            if (number == Item::Note)
                table.insert(DuplicateRule::folded(itemName(number)), {Use::NoteLine, Item::Note, {}, true});
            else if (number != Item::CoverImage)
                table.insert(DuplicateRule::folded(itemName(number)), {Use::Item, number, {}, true});
        }
        return table;
    }();
    return known;
}

// The first ISBN of a cell that may hold several or brackets ("[0451526538]").
QString isbnText(const QString &cell)
{
    // Matches at least ten characters that begin with a digit and end with a digit or X, with
    // hyphens allowed between. The first such run wins, so "[0451526538]" gives 0451526538, and a
    // cell without one is kept whole.
    static const QRegularExpression piece(QStringLiteral("[0-9][0-9Xx-]{8,}[0-9Xx]"));
    const QRegularExpressionMatch match = piece.match(cell);
    return match.hasMatch() ? match.captured() : cell;
}

// The year of a date however it is written ("2003", "1. 5. 2003", "2003-05-01").
QString yearText(const QString &cell)
{
    // Matches exactly four digits that touch no other digit. "1. 5. 2003" and "2003-05-01" both
    // give 2003, while "20030501" has no such run and is returned unchanged.
    static const QRegularExpression year(QStringLiteral("(?<![0-9])[0-9]{4}(?![0-9])"));
    const QRegularExpressionMatch match = year.match(cell);
    return match.hasMatch() ? match.captured() : cell;
}

// Flattens a cell to one line: line breaks become spaces, runs of whitespace collapse to one and
// the ends are trimmed.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    return line.simplified();
}

} // namespace

namespace CsvColumns {

QString headerKey(const QString &header)
{
    // Uses the same folding as the known headers' keys, so a mapping written with other case or
    // diacritics still meets them.
    return DuplicateRule::folded(header);
}

Target forHeader(const QString &header)
{
    // An unknown header yields the default Target, whose use is Ignore.
    return knownHeaders().value(headerKey(header));
}

bool itemForName(const QString &name, int *item)
{
    const QString key = headerKey(name);
    // An empty name, "-", "nic" and "ignorovat" all mean the column is left out: item -1, and
    // success.
    if (key.isEmpty() || key == u"nic" || key == u"ignorovat" || name.trimmed() == u"-") {
        *item = -1;
        return true;
    }
    bool isNumber = false;
    const int number = key.toInt(&isNumber);
    // A number counts only when Item::isValid accepts it; any other number falls through to the
    // name comparison below.
    if (isNumber && Item::isValid(number)) {
        *item = number;
        return true;
    }
    // Item names are folded too, so a name typed without diacritics or in another case still finds
    // its item.
    for (int i = 0; i < Item::Count; ++i) {
        if (headerKey(itemName(i)) == key) {
            *item = i;
            return true;
        }
    }
    return false;
}

bool parseMapping(const QString &text, QHash<QString, int> *mapping, QString *error)
{
    // Empty pieces between commas are skipped, so a trailing comma is harmless; a header that
    // contains a comma cannot be mapped this way.
    for (const QString &pair : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        // A pair with no = or with = at its very start has no header and is refused. Everything
        // after the first = is the item, so "Title=0" maps the folded header title to item 0.
        if (equals <= 0) {
            *error = QStringLiteral("Přiřazení „%1“ nemá tvar HLAVIČKA=POLOŽKA.").arg(pair);
            return false;
        }
        int item = -1;
        const QString itemText = pair.mid(equals + 1);
        if (!itemForName(itemText, &item)) {
            *error = QStringLiteral("Položka „%1“ neexistuje.").arg(itemText.trimmed());
            return false;
        }
        // A header given twice keeps its last item, and pairs read before a refused one stay in
        // the mapping.
        mapping->insert(headerKey(pair.left(equals)), item);
    }
    return true;
}

QList<Target> targets(const QStringList &header, const QHash<QString, int> &mapping)
{
    QList<Target> list;
    list.reserve(header.size());
    for (const QString &name : header) {
        const auto chosen = mapping.constFind(headerKey(name));
        // Columns the mapping does not name fall back to their header's own meaning.
        if (chosen == mapping.constEnd())
            list.append(forHeader(name));
        else if (*chosen < 0 || *chosen == Item::CoverImage)
            list.append(Target());
        else if (*chosen == Item::Note)
            list.append({Use::NoteLine, Item::Note, {}});
        else
            list.append(item(*chosen));
    }
    return list;
}

ImportedFile books(const CsvTable &table, const QList<Target> &targets)
{
    // A table as the program's own CSV export writes it (UTF-8, commas, every
    // header an item name) holds authors as the base writes them already.
    const bool ownExport = table.encoding == u"UTF-8" && table.separator == u',' && !targets.isEmpty()
                           && std::all_of(targets.begin(), targets.end(),
                                          [](const Target &target) { return target.asStored; });
    // Unknown headers and mapped columns carry asStored false, so a single one of them among the
    // targets is enough to turn authors round again.
    ImportedFile file;
    // The reader's problems are carried over, and the empty-row problems found below are added to
    // them.
    file.problems = table.problems;
    file.books.reserve(table.rows.size());
    for (const CsvTable::Row &row : table.rows) {
        ImportedBook imported;
        imported.line = row.line;
        imported.book.source = QStringLiteral("CSV");
        QStringList noteLines;
        // Cells beyond the last target, and targets beyond the end of a short row, are both passed
        // over.
        for (qsizetype column = 0; column < row.cells.size() && column < targets.size(); ++column) {
            const Target &target = targets.at(column);
            const QString cell = row.cells.at(column).trimmed();
            if (cell.isEmpty() || target.use == Use::Ignore)
                continue;
            if (target.use == Use::NoteLine) {
                // The label is joined to the cell as it is, line breaks included, whereas
                // additional authors are flattened to one line.
                noteLines.append(target.label + cell);
                continue;
            }
            if (target.use == Use::AdditionalAuthors) {
                noteLines.append(QStringLiteral("Další autoři: ") + oneLine(cell));
                continue;
            }
            // The first non-empty cell of an item wins, so a later column for the same item, such
            // as isbn13 after isbn, is dropped.
            if (!imported.book.item(target.item).isEmpty())
                continue;
            // Each item gets its own cleaning: ratings are rescaled, authors are turned to surname
            // first unless the table is the program's own export, ISBN and year are cut out of
            // longer text, and everything else is flattened to one line.
            QString text;
            if (target.use == Use::RatingOutOfFive)
                text = RatingScale::onBaseScale(cell);
            else if (target.item == Item::Author && !ownExport)
                text = AuthorName::surnameFirst(oneLine(cell));
            else if (target.item == Item::Isbn)
                text = isbnText(oneLine(cell));
            else if (target.item == Item::Year)
                text = yearText(oneLine(cell));
            else
                text = oneLine(cell);
            imported.book.setItem(target.item, text);
        }
        // All note columns end up as one note, their lines in column order, joined by line breaks.
        if (!noteLines.isEmpty())
            imported.book.setItem(Item::Note, noteLines.join(u'\n'));
        // A row whose cells were all empty or ignored is reported instead of becoming an empty
        // book.
        if (imported.book.isEmpty()) {
            file.problems.append({row.line, QStringLiteral("Řádek neobsahuje žádný údaj o knize.")});
            continue;
        }
        file.books.append(imported);
    }
    // Reader problems and empty-row problems were appended separately, so they are sorted by line
    // to read in file order.
    std::sort(file.problems.begin(), file.problems.end(),
              [](const ImportProblem &a, const ImportProblem &b) { return a.line < b.line; });
    return file;
}

} // namespace CsvColumns
