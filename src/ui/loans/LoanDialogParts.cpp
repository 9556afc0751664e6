#include "ui/loans/LoanDialogParts.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace LoanDialogParts {

QDateEdit *dateBox(const QString &objectName, const QDate &date, QWidget *parent)
{
    auto *box = new QDateEdit(date, parent);
    box->setObjectName(objectName);
    box->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    box->setCalendarPopup(true);
    return box;
}

QDialogButtonBox *buttonRow(QDialog &dialog, const QString &actionText, const QString &actionName)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(actionText);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(actionName);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Storno"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdStorno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace LoanDialogParts
