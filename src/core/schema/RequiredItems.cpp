/*
 * An empty list fails as MissingRequired, so first() is reached only on a non-empty list.
 */
#include "core/schema/RequiredItems.h"

#include "core/items/ItemNames.h"

namespace RequiredItems {

Check check(const QVector<qint32> &items)
{
    if (!items.contains(Item::Title) || !items.contains(Item::Author))
        return Check::MissingRequired;
    if (items.first() != Item::Title)
        return Check::TitleNotFirst;
    return Check::Passed;
}

} // namespace RequiredItems
