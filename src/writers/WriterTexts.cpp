/*
 * Converts note line ends between the record (CR LF) and the box (LF), and cuts a picked photo's
 * name to what the record holds.
 */
#include "writers/WriterTexts.h"

#include "storage/Cp1250.h"

#include <QFileInfo>

namespace WriterTexts {

QString noteForBox(const QString &recordText)
{
    QString text = recordText;
    // CR LF is replaced first, so it becomes one line feed, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString noteForRecord(const QString &boxText)
{
    QString text = boxText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

QString photoName(const QString &sourcePath)
{
    return Cp1250::decode(Cp1250::encode(QFileInfo(sourcePath).fileName().left(256)));
}

} // namespace WriterTexts
