/*
 * Ties entries of side files to books. ofBook captures the seven key items as cleaned text, and
 * identifies checks them against a live record. RecordKeyMatcher::find tries the key's stored
 * position first, then a hash of all items joined, and for two-item keys a scan of every record. A
 * match must be unique, otherwise the result is -1. The hash is built once, at the first full-key
 * search, from the records as they are then.
 */
#include "core/storage/RecordKey.h"

#include "core/items/ItemNames.h"
#include "core/storage/PartNumber.h"

namespace {

QString keyItemText(const BookRecord &book, int item)
{
    if (item == Item::Part)
        return CleanFixed(book.part);
    return CleanFixed(textItemBytes(book, item));
}

QString joined(const QStringList &items)
{
    // Joining with a separator makes one hash key stand for all seven items in order.
    return items.join(QChar(0x1F));
}

} // namespace

const QVector<int> &RecordKey::keyItems()
{
    static const QVector<int> items{Item::Title, Item::Author,          Item::Part, Item::ShelfMark,
                                    Item::AccessionNumber, Item::Isbn, Item::Year};
    return items;
}

RecordKey RecordKey::ofBook(const BookRecord &book, int position)
{
    RecordKey key;
    key.position = position;
    for (int item : keyItems())
        key.items.append(keyItemText(book, item));
    return key;
}

QString RecordKey::description() const
{
    QStringList parts;
    const auto add = [&parts](const QString &label, const QString &value) {
        if (!value.trimmed().isEmpty())
            parts.append(label.isEmpty() ? value.trimmed() : label + u' ' + value.trimmed());
    };
    add({}, title());
    FixedText<4> partField;
    // value(2) gives an empty string for a two-item key. The part text goes back into a four-byte
    // field so DecodePart can read it as it reads a record.
    SetFixed(partField, items.value(2));
    const PartNumber part = DecodePart(partField);
    // A volume of 0 leaves the part out. A count of 0 drops the total: volume 2, count 3 gives
    // "díl 2 z 3", while volume 2, count 0 gives "díl 2".
    if (part.volume > 0)
        parts.append(part.count > 0 ? QStringLiteral("díl %1 z %2").arg(part.volume).arg(part.count)
                                    : QStringLiteral("díl %1").arg(part.volume));
    add(QStringLiteral("signatura"), items.value(3));
    add(QStringLiteral("přírůstkové číslo"), items.value(4));
    add(QStringLiteral("ISBN"), items.value(5));
    // The year is shown without a label.
    add({}, items.value(6));
    return parts.join(QStringLiteral(", "));
}

bool RecordKey::identifies(const BookRecord &book) const
{
    // Deleted records never match, and neither does a key without items.
    if (isDeleted(book) || items.isEmpty())
        return false;
    const QVector<int> &all = keyItems();
    // Only as many items as the key holds are compared, so a two-item key checks the title and the
    // author only.
    for (qsizetype i = 0; i < items.size() && i < all.size(); ++i) {
        if (keyItemText(book, all[i]) != items[i])
            return false;
    }
    return true;
}

int RecordKeyMatcher::find(const RecordKey &key)
{
    // A book still at its old position is taken without any search.
    if (m_books.isValidIndex(key.position) && key.identifies(m_books[key.position]))
        return key.position;
    if (key.items.isEmpty())
        return -1;
    int found = -1;
    // Only a full key can use the hash, since entries are built from all seven items. Two books
    // with equal items, such as identical copies, give two candidates and so -1.
    if (key.items.size() == RecordKey::keyItems().size()) {
        buildIndex();
        const QList<int> candidates = m_byItems.values(joined(key.items));
        return candidates.size() == 1 ? candidates.first() : -1;
    }
    // A key of the first format knows the title and the author only.
    for (int index = 0; index < m_books.count(); ++index) {
        if (!key.identifies(m_books[index]))
            continue;
        // A second match makes the key ambiguous.
        if (found >= 0)
            return -1;
        found = index;
    }
    return found;
}

void RecordKeyMatcher::buildIndex()
{
    if (m_indexBuilt)
        return;
    // Records added or changed later are not seen by later searches.
    m_indexBuilt = true;
    m_byItems.reserve(m_books.count());
    for (int index = 0; index < m_books.count(); ++index) {
        // Deleted records are left out, as identifies rejects them.
        if (!isDeleted(m_books[index]))
            m_byItems.insert(joined(RecordKey::ofBook(m_books[index], index).items), index);
    }
}
