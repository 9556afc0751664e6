/*
 * Holds the display names of the book items, one for each item number, and looks up a single name
 * by number.
 */
#include "core/items/ItemNames.h"

const QStringList &ItemNames()
{
    // Split at the apostrophe, the text yields 26 names in Item order, matching Item::Count.
    static const QStringList names = QStringLiteral(
        "Jméno knihy'Jméno autora'Vydavatelství'Žánr'Jazyk'Rok vydání'Hodnocení'ISBN'"
        "Číslo dílu'Edice'Překladatel'Číslo vydání'Poznámka'Obal knihy'Počet stran'"
        "Původní jméno knihy'Jméno editora'Název řady'Autor obálky'Autor ilustrací'"
        "Původní vydavatel'Místo vydání'Signatura'Přírůstkové číslo'Druh vazby'Počet výtisků")
                                         .split(u'\'');
    return names;
}

QString itemName(int item)
{
    // isValid keeps at() inside the list.
    return Item::isValid(item) ? ItemNames().at(item) : QString();
}
