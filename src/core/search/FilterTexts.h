#pragma once

#include "core/storage/CzechPlural.h"
#include "core/storage/Numbers.h"

#include <QString>

// The filter centre's own texts, shared by its window and the core.
namespace FilterTexts {

inline const QString WindowTitle = QStringLiteral("Filtrovací centrum");
// Title "Chyba", information icon: filling from an empty book list.
inline const QString NothingToAdd = QStringLiteral("Do filtru není co přidat");
inline const QString NothingToAddTitle = QStringLiteral("Chyba");
// Title "Chyba", no icon: the export button on an empty table.
inline const QString NothingToExport = QStringLiteral("Není co exportovat...");
inline const QString FillingCaption = QStringLiteral("Aktualizuji seznam...");

// Status panel 1 after a fill: "Celkem 12 položek", "Celkem 3 položky".
inline QString totalText(int rows)
{
    return QStringLiteral("Celkem ") + NumberText(rows) + u' ' + CzechPlural::pick(rows, CzechPlural::Item);
}

// Status panel 2: "3 položky schovány", "5 položek schováno".
inline QString hiddenText(int hidden)
{
    return NumberText(hidden) + u' ' + CzechPlural::pick(hidden, CzechPlural::Item) + u' '
        + CzechPlural::pick(hidden, CzechPlural::Hidden);
}

} // namespace FilterTexts
