/*
 * Takes ISBNs one after another from a line box, queues them and looks each up through a
 * LookupService, one at a time. take appends to m_queue and calls next, which skips numbers it
 * cannot use, asks about duplicates and starts a lookup, setting m_busy. answered, or the choice
 * window's pick or dismissal, clears m_busy and calls next again, so the queue drains in typing
 * order. Books are added through the Operations callbacks handed in, and every outcome becomes a
 * line in the log list.
 */
#include "ui/books/frmNovaZIsbn.h"

#include "core/lookup/BookFill.h"
#include "core/lookup/Isbn.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/books/frmIsbnVysledky.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// The service is a child of the window, so it lives exactly as long as the window does.
frmNovaZIsbn::frmNovaZIsbn(Shell &shell, Operations operations, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_shell(shell), m_operations(std::move(operations)),
      m_service(new LookupService(this))
{
    setObjectName(QStringLiteral("frmNovaZIsbn"));
    setWindowTitle(QStringLiteral("Nová kniha z ISBN"));
    auto *prompt = new QLabel(QStringLiteral("ISBN (napište nebo načtěte čtečkou a stiskněte Enter):"), this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("txtIsbn"));
    prompt->setBuddy(m_box);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblStav"));
    m_log = new QListWidget(this);
    m_log->setObjectName(QStringLiteral("lstPrehled"));
    m_log->setFocusPolicy(Qt::NoFocus);
    // Every line whole: long ones wrap instead of ending in "…".
    m_log->setWordWrap(true);
    m_log->setTextElideMode(Qt::ElideNone);
    m_log->setResizeMode(QListView::Adjust);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *close = new QPushButton(QStringLiteral("&Zavřít"), this);
    close->setObjectName(QStringLiteral("cmdZavrit"));
    // Not auto-default, so Enter in the ISBN box reaches returnPressed instead of pressing
    // "Zavřít" and closing the window.
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_box);
    layout->addWidget(m_state);
    layout->addWidget(m_log, 1);
    layout->addLayout(buttons);
    resize(460, 300);
    connect(m_box, &QLineEdit::returnPressed, this, &frmNovaZIsbn::take);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works only while focus is inside this window or its children, not in other windows of
    // the shell.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    connect(m_service, &LookupService::finished, this, &frmNovaZIsbn::answered);
}

frmNovaZIsbn::~frmNovaZIsbn() = default;

void frmNovaZIsbn::open()
{
    show();
    raise();
    activateWindow();
    m_box->setFocus();
}

void frmNovaZIsbn::closeEvent(QCloseEvent *event)
{
    // The cancelled lookup's number is still in pending(), because m_busy is cleared only after
    // pending() has been read.
    m_service->cancel();
    // Numbers scanned but not yet looked up are kept as books awaiting
    // filling rather than dropped with the window.
    const QStringList pendingNumbers = pending();
    // Queue and busy flag are cleared before the loop, so nothing inside it can start a new lookup
    // through next.
    m_queue.clear();
    m_busy = false;
    // While set, keepIsbnOnly leaves window activation and focus alone, since the window is going
    // away.
    m_closing = true;
    for (const QString &isbn : pendingNumbers) {
        m_current = isbn;
        if (!Isbn::isValid(isbn))
            note(QStringLiteral("%1: %2.").arg(isbn, LookupService::invalidIsbnText()));
        else if (m_shell.state().base.isOpen && !BookFill::booksWithIsbn(m_shell.state().base.books, isbn).isEmpty())
            note(QStringLiteral("%1: už v databázi, nepřidáno (okno zavřeno).").arg(isbn));
        else
            keepIsbnOnly(QStringLiteral("okno zavřeno před vyhledáním"));
    }
    m_closing = false;
    if (m_choice)
        m_choice->hide();
    m_state->clear();
    QWidget::closeEvent(event);
}

QStringList frmNovaZIsbn::pending() const
{
    // For example, busy on A with B and C queued gives A, B, C; idle with B queued gives just B.
    return m_busy ? QStringList{m_current} + m_queue : m_queue;
}

frmIsbnVysledky *frmNovaZIsbn::choiceWindow()
{
    // Made on first use and kept; the connections are set up only once.
    if (!m_choice) {
        m_choice = new frmIsbnVysledky(this);
        m_shell.windows().placeOnFirstShow(m_choice);
        // The lookup stays busy while the choice is open; a pick or a dismissal clears it and
        // moves on to the next queued number.
        connect(m_choice, &frmIsbnVysledky::picked, this, [this](const FoundBook &found, bool) {
            add(found);
            m_busy = false;
            next();
        });
        connect(m_choice, &frmIsbnVysledky::dismissed, this, [this] {
            note(QStringLiteral("%1: nic nepřidáno.").arg(m_current));
            m_busy = false;
            next();
        });
    }
    return m_choice;
}

void frmNovaZIsbn::note(const QString &line)
{
    // The tooltip holds the whole line as well.
    auto *item = new QListWidgetItem(line, m_log);
    item->setToolTip(line);
    m_log->scrollToBottom();
}

