#pragma once

#include <QString>

#include <optional>

class QDialog;

// The one way the program shows a message box, an input box, a file dialog
// or the folder dialog, so that tests can answer every one of them from a
// script instead of blocking on a real modal window.
class DialogService {
public:
    enum class Icon { None, Information, Question, Error };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    DialogService() = default;
    virtual ~DialogService() = default;
    DialogService(const DialogService &) = delete;
    DialogService &operator=(const DialogService &) = delete;

    // An empty title shows the program's name, as every untitled message does.
    Answer message(const QString &text, const QString &title = {}, Icon icon = Icon::None,
                   Buttons buttons = Buttons::Ok);
    // The typed text, or nothing when the box was cancelled.
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &proposed = {});
    // `filter` is written "description|patterns|description|patterns…" with
    // patterns separated by ';'; `start` is the folder or file the dialog
    // opens at. Empty text when cancelled.
    QString openFileName(const QString &title, const QString &filter, const QString &start = {});
    QString saveFileName(const QString &title, const QString &filter, const QString &start = {});
    // The folder dialog: the chosen folder without a final separator (except
    // a root), or nothing when cancelled. The dialog stays alive, keeping its
    // folder for the next call, until discardFolderDialog().
    std::optional<QString> chooseFolder(const QString &caption, bool allowCreate);
    virtual void discardFolderDialog() {}
    // A print preview the caller has set up and connected: the running
    // program shows it modally, a test looks into it instead.
    void printPreview(QDialog &preview);

    // "Obrázky|*.jpg;*.bmp|Vše|*.*" → "Obrázky (*.jpg *.bmp);;Vše (*.*)".
    static QString qtFilter(const QString &filter);
    static QString programName();

protected:
    virtual Answer showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;
    virtual std::optional<QString> showInput(const QString &prompt, const QString &title,
                                             const QString &proposed) = 0;
    virtual QString showOpenFile(const QString &title, const QString &filter, const QString &start) = 0;
    virtual QString showSaveFile(const QString &title, const QString &filter, const QString &start) = 0;
    virtual std::optional<QString> showFolder(const QString &caption, bool allowCreate) = 0;
    virtual void showPrintPreview(QDialog &preview) = 0;
};
