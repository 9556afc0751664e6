#pragma once

#include "ui/shell/DialogService.h"

#include <QPointer>

class QWidget;
class frmSelectFolder;

// The dialog service of the running program: Qt message boxes, input boxes
// and file dialogs, and the program's own folder dialog.
class QtDialogService final : public DialogService {
public:
    QtDialogService();
    ~QtDialogService() override;

    // Dialogs are centred over this window (the main window).
    void setParentWindow(QWidget *parent) { m_parent = parent; }
    void discardFolderDialog() override;

protected:
    Answer showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    std::optional<QString> showInput(const QString &prompt, const QString &title,
                                     const QString &proposed) override;
    QString showOpenFile(const QString &title, const QString &filter, const QString &start) override;
    QString showSaveFile(const QString &title, const QString &filter, const QString &start) override;
    std::optional<QString> showFolder(const QString &caption, bool allowCreate) override;
    void showPrintPreview(QDialog &preview) override;

private:
    QWidget *parentWindow() const;

    QPointer<QWidget> m_parent;
    // Owned here, but a child of the main window, which may go first.
    QPointer<frmSelectFolder> m_folderDialog;
};
