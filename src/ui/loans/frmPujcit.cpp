/*
 * Builds the lend dialog for one book index. On OK it turns the fields into a LoanBook::Lending
 * and passes it to LoanBook::lend together with the base. The due date is optional: its box is
 * enabled only while the check box is ticked, and a disabled box is neither checked nor read. On
 * success lent() is emitted before the dialog closes; any refusal leaves the dialog open with its
 * fields as typed.
 */
#include "ui/loans/frmPujcit.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanClock.h"
#include "core/storage/AppState.h"
#include "core/storage/FixedText.h"
#include "ui/loans/LoanDateBox.h"
#include "ui/loans/LoanDialogParts.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// A loan of a month unless agreed otherwise: what the due box offers once ticked.
constexpr int UsualLoanDays = 30;

} // namespace

frmPujcit::frmPujcit(Shell &shell, int book, QWidget *parent) : QDialog(parent), m_shell(shell), m_book(book)
{
    setObjectName(QStringLiteral("frmPujcit"));
    setWindowTitle(QStringLiteral("Půjčit knihu"));
    const BaseState &base = shell.state().base;
    const QDate today = LoanClock::today();

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("lblKniha"));
    // A book index outside the base leaves the book label empty instead of reading a record that
    // is not there.
    if (base.books.isValidIndex(book))
        title->setText(QStringLiteral("%1 (%2)").arg(CleanFixed(base.books[book].title),
                                                      CleanFixed(base.books[book].author)));
    title->setWordWrap(true);

    m_borrower = new QComboBox(this);
    m_borrower->setObjectName(QStringLiteral("cmbKomu"));
    m_borrower->setEditable(true);
    // NoInsert lets a new name be typed without adding it to the list, and clearing the edit text
    // means no remembered borrower is preselected.
    m_borrower->setInsertPolicy(QComboBox::NoInsert);
    m_borrower->addItems(shell.loans().borrowers());
    m_borrower->setEditText(QString());
    m_borrower->setMinimumWidth(240);

    m_lent = LoanDialogParts::dateBox(QStringLiteral("dtPujceno"), today, this);
    m_hasDue = new QCheckBox(QStringLiteral("&Vrátit do:"), this);
    m_hasDue->setObjectName(QStringLiteral("chkTermin"));
    // The due box starts at today plus 30 days (e.g. lent on 1. 3., due 31. 3.) but stays disabled
    // until ticked.
    m_due = LoanDialogParts::dateBox(QStringLiteral("dtTermin"), today.addDays(UsualLoanDays), this);
    m_due->setEnabled(false);
    // Unticking disables the box again, which makes checkDate skip it and leaves lending.due
    // unset.
    connect(m_hasDue, &QCheckBox::toggled, m_due, &QWidget::setEnabled);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("txtPoznamka"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Kniha:"), title);
    form->addRow(QStringLiteral("Komu:"), m_borrower);
    form->addRow(QStringLiteral("Půjčeno dne:"), m_lent);
    form->addRow(m_hasDue, m_due);
    form->addRow(QStringLiteral("Poznámka:"), m_note);

    QDialogButtonBox *buttons =
        LoanDialogParts::buttonRow(*this, QStringLiteral("Půjčit"), QStringLiteral("cmdPujcit"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_borrower->setFocus();
}

frmPujcit::~frmPujcit() = default;

void frmPujcit::accept()
{
    // A date that is not one is refused before anything is lent.
    const QString title = QStringLiteral("Půjčit knihu");
    // The lent date is checked first, so when both dates are bad the focus ends up in the lent
    // box.
    if (!LoanDialogParts::checkDate(m_shell, m_lent, title) || !LoanDialogParts::checkDate(m_shell, m_due, title))
        return;
    LoanBook::Lending lending;
    // The current text of an editable combo is what was typed, so a new name is taken as it
    // stands.
    lending.borrower = m_borrower->currentText();
    lending.lent = m_lent->date();
    if (m_hasDue->isChecked())
        lending.due = m_due->date();
    lending.note = m_note->text();
    QString error;
    if (!m_shell.loans().lend(m_shell.state().base, m_book, lending, &error)) {
        // Nothing typed is lost: the dialog stays as it was.
        m_shell.dialogs().message(error, QStringLiteral("Půjčit knihu"), DialogService::Icon::Error,
                                  DialogService::Buttons::Ok);
        return;
    }
    // Emitted only after lend succeeded, so whoever listens sees the loans already changed.
    Q_EMIT lent();
    QDialog::accept();
}
