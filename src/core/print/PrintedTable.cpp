/*
 * Formats the date and page-number texts the printed pages show; an invalid date gives empty text.
 */
#include "core/print/PrintedTable.h"

QString PrintedTable::dateText(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1. %2. %3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString PrintedTable::pageText(int page, int pageCount)
{
    return QStringLiteral("strana %1 z %2").arg(page).arg(pageCount);
}
