/*
 * Converts notes between the box's line feeds and the record's CR LF, and measures box text by the
 * length it will take once stored.
 */
#include "core/storage/NoteText.h"

#include <QtGlobal>

namespace NoteText {

QString noteForBox(const QString &recordText)
{
    QString text = recordText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString noteForRecord(const QString &boxText)
{
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Going to LF first keeps an existing CR LF from turning into CR CR LF.
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

int recordLength(QStringView boxText)
{
    return int(boxText.size() + boxText.count(u'\n'));
}

int insertionExcess(QStringView boxText, int position, int added, int limit)
{
    int excess = recordLength(boxText) - limit;
    if (excess <= 0 || added <= 0)
        return 0;
    const int begin = qBound(0, position, int(boxText.size()));
    const int end = qBound(begin, position + added, int(boxText.size()));
    int cut = end;
    // Walks back from the insertion's end, with a line feed costing 2. Example: limit 10, box
    // length 11 with one '\n' (record length 12), "ab\n" inserted at the end: cutting the '\n'
    // clears the excess of 2, so 1 is returned.
    while (cut > begin && excess > 0) {
        --cut;
        excess -= boxText.at(cut) == u'\n' ? 2 : 1;
    }
    // A kept high surrogate would stand without its partner.
    if (cut > begin && boxText.at(cut - 1).isHighSurrogate())
        --cut;
    return end - cut;
}

} // namespace NoteText
