/*
 * Refuses a document whose DTD declares any entity and gives the Czech sentence shown for that
 * refusal.
 */
#include "core/import/XmlSafety.h"

#include <QXmlStreamReader>

namespace XmlSafety {

bool dtdIsHarmless(const QXmlStreamReader &reader)
{
    return reader.entityDeclarations().isEmpty();
}

QString refusedDtdMessage()
{
    return QStringLiteral("Soubor deklaruje vlastní entity XML; takový soubor program z bezpečnostních důvodů nečte.");
}

} // namespace XmlSafety
