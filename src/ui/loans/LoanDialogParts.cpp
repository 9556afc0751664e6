/*
 * Helpers shared by the lend and return dialogs. dateBox makes a named LoanDateBox, and buttonRow
 * makes an Ok/Cancel box with renamed buttons, wired to the dialog's accept and reject. checkDate
 * is what their accept overrides call before they touch the loans.
 */
#include "ui/loans/LoanDialogParts.h"

#include "core/loans/LoanDate.h"
#include "ui/loans/LoanDateBox.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace LoanDialogParts {

LoanDateBox *dateBox(const QString &objectName, const QDate &date, QWidget *parent)
{
    auto *box = new LoanDateBox(date, parent);
    box->setObjectName(objectName);
    return box;
}

bool checkDate(Shell &shell, LoanDateBox *box, const QString &title)
{
    // A disabled box, such as an unticked due date, is not checked at all, so its text may stay
    // unparsable.
    if (!box->isEnabled() || box->date().isValid())
        return true;
    // LoanDate::refusal builds the message from the refused text itself.
    shell.dialogs().message(LoanDate::refusal(box->text()), title, DialogService::Icon::Error,
                            DialogService::Buttons::Ok);
    box->setFocus();
    box->selectAll();
    return false;
}

QDialogButtonBox *buttonRow(QDialog &dialog, const QString &actionText, const QString &actionName)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(actionText);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(actionName);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Storno"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdStorno"));
    // Ok runs the dialog's accept, which both dialogs override to validate and act, so a refusal
    // keeps them open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace LoanDialogParts
