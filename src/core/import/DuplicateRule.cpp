#include "core/import/DuplicateRule.h"

#include "core/items/ItemNames.h"
#include "core/items/ItemText.h"
#include "core/lookup/Isbn.h"
#include "core/storage/Records.h"

namespace DuplicateRule {

QString folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool blankPending = false;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        if (c.isLetterOrNumber()) {
            if (blankPending && !out.isEmpty())
                out += QLatin1Char(' ');
            blankPending = false;
            out += c.toLower();
        } else {
            blankPending = true;
        }
    }
    return out;
}

QString isbnKey(const QString &isbn)
{
    const QString compact = Isbn::compact(isbn);
    if (compact.isEmpty() || !Isbn::isValid(compact))
        return compact;
    return compact.size() == 10 ? Isbn::twin(compact) : compact;
}

Identity identity(const BookRecord &book)
{
    Identity id;
    id.isbnKey = isbnKey(itemText(book, Item::Isbn).trimmed());
    const QString title = folded(itemText(book, Item::Title));
    if (!title.isEmpty()) {
        id.titleKey = title + QChar(0x1F) + folded(itemText(book, Item::Author)) + QChar(0x1F)
                      + folded(itemText(book, Item::Part));
    }
    return id;
}

} // namespace DuplicateRule

void DuplicateIndex::add(const DuplicateRule::Identity &identity, int book)
{
    if (!identity.isbnKey.isEmpty() && !m_byIsbn.contains(identity.isbnKey))
        m_byIsbn.insert(identity.isbnKey, book);
    if (!identity.titleKey.isEmpty() && !m_byTitle.contains(identity.titleKey))
        m_byTitle.insert(identity.titleKey, book);
}

int DuplicateIndex::match(const DuplicateRule::Identity &identity) const
{
    if (!identity.isbnKey.isEmpty())
        return m_byIsbn.value(identity.isbnKey, -1);
    if (!identity.titleKey.isEmpty())
        return m_byTitle.value(identity.titleKey, -1);
    return -1;
}

void DuplicateIndex::reserve(qsizetype books)
{
    m_byIsbn.reserve(books);
    m_byTitle.reserve(books);
}
