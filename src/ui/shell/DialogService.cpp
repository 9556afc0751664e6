/*
 * The public calls fill in defaults and pass each dialog to a protected virtual, which a subclass
 * answers with a real window or a scripted test reply. message and input replace an empty title
 * with the program's name. The file, folder and preview calls pass through unchanged. qtFilter
 * turns the pipe-separated filter form into Qt's form joined by ';;'.
 */
#include "ui/shell/DialogService.h"

#include <QStringList>

DialogService::Answer DialogService::message(const QString &text, const QString &title, Icon icon,
                                             Buttons buttons)
{
    return showMessage(text, title.isEmpty() ? programName() : title, icon, buttons);
}

std::optional<QString> DialogService::input(const QString &prompt, const QString &title,
                                            const QString &proposed)
{
    return showInput(prompt, title.isEmpty() ? programName() : title, proposed);
}

QString DialogService::openFileName(const QString &title, const QString &filter, const QString &start)
{
    return showOpenFile(title, filter, start);
}

QString DialogService::saveFileName(const QString &title, const QString &filter, const QString &start)
{
    return showSaveFile(title, filter, start);
}

std::optional<QString> DialogService::chooseFolder(const QString &caption, bool allowCreate)
{
    return showFolder(caption, allowCreate);
}

QString DialogService::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are read in pairs: "A|*.a;;*.b|Vše" gives "A (*.a *.b)" with the empty pattern
    // skipped, and the odd last part "Vše" is then added on its own.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        filters.append(parts.last().trimmed());
    return filters.join(QStringLiteral(";;"));
}

QString DialogService::programName()
{
    return QStringLiteral("Svazkovna");
}

void DialogService::printPreview(QDialog &preview)
{
    showPrintPreview(preview);
}
