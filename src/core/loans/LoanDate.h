#pragma once

#include <QDate>
#include <QString>

// Dates of loans as people write them: "15.11.2026", "15. 11. 2026" and
// "15.11." (this year). Everything else is refused rather than guessed at,
// so a typed date never turns silently into another day.
namespace LoanDate {

// The day `text` names, or an invalid date when it is not one of the forms
// above or names no real day; `today` gives the year a short form omits.
QDate parse(const QString &text, const QDate &today);

// The refusal the dialogs show for `text`.
QString refusal(const QString &text);

} // namespace LoanDate
