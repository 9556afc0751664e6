#pragma once

#include "ui/shell/DialogService.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class QDialog;

// The dialog service of the tests: records every dialog the program shows
// and answers it from a queue. A dialog that finds no answer of its kind is
// a test failure; it is reported at once and never waits for a user.
class ScriptedDialogService final : public DialogService {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder, PrintPreview };

    // One dialog as the program showed it.
    struct Shown {
        Kind kind = Kind::Message;
        QString text; // message text or input prompt
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString proposed; // input box
        QString filter;   // file dialogs, as the program wrote it
        QString start;    // file dialogs
        bool allowCreate = false; // folder dialog
    };

    // Called with a description of an unanswered dialog; the default aborts
    // the test run with that description.
    using FailureHandler = std::function<void(const QString &what)>;

    ScriptedDialogService();
    ~ScriptedDialogService() override;

    // Queue the answer to the next dialog; `before` runs just before the
    // answer is given (a test lifts a write protection there, say).
    void answerMessage(Answer answer, std::function<void()> before = {});
    void answerInput(std::optional<QString> text);
    void answerFile(const QString &path);
    void answerFolder(std::optional<QString> folder);
    // The next print preview is handed to `look` (which pages through it,
    // say) and then closed, as a user would close it.
    void answerPrintPreview(std::function<void(QDialog &)> look);

    const QList<Shown> &shown() const { return m_shown; }
    const Shown &last() const { return m_shown.last(); }
    void clearShown() { m_shown.clear(); }
    qsizetype pendingAnswers() const { return qsizetype(m_answers.size()); }
    int folderDialogDiscards() const { return m_discards; }

    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

    void discardFolderDialog() override { ++m_discards; }

protected:
    Answer showMessage(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    std::optional<QString> showInput(const QString &prompt, const QString &title,
                                     const QString &proposed) override;
    QString showOpenFile(const QString &title, const QString &filter, const QString &start) override;
    QString showSaveFile(const QString &title, const QString &filter, const QString &start) override;
    std::optional<QString> showFolder(const QString &caption, bool allowCreate) override;
    void showPrintPreview(QDialog &preview) override;

private:
    struct Reply {
        Kind kind = Kind::Message;
        Answer answer = Answer::Ok;
        std::optional<QString> text;
        std::function<void()> before;
        std::function<void(QDialog &)> preview;
    };

    // The queued reply for a dialog of this kind, or nothing after reporting.
    std::optional<Reply> take(const Shown &shown);
    static QString describe(const Shown &shown);

    QList<Shown> m_shown;
    std::deque<Reply> m_answers;
    FailureHandler m_onFailure;
    int m_discards = 0;
};