void frmNovaZIsbn::take()
{
    const QString isbn = m_box->text().trimmed();
    // Ready for the next number at once, whatever this one brings.
    m_box->clear();
    if (isbn.isEmpty())
        return;
    m_queue.append(isbn);
    next();
}

void frmNovaZIsbn::next()
{
    // Each pass either drops the number with a log line or starts a lookup; a started lookup sets
    // m_busy and so ends the loop. If A is invalid and B valid, A is logged and B's lookup starts.
    while (!m_busy && !m_queue.isEmpty()) {
        m_current = m_queue.takeFirst();
        if (!m_shell.state().base.isOpen) {
            note(QStringLiteral("%1: není otevřena žádná databáze.").arg(m_current));
            continue;
        }
        if (!Isbn::isValid(m_current)) {
            note(QStringLiteral("%1: %2.").arg(m_current, LookupService::invalidIsbnText()));
            continue;
        }
        // A second copy only when the user wants one.
        const QList<int> same = BookFill::booksWithIsbn(m_shell.state().base.books, m_current);
        if (!same.isEmpty()) {
            const QString title = CleanFixed(m_shell.state().base.books[same.first()].title);
            const DialogService::Answer answer = m_shell.dialogs().message(
                QStringLiteral("Kniha s ISBN %1 už v databázi je: „%2“.\r\nPřidat ji znovu?").arg(m_current, title),
                QStringLiteral("Kniha už v databázi je"), DialogService::Icon::Question, DialogService::Buttons::YesNo);
            if (answer != DialogService::Answer::Yes) {
                note(QStringLiteral("%1: už v databázi, nepřidáno.").arg(m_current));
                continue;
            }
        }
        m_busy = true;
        m_state->setText(QStringLiteral("Hledám ISBN %1…").arg(m_current));
        // Sources come from the settings on every lookup, so a change of the chosen sources
        // applies from the next number.
        m_service->start(m_current, LookupSources::chosen(LookupSources::load(m_shell.settings())));
    }
    // Cleared only when every queued number was dropped and no lookup is running.
    if (!m_busy)
        m_state->clear();
}

void frmNovaZIsbn::answered(const LookupResult &result)
{
    // Source errors are logged even when a book was found.
    for (const QString &error : result.errors)
        note(QStringLiteral("%1: %2").arg(m_current, error));
    if (result.books.isEmpty()) {
        // Without any errors no source knew the number; with errors no hit may just mean the
        // sources could not be reached.
        keepIsbnOnly(result.errors.isEmpty() ? QStringLiteral("kniha nebyla nalezena")
                                             : QStringLiteral("zdroje nebyly dostupné"));
        m_busy = false;
        next();
        return;
    }
    if (result.books.size() == 1) {
        add(result.books.first());
        m_busy = false;
        next();
        return;
    }
    // Several books answer to the number: the user picks one.
    m_state->setText(QStringLiteral("ISBN %1: vyberte knihu.").arg(m_current));
    // m_busy stays set here, so numbers scanned meanwhile wait in the queue.
    frmIsbnVysledky *choice = choiceWindow();
    choice->showResult(result, frmIsbnVysledky::Purpose::AddNew);
    choice->show();
    choice->raise();
}

void frmNovaZIsbn::keepIsbnOnly(const QString &why)
{
    // A missing callback, or one returning false, counts as no open base.
    if (!m_operations.addBookAwaitingFilling || !m_operations.addBookAwaitingFilling(m_current)) {
        note(QStringLiteral("%1: není otevřena žádná databáze.").arg(m_current));
        return;
    }
    note(QStringLiteral("%1: %2; přidána kniha jen s ISBN, doplníte ji příkazem „Doplnit knihy z ISBN“.")
             .arg(m_current, why));
    // Adding the book shows it in the book window; focus returns here so the scanner keeps typing
    // into the ISBN box.
    if (!m_closing) {
        activateWindow();
        m_box->setFocus();
    }
}

void frmNovaZIsbn::add(FoundBook found)
{
    // addBook adds and selects a new empty book; the fill below writes into that selected book.
    if (!m_operations.addBook || !m_operations.addBook()) {
        note(QStringLiteral("%1: není otevřena žádná databáze.").arg(m_current));
        return;
    }
    // The number as scanned when the source names none.
    if (found.item(Item::Isbn).isEmpty())
        found.setItem(Item::Isbn, Isbn::forStorage(m_current));
    if (m_operations.fillShownBook)
        m_operations.fillShownBook(found);
    QStringList cut;
    // Comparing the hit with an empty record collects the lines BookFill reports in cut, which are
    // logged after the added title.
    BookFill::changes(BookRecord(), found, BookFill::Mode::All, &cut);
    note(QStringLiteral("%1: přidáno „%2“ (%3).").arg(m_current, found.item(Item::Title), found.source));
    for (const QString &line : std::as_const(cut))
        note(QStringLiteral("%1: %2").arg(m_current, line));
    // The scanner types into this box, not into the book window just shown.
    activateWindow();
    m_box->setFocus();
}
