/*
 * Reorders a person's name to surname first: with a comma, the part before it is the surname;
 * without one, the last word is moved to the front, so "Jan Amos Komenský" gives "Komenský Jan
 * Amos".
 */
#include "core/import/AuthorName.h"

#include <QStringList>

namespace AuthorName {

QString surnameFirst(const QString &name)
{
    const QString text = name.simplified();
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        const QString surname = text.left(comma).trimmed();
        const QString given = text.mid(comma + 1).trimmed();
        if (given.isEmpty())
            return surname;
        // ", Božena" has no surname and returns only "Božena".
        return surname.isEmpty() ? given : surname + QLatin1Char(' ') + given;
    }
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return text;
    const QString surname = words.takeLast();
    return surname + QLatin1Char(' ') + words.join(QLatin1Char(' '));
}

} // namespace AuthorName
