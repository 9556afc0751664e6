#pragma once

#include <QString>

class QDate;
class QDateEdit;
class QDialog;
class QDialogButtonBox;
class QWidget;

// What the lend and the return dialog build alike, so that both look and
// answer the same: their date boxes and their button row.
namespace LoanDialogParts {

// A date box of a loan ("d. M. yyyy", with a calendar to pick from).
QDateEdit *dateBox(const QString &objectName, const QDate &date, QWidget *parent);

// The button row: the dialog's own action (`actionText`, object name
// `actionName`) accepts it and is the default button; "Storno" rejects it.
QDialogButtonBox *buttonRow(QDialog &dialog, const QString &actionText, const QString &actionName);

} // namespace LoanDialogParts
