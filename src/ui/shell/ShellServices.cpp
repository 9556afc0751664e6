/*
 * Holds the services every window shares and owns the progress window, the tool windows, the loans
 * and the undo history, all created here. The window operations are only borrowed: setOperations
 * stores the pointers and the getters assert that they were set. The destructor drops the tool
 * windows before the other members go. endProgram runs its handler at most once.
 */
#include "ui/shell/ShellServices.h"

#include "core/loans/LoanBook.h"
#include "core/loans/LoanMessages.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/ProgressReporter.h"
#include "ui/shell/ToolWindows.h"

#include <QtGlobal>

ShellServices::ShellServices(AppState &state, DialogService &dialogs, SettingsStore &settings)
    : m_state(state), m_dialogs(dialogs), m_settings(settings), m_progress(std::make_unique<ProgressReporter>()),
      m_windows(std::make_unique<ToolWindows>()), m_loans(std::make_unique<LoanBook>()),
      m_history(std::make_unique<EditHistory>(state))
{
    // A lent book is never deleted unasked, also not by an undo or a redo.
    m_history->setDeletionGuard([this](const QVector<int> &books) {
        // An empty question lets the deletion go ahead without a dialog; otherwise only a Yes
        // answer allows it.
        const QString lent = LoanMessages::deleteQuestion(*m_loans, books);
        return lent.isEmpty()
            || m_dialogs.message(lent, QStringLiteral("Smazat"), DialogService::Icon::Question,
                                 DialogService::Buttons::YesNo)
            == DialogService::Answer::Yes;
    });
}

ShellServices::~ShellServices()
{
    discardWindows();
}

void ShellServices::discardWindows()
{
    m_windows.reset();
}

void ShellServices::endProgram()
{
    // The flag makes a second call do nothing, so the handler runs at most once; with no handler
    // the end is only recorded.
    if (m_ended)
        return;
    m_ended = true;
    if (m_endHandler)
        m_endHandler();
}

namespace {

// Every window is made by the program's windows, which set these first.
template <typename Operations>
Operations &required(Operations *operations)
{
    // Checked only in debug builds.
    Q_ASSERT(operations);
    return *operations;
}

} // namespace

BookListOperations &ShellServices::bookList() { return required(m_bookList); }
BookWindowOperations &ShellServices::bookWindow() { return required(m_bookWindow); }
WriterWindowOperations &ShellServices::writerWindow() { return required(m_writerWindow); }
FrameOperations &ShellServices::frame() { return required(m_frame); }

// Stored as given and never owned. A null is accepted here; it is the getters that assert.
void ShellServices::setOperations(BookListOperations *bookList, BookWindowOperations *bookWindow,
                                  WriterWindowOperations *writerWindow, FrameOperations *frame)
{
    m_bookList = bookList;
    m_bookWindow = bookWindow;
    m_writerWindow = writerWindow;
    m_frame = frame;
}
