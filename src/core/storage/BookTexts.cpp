/*
 * Keeps each book text in two places: the fixed code page field the older program reads and, when
 * that field loses characters or length, an exact Unicode copy in the record's exact set. store()
 * writes both. text() and hasExactText() use the exact copy only while storedForm() of it still
 * equals what the field gives back, and dropStale() removes copies that fail that test.
 * olderProgramLoss() tells the user beforehand what the field will lose, and fieldWidth() learns
 * every field's width once from a blank record.
 */
#include "core/storage/BookTexts.h"

#include "core/items/ItemNames.h"
#include "core/storage/Cp1250.h"

#include <limits>
#include <vector>

namespace BookTexts {

namespace {

// The most bytes the book file can hold for the copies (a 16-bit length).
constexpr qsizetype MaxCopiesBytes = std::numeric_limits<quint16>::max();

// Cuts only spaces, so a trailing tab or newline stays part of the text.
QString withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return text.left(end).toString();
}

// The bytes of the item's fixed field; 0 for the copies and the numbers.
std::size_t fieldWidth(int item)
{
    // Built once, on the first call, by asking fixedItemField for each item of a default record;
    // an item without a fixed field keeps the 0 the list starts with, and an invalid item also
    // gives 0.
    static const std::vector<std::size_t> widths = [] {
        std::vector<std::size_t> list(Item::Count, 0);
        BookRecord probe;
        for (int i = 0; i < Item::Count; ++i)
            fixedItemField(probe, i, &list[std::size_t(i)]);
        return list;
    }();
    return Item::isValid(item) ? widths[std::size_t(item)] : 0;
}

// The field's own text, as CleanFixed reads it.
QString fieldText(const BookRecord &book, int item)
{
    // The copies live in a byte array rather than a fixed field, so they are cleaned as bytes and
    // then decoded.
    if (item == Item::Copies)
        return Cp1250::decode(CleanFixedBytes(book.copies));
    return CleanFixed(textItemBytes(book, item));
}

} // namespace

int maxLength(int item)
{
    return item == Item::Copies ? int(MaxCopiesBytes) : MaxLength;
}

bool isTextItem(int item)
{
    switch (item) {
    case Item::Rating:
    case Item::Part:
    case Item::CoverImage:
    case Item::Pages:
        return false;
    default:
        return Item::isValid(item);
    }
}

bool keepsExactText(int item)
{
    switch (item) {
    case Item::Year:
    case Item::Isbn:
    case Item::ShelfMark:
    case Item::AccessionNumber:
        return false;
    default:
        return isTextItem(item);
    }
}

QString olderProgramLoss(int item, QStringView text)
{
    if (!isTextItem(item))
        return {};
    // Composed first, so a letter typed as base letter plus combining mark is judged as the single
    // letter the code page may hold.
    const QString composed = withoutTrailingBlanks(text).normalized(QString::NormalizationForm_C);
    QString unseen;
    for (const QChar ch : composed) {
        // A '?' the user typed encodes to itself and is no loss; each lost character is listed
        // once.
        if (ch != u'?' && Cp1250::fromUnicode(ch) == '?' && !unseen.contains(ch))
            unseen += ch;
    }
    QStringList parts;
    if (!unseen.isEmpty()) {
        QStringList listed;
        // At most 20 are listed, unprintable ones as U+ and four hex digits, and an ellipsis marks
        // that there are more.
        for (const QChar ch : std::as_const(unseen).left(20))
            listed.append(ch.isPrint() ? QString(ch) : QStringLiteral("U+%1").arg(uint(ch.unicode()), 4, 16, QChar(u'0')));
        parts.append(QStringLiteral("starší program neuvidí znaky %1%2")
                         .arg(listed.join(QStringLiteral(", ")), unseen.size() > 20 ? QStringLiteral(" …") : QString()));
    }
    const std::size_t width = fieldWidth(item);
    // Encoding gives one byte per character, so the byte count is the length the older program
    // sees; the copies have width 0 and never get this warning. Example: a 60-character title in a
    // 50-byte field adds the cut message.
    if (width > 0 && std::size_t(Cp1250::encode(composed).size()) > width)
        parts.append(QStringLiteral("starší program uvidí jen prvních %1 znaků").arg(width));
    return parts.join(QStringLiteral("; "));
}

QString storedForm(int item, QStringView text)
{
    if (item == Item::Copies)
        return Cp1250::decode(CleanFixedBytes(Cp1250::encode(text).left(MaxCopiesBytes)));
    const std::size_t width = fieldWidth(item);
    if (width == 0)
        return {};
    // A scratch field goes through SetFixed and CleanFixed, the same path a stored text takes, so
    // the result equals fieldText after store().
    std::vector<char> field(width);
    SetFixed(field.data(), width, text);
    return CleanFixed(QByteArrayView(field.data(), qsizetype(width)));
}

QString text(const BookRecord &book, int item)
{
    if (!book.exact.isEmpty() && book.exact.has(item)) {
        const QString exact = book.exact.text(item);
        // The exact text wins only while the field still holds its stored form; once the field is
        // changed elsewhere, the field's own text is shown.
        if (storedForm(item, exact) == fieldText(book, item))
            return exact;
    }
    return fieldText(book, item);
}

bool hasExactText(const BookRecord &book, int item)
{
    return book.exact.has(item) && storedForm(item, book.exact.text(item)) == fieldText(book, item);
}

void store(BookRecord &book, int item, QStringView text)
{
    if (!isTextItem(item))
        return;
    // The copies keep their text as typed, blanks and all; a fixed field
    // pads with blanks anyway.
    const QString kept = item == Item::Copies ? text.left(maxLength(item)).toString()
                                              : withoutTrailingBlanks(text.left(maxLength(item)));
    // Codes and numbers keep only their field, and any old exact copy is removed so it cannot
    // outrank the new field.
    if (!keepsExactText(item)) {
        std::size_t width = 0;
        if (char *field = fixedItemField(book, item, &width))
            SetFixed(field, width, kept);
        book.exact.remove(item);
        return;
    }
    if (item == Item::Copies) {
        book.copies = Cp1250::encode(kept).left(MaxCopiesBytes);
    } else {
        std::size_t width = 0;
        if (char *field = fixedItemField(book, item, &width))
            SetFixed(field, width, kept);
    }
    // A text the field gives back whole (a decomposed letter composed
    // counts as whole) needs no exact copy.
    if (fieldText(book, item) == withoutTrailingBlanks(kept).normalized(QString::NormalizationForm_C))
        book.exact.remove(item);
    else
        book.exact.set(item, kept);
}

void dropStale(BookRecord &book)
{
    if (book.exact.isEmpty())
        return;
    // The item list is taken before the loop because the loop removes entries from the same set.
    const QList<int> items = book.exact.items();
    for (int item : items) {
        if (!keepsExactText(item) || storedForm(item, book.exact.text(item)) != fieldText(book, item))
            book.exact.remove(item);
    }
}

} // namespace BookTexts
