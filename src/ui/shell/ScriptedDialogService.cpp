/*
 * Replaces real dialogs in tests. Each show call records a Shown entry, and take() then pops the
 * front of a FIFO answer queue if its kind matches, runs that reply's before hook and hands it
 * back. An empty queue or a wrong kind goes to the failure handler, which by default ends the
 * process through qFatal. If a replaced handler returns instead, the dialog gives a harmless
 * result: the non-committal button, an empty path or nothing. Print previews go to the queued
 * callback and are closed afterwards.
 */
#include "ui/shell/ScriptedDialogService.h"

#include <QDialog>
#include <QtGlobal>

namespace {

// These names appear only in the failure text that describe() builds.
const char *kindName(ScriptedDialogService::Kind kind)
{
    switch (kind) {
    case ScriptedDialogService::Kind::Message: return "message box";
    case ScriptedDialogService::Kind::Input: return "input box";
    case ScriptedDialogService::Kind::OpenFile: return "open-file dialog";
    case ScriptedDialogService::Kind::SaveFile: return "save-file dialog";
    case ScriptedDialogService::Kind::Folder: return "folder dialog";
    case ScriptedDialogService::Kind::PrintPreview: return "print preview";
    }
    return "dialog";
}

// What a message box would give when nobody answers: the harmless choice.
DialogService::Answer safeAnswer(DialogService::Buttons buttons)
{
    // A lone Ok can only give Ok; every other set answers with Cancel, or with No for YesNo.
    switch (buttons) {
    case DialogService::Buttons::Ok: return DialogService::Answer::Ok;
    case DialogService::Buttons::OkCancel: return DialogService::Answer::Cancel;
    case DialogService::Buttons::YesNo: return DialogService::Answer::No;
    case DialogService::Buttons::YesNoCancel: return DialogService::Answer::Cancel;
    case DialogService::Buttons::RetryCancel: return DialogService::Answer::Cancel;
    }
    return DialogService::Answer::Cancel;
}

} // namespace

// qFatal aborts, so by default an unanswered dialog ends the run at once and never returns into
// the code under test.
ScriptedDialogService::ScriptedDialogService()
    : m_onFailure([](const QString &what) { qFatal("%s", qPrintable(what)); })
{
}

ScriptedDialogService::~ScriptedDialogService() = default;

void ScriptedDialogService::answerMessage(Answer answer, std::function<void()> before)
{
    // The aggregate fields are, in order: kind, answer, text, before, preview.
    m_answers.push_back({Kind::Message, answer, std::nullopt, std::move(before), {}});
}

void ScriptedDialogService::answerInput(std::optional<QString> text)
{
    // The answer field is not read for input boxes; a nullopt text plays a cancelled box.
    m_answers.push_back({Kind::Input, Answer::Ok, std::move(text), {}, {}});
}

void ScriptedDialogService::answerFile(const QString &path)
{
    // Queued as OpenFile, which take() also accepts for a save dialog.
    m_answers.push_back({Kind::OpenFile, Answer::Ok, path, {}, {}});
}

void ScriptedDialogService::answerFolder(std::optional<QString> folder)
{
    m_answers.push_back({Kind::Folder, Answer::Ok, std::move(folder), {}, {}});
}

void ScriptedDialogService::answerPrintPreview(std::function<void(QDialog &)> look)
{
    Reply reply;
    reply.kind = Kind::PrintPreview;
    reply.preview = std::move(look);
    m_answers.push_back(std::move(reply));
}

QString ScriptedDialogService::describe(const Shown &shown)
{
    // For example: Unexpected folder dialog (no scripted answer), followed by its title and text.
    return QStringLiteral("Unexpected %1 (no scripted answer): title \"%2\", text \"%3\"")
        .arg(QLatin1String(kindName(shown.kind)), shown.title, shown.text);
}

std::optional<ScriptedDialogService::Reply> ScriptedDialogService::take(const Shown &shown)
{
    // The dialog is recorded before matching, so even an unanswered dialog appears in shown() and
    // last().
    m_shown.append(shown);
    const auto sameKind = [&](Kind queued) {
        if (queued == shown.kind)
            return true;
        // One queued file answer serves either file dialog.
        const bool fileDialog = shown.kind == Kind::OpenFile || shown.kind == Kind::SaveFile;
        // A SaveFile dialog therefore takes a queued OpenFile reply. answerFile("a.db") followed
        // by showSaveFile() returns "a.db".
        return fileDialog && queued == Kind::OpenFile;
    };
    // Only the front entry is checked. A mismatch does not search further back, and the entry
    // stays queued for the next dialog.
    if (m_answers.empty() || !sameKind(m_answers.front().kind)) {
        m_onFailure(describe(shown));
        return std::nullopt;
    }
    Reply reply = std::move(m_answers.front());
    m_answers.pop_front();
    // The before hook runs after the reply has left the queue, so any answers it queues go behind
    // the ones still waiting.
    if (reply.before)
        reply.before();
    return reply;
}

DialogService::Answer ScriptedDialogService::showMessage(const QString &text, const QString &title, Icon icon,
                                                         Buttons buttons)
{
    Shown shown;
    shown.kind = Kind::Message;
    shown.text = text;
    shown.title = title;
    shown.icon = icon;
    shown.buttons = buttons;
    const std::optional<Reply> reply = take(shown);
    // No reply means the failure handler returned; the harmless button for this set is given
    // instead.
    return reply ? reply->answer : safeAnswer(buttons);
}

std::optional<QString> ScriptedDialogService::showInput(const QString &prompt, const QString &title,
                                                        const QString &proposed)
{
    Shown shown;
    shown.kind = Kind::Input;
    shown.text = prompt;
    shown.title = title;
    shown.proposed = proposed;
    const std::optional<Reply> reply = take(shown);
    return reply ? reply->text : std::nullopt;
}

QString ScriptedDialogService::showOpenFile(const QString &title, const QString &filter, const QString &start)
{
    Shown shown;
    shown.kind = Kind::OpenFile;
    shown.title = title;
    shown.filter = filter;
    shown.start = start;
    const std::optional<Reply> reply = take(shown);
    // A reply without text reads as a cancelled dialog, which gives an empty path.
    return reply ? reply->text.value_or(QString()) : QString();
}

QString ScriptedDialogService::showSaveFile(const QString &title, const QString &filter, const QString &start)
{
    Shown shown;
    shown.kind = Kind::SaveFile;
    shown.title = title;
    shown.filter = filter;
    shown.start = start;
    const std::optional<Reply> reply = take(shown);
    return reply ? reply->text.value_or(QString()) : QString();
}

std::optional<QString> ScriptedDialogService::showFolder(const QString &caption, bool allowCreate)
{
    Shown shown;
    shown.kind = Kind::Folder;
    shown.title = caption;
    shown.allowCreate = allowCreate;
    const std::optional<Reply> reply = take(shown);
    return reply ? reply->text : std::nullopt;
}

void ScriptedDialogService::showPrintPreview(QDialog &preview)
{
    Shown shown;
    shown.kind = Kind::PrintPreview;
    shown.title = preview.windowTitle();
    const std::optional<Reply> reply = take(shown);
    // With no reply, or a reply without a hook, the preview is only closed.
    if (reply && reply->preview)
        reply->preview(preview);
    // The preview is closed in every case, as a user would close it before exec() would return.
    preview.close();
}
