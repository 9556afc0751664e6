#include "core/loans/LoanDate.h"

#include <QRegularExpression>

QDate LoanDate::parse(const QString &text, const QDate &today)
{
    // Day and month each end with a dot; the year is optional but, when
    // written, has all four digits (a two-digit year is ambiguous).
    static const QRegularExpression form(
        QStringLiteral(R"(^\s*(\d{1,2})\.\s*(\d{1,2})\.\s*(\d{4})?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const int day = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int year = match.hasCaptured(3) ? match.captured(3).toInt() : today.year();
    return QDate(year, month, day); // invalid for days such as 31. 2.
}

QString LoanDate::refusal(const QString &text)
{
    return QStringLiteral("Datum „%1“ nelze přečíst. Zapište ho jako 15.11.2026, 15. 11. 2026 "
                          "nebo 15.11. (letošní rok).")
        .arg(text.trimmed());
}
