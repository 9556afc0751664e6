#pragma once

#include <QString>

class LoanDateBox;
class QDate;
class QDialog;
class QDialogButtonBox;
class QWidget;
class Shell;

// What the lend and the return dialog build alike, so that both look and
// answer the same: their date boxes and their button row.
namespace LoanDialogParts {

// A date box of a loan ("d. M. yyyy", with a calendar to pick from).
LoanDateBox *dateBox(const QString &objectName, const QDate &date, QWidget *parent);

// The button row: the dialog's own action (`actionText`, object name
// `actionName`) accepts it and is the default button; "Storno" rejects it.
QDialogButtonBox *buttonRow(QDialog &dialog, const QString &actionText, const QString &actionName);

// Whether `box` holds a date; if not, says so in Czech (dialog `title`) and
// puts the focus in the box with its text selected.
bool checkDate(Shell &shell, LoanDateBox *box, const QString &title);

} // namespace LoanDialogParts
