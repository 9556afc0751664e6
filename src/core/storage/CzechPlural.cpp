/*
 * Chooses among a word's three Czech forms by the size of a count and can put the count in front
 * of the word; fixed Forms constants hold the words the program shows most often.
 */
#include "core/storage/CzechPlural.h"

namespace CzechPlural {

const QString &pick(qint64 count, const Forms &forms)
{
    // Only the size matters: -3 takes the few form, like 3.
    const qint64 size = count < 0 ? -count : count;
    if (size == 1)
        return forms.one;
    if (size >= 2 && size <= 4)
        return forms.few;
    // 0 and everything from 5 up, including 21 and 22, take the many form.
    return forms.many;
}

QString counted(qint64 count, const Forms &forms)
{
    // The count is printed with its sign, while the word follows its size.
    return QString::number(count) + u' ' + pick(count, forms);
}

const Forms Item{QStringLiteral("položka"), QStringLiteral("položky"), QStringLiteral("položek")};
const Forms Hidden{QStringLiteral("schována"), QStringLiteral("schovány"), QStringLiteral("schováno")};
const Forms Book{QStringLiteral("kniha"), QStringLiteral("knihy"), QStringLiteral("knih")};
const Forms Author{QStringLiteral("autor"), QStringLiteral("autoři"), QStringLiteral("autorů")};
const Forms Row{QStringLiteral("řádek"), QStringLiteral("řádky"), QStringLiteral("řádků")};
const Forms Column{QStringLiteral("sloupec"), QStringLiteral("sloupce"), QStringLiteral("sloupců")};
const Forms Character{QStringLiteral("znak"), QStringLiteral("znaky"), QStringLiteral("znaků")};
const Forms Byte{QStringLiteral("bajt"), QStringLiteral("bajty"), QStringLiteral("bajtů")};
const Forms Title{QStringLiteral("titul"), QStringLiteral("tituly"), QStringLiteral("titulů")};

} // namespace CzechPlural
