/*
 * Splits a command's arguments into positional values, known flags and options that take the next
 * argument as their value. The constructor does all the parsing and stops at the first error,
 * which isValid and error then report; the getters read the stored results.
 */
#include "cli/CommandLine.h"

#include "core/items/ItemNames.h"

#include <QHash>

CommandLine::CommandLine(const QStringList &args, const QStringList &valueOptions, const QStringList &flags)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Anything that does not start with two dashes is positional, including "-h" and a lone
        // "-".
        if (!arg.startsWith(QStringLiteral("--"))) {
            m_positional << arg;
            continue;
        }
        const QString option = arg.mid(2);
        if (flags.contains(option)) {
            m_set << option;
        } else if (valueOptions.contains(option)) {
            // A value option as the last argument ends parsing with an error, and any later checks
            // on the command see isValid false.
            if (i + 1 >= args.size()) {
                m_error = QStringLiteral("Volba --%1 potřebuje hodnotu.").arg(option);
                return;
            }
            m_set << option;
            // The next argument is taken as the value even if it starts with "--". A repeated
            // option keeps its last value.
            m_values.insert(option, args.at(++i));
        } else {
            m_error = QStringLiteral("Neznámá volba --%1.").arg(option);
            return;
        }
    }
}

bool CommandLine::isSet(const QString &option) const
{
    return m_set.contains(option);
}

QString CommandLine::value(const QString &option, const QString &fallback) const
{
    return m_values.value(option, fallback);
}

qint64 CommandLine::number(const QString &option, qint64 fallback, bool *ok) const
{
    *ok = true;
    if (!m_values.contains(option))
        return fallback;
    // A value that is not a number returns 0 with ok false. "-3" parses, but is returned with ok
    // false.
    const qint64 n = m_values.value(option).toLongLong(ok);
    if (n < 0)
        *ok = false;
    return n;
}

QList<int> CommandLine::itemList(const QString &option, bool *ok) const
{
    *ok = true;
    QList<int> items;
    // An absent option gives an empty list with ok true. Empty parts are dropped, so "3,,5" gives
    // 3 and 5, while any bad part empties the whole list.
    const QStringList parts = m_values.value(option).split(u',', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool numberOk = false;
        const int item = part.trimmed().toInt(&numberOk);
        if (!numberOk || !Item::isValid(item)) {
            *ok = false;
            return {};
        }
        items << item;
    }
    return items;
}
