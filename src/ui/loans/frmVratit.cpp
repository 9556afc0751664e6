/*
 * Builds the return dialog for one loan index: a label with the book and its lending line, and one
 * date box set to today. On OK the date is checked first, then LoanBook::returnLoan records it. On
 * success returned() is emitted and the dialog closes; a refusal shows its error and keeps the
 * dialog open.
 */
#include "ui/loans/frmVratit.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/loans/LoanMessages.h"
#include "core/storage/AppState.h"
#include "ui/loans/LoanDateBox.h"
#include "ui/loans/LoanDialogParts.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

frmVratit::frmVratit(Shell &shell, int loan, QWidget *parent) : QDialog(parent), m_shell(shell), m_loan(loan)
{
    setObjectName(QStringLiteral("frmVratit"));
    setWindowTitle(QStringLiteral("Vrátit knihu"));
    const LoanBook &loans = shell.loans();

    auto *about = new QLabel(this);
    about->setObjectName(QStringLiteral("lblVypujcka"));
    about->setWordWrap(true);
    // A loan index outside the loans leaves the label empty.
    if (loan >= 0 && loan < loans.loans().size()) {
        const Loan &shown = loans.loans()[loan];
        about->setText(QStringLiteral("%1\n%2").arg(LoanBook::shownTitle(shown, shell.state().base),
                                                    LoanMessages::lentLine(shown)));
    }

    // The date box starts at today, so confirming without changes records a return today.
    m_returned = LoanDialogParts::dateBox(QStringLiteral("dtVraceno"), LoanClock::today(), this);

    auto *form = new QFormLayout;
    form->addRow(about);
    form->addRow(QStringLiteral("Vráceno dne:"), m_returned);

    QDialogButtonBox *buttons =
        LoanDialogParts::buttonRow(*this, QStringLiteral("Vrátit"), QStringLiteral("cmdVratit"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

frmVratit::~frmVratit() = default;

void frmVratit::accept()
{
    if (!LoanDialogParts::checkDate(m_shell, m_returned, QStringLiteral("Vrátit knihu")))
        return;
    QString error;
    // When returnLoan refuses, it fills `error` with the text shown to the user; the typed date
    // stays in the box.
    if (!m_shell.loans().returnLoan(m_loan, m_returned->date(), &error)) {
        m_shell.dialogs().message(error, QStringLiteral("Vrátit knihu"), DialogService::Icon::Error,
                                  DialogService::Buttons::Ok);
        return;
    }
    // Emitted only after the return was recorded, before the dialog closes.
    Q_EMIT returned();
    QDialog::accept();
}
