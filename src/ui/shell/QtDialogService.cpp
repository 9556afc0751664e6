/*
 * Implements the dialog service with real modal Qt dialogs, each parented to the topmost modal
 * window or else to the main window. Message boxes put Czech captions on fixed button sets and map
 * the pressed button back to an Answer. Input boxes return nothing on cancel. File dialogs take
 * the program's filter through qtFilter. The folder dialog is made once, then reused until
 * discardFolderDialog() deletes it or its parent does.
 */
#include "ui/shell/QtDialogService.h"

#include "ui/shell/frmSelectFolder.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Texts keep the CR LF line ends they are written with; a label wants LF.
QString shownText(const QString &text)
{
    QString shown = text;
    // CR LF is replaced first, so one line break stays one. "a\r\nb" becomes "a\nb", where
    // replacing lone CRs first would give "a\n\nb". Any CR left afterwards then becomes LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace

QtDialogService::QtDialogService() = default;

QtDialogService::~QtDialogService()
{
    discardFolderDialog();
}

QWidget *QtDialogService::parentWindow() const
{
    // A dialog opened from inside a modal dialog is parented to that dialog, so it stacks above
    // it.
    if (QWidget *active = QApplication::activeModalWidget())
        return active;
    return m_parent;
}

DialogService::Answer QtDialogService::showMessage(const QString &text, const QString &title, Icon icon,
                                                   Buttons buttons)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(title);
    // With plain text, characters in the message are never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(shownText(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        const char16_t *caption;
        Answer answer;
    };
    QList<Choice> choices;
    switch (buttons) {
    case Buttons::Ok: choices = {{QMessageBox::Ok, u"OK", Answer::Ok}}; break;
    case Buttons::OkCancel:
        choices = {{QMessageBox::Ok, u"OK", Answer::Ok}, {QMessageBox::Cancel, u"Zrušit", Answer::Cancel}};
        break;
    case Buttons::YesNo:
        choices = {{QMessageBox::Yes, u"&Ano", Answer::Yes}, {QMessageBox::No, u"&Ne", Answer::No}};
        break;
    case Buttons::YesNoCancel:
        choices = {{QMessageBox::Yes, u"&Ano", Answer::Yes},
                   {QMessageBox::No, u"&Ne", Answer::No},
                   {QMessageBox::Cancel, u"Storno", Answer::Cancel}};
        break;
    case Buttons::RetryCancel:
        choices = {{QMessageBox::Retry, u"&Opakovat", Answer::Retry},
                   {QMessageBox::Cancel, u"Zrušit", Answer::Cancel}};
        break;
    }
    // A standard button keeps its role, so exec() returns that button's value; only its caption is
    // replaced.
    for (const Choice &choice : choices)
        box.addButton(choice.button)->setText(QString::fromUtf16(choice.caption));
    // The first choice (OK, Yes or Retry) becomes the default that Enter presses.
    box.setDefaultButton(choices.first().button);
    const int pressed = box.exec();
    for (const Choice &choice : choices) {
        if (pressed == choice.button)
            return choice.answer;
    }
    // Closed without a button: the last choice is the one that changes nothing.
    return choices.last().answer;
}

std::optional<QString> QtDialogService::showInput(const QString &prompt, const QString &title,
                                                  const QString &proposed)
{
    QInputDialog box(parentWindow());
    box.setWindowTitle(title);
    box.setLabelText(shownText(prompt));
    box.setTextValue(proposed);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Zrušit"));
    // A rejected or closed box gives nullopt, which a caller can tell apart from an accepted empty
    // text.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString QtDialogService::showOpenFile(const QString &title, const QString &filter, const QString &start)
{
    // Gives an empty string when the user cancels.
    return QFileDialog::getOpenFileName(parentWindow(), title, start, qtFilter(filter));
}

QString QtDialogService::showSaveFile(const QString &title, const QString &filter, const QString &start)
{
    return QFileDialog::getSaveFileName(parentWindow(), title, start, qtFilter(filter));
}

std::optional<QString> QtDialogService::showFolder(const QString &caption, bool allowCreate)
{
    // The dialog is made on first use and kept. The QPointer becomes null if the dialog's parent
    // deleted it, and then a new one is made here.
    if (!m_folderDialog)
        m_folderDialog = new frmSelectFolder(*this, parentWindow());
    m_folderDialog->setWindowTitle(caption.isEmpty() ? QStringLiteral("Prosím vyberte složku") : caption);
    m_folderDialog->setCreateEnabled(allowCreate);
    m_folderDialog->exec();
    // An intNavrat() of -1 counts as a cancel; any other value returns the folder the dialog
    // currently shows.
    if (m_folderDialog->intNavrat() == -1)
        return std::nullopt;
    return m_folderDialog->currentFolder();
}

void QtDialogService::discardFolderDialog()
{
    // Deleting a null pointer does nothing, so a second call, or a call after the parent has
    // already deleted the dialog, only clears the pointer.
    delete m_folderDialog.data();
    m_folderDialog = nullptr;
}

void QtDialogService::showPrintPreview(QDialog &preview)
{
    // Modal: returns once the user closes the preview.
    preview.exec();
}
