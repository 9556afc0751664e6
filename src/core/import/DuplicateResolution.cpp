/*
 * Resolves a group of duplicate books in place. keepOnly marks every other valid index of the
 * group deleted. joinAsCopies first sums the copy counts of the group's live books, writes that
 * total into the kept book's copies text and then deletes the rest. Counts are read and rewritten
 * through one leading-number pattern, so the number changes while the words after it stay.
 */
#include "core/import/DuplicateResolution.h"

#include "core/items/ItemNames.h"
#include "core/storage/BookTexts.h"

#include <QRegularExpression>

namespace {

// At most nine digits after optional blanks, so toInt always fits in an int.
const QRegularExpression &leadingCount()
{
    static const QRegularExpression count(QStringLiteral("^\\s*(\\d{1,9})"));
    return count;
}

} // namespace

namespace DuplicateResolution {

int copiesOf(const BookRecord &book)
{
    const QRegularExpressionMatch match = leadingCount().match(BookTexts::text(book, Item::Copies));
    // A text without a leading number, or with 0, still counts as one copy: "" gives 1 and "3 ks"
    // gives 3.
    const int count = match.hasMatch() ? match.captured(1).toInt() : 0;
    return count > 0 ? count : 1;
}

QString copiesText(const QString &old, int count)
{
    const QRegularExpressionMatch match = leadingCount().match(old);
    // Only the digits' span is swapped: "  2 ks" with a count of 5 becomes "  5 ks".
    if (match.hasMatch())
        return old.left(match.capturedStart(1)) + QString::number(count) + old.mid(match.capturedEnd(1));
    const QString rest = old.trimmed();
    return rest.isEmpty() ? QString::number(count) : QString::number(count) + u' ' + rest;
}

void keepOnly(RecordArray<BookRecord> &books, const QVector<int> &group, int kept)
{
    for (int book : group) {
        if (book != kept && books.isValidIndex(book))
            markDeleted(books[book]);
    }
}

void joinAsCopies(RecordArray<BookRecord> &books, const QVector<int> &group, int kept)
{
    if (!books.isValidIndex(kept))
        return;
    // Summed in 64 bits, since many nine-digit counts can pass the int range. The kept book adds
    // its own copies when it is in the group and live.
    qint64 total = 0;
    for (int book : group) {
        if (books.isValidIndex(book) && !isDeleted(books[book]))
            total += copiesOf(books[book]);
    }
    // Nine digits is more copies than any shelf holds; the count stops there.
    const int count = int(std::min<qint64>(total, 999'999'999));
    BookRecord &keeper = books[kept];
    BookTexts::store(keeper, Item::Copies, copiesText(BookTexts::text(keeper, Item::Copies), count));
    // Deleting must come after the sum, which skips deleted books.
    keepOnly(books, group, kept);
}

} // namespace DuplicateResolution
