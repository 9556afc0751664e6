/*
 * Ties the book window's ISBN box to network lookups. Typing updates a warning mark for a wrong
 * check digit. The button or F3 starts a LookupService search, and its answer goes to the results
 * window, which is built on first use. A pick in that window fills the shown book through the edit
 * history. The record and compacted ISBN of the last lookup are kept in m_lookupRecord and
 * m_lookupIsbn, so a pick or a fetched cover is applied only while that same record is still
 * shown. Covers come through a separate CoverFetch, which the results window starts and cancels
 * and which a new lookup also cancels.
 */
#include "ui/books/BookLookupPanel.h"

#include "core/lookup/CoverFiles.h"
#include "core/lookup/Isbn.h"
#include "core/lookup/LookupService.h"
#include "core/lookup/LookupSources.h"
#include "core/settings/SettingsStore.h"
#include "core/storage/AppState.h"
#include "ui/books/frmIsbnVysledky.h"
#include "ui/shell/DialogService.h"
#include "ui/shell/EditHistory.h"
#include "ui/shell/Shell.h"
#include "ui/shell/ToolWindows.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

QString BookLookupPanel::invalidMarkText()
{
    return QStringLiteral("Neplatné ISBN – kontrolní číslice nesouhlasí");
}

// The panel is parented to the book window, and it in turn parents the service and the cover fetch
// it creates.
BookLookupPanel::BookLookupPanel(Shell &shell, BookWindow window, QLineEdit *isbnBox, QPushButton *button)
    : QObject(window.window), m_shell(shell), m_window(std::move(window)), m_isbnBox(isbnBox), m_button(button),
      m_service(new LookupService(this)), m_coverFetch(new CoverFetch(this))
{
    m_button->setToolTip(QStringLiteral("Vyhledat podle ISBN (F3): vyhledá knihu v zapnutých zdrojích a doplní "
                                        "její údaje; potřebuje připojení k síti"));
    connect(m_button, &QPushButton::clicked, this, &BookLookupPanel::lookUp);
    auto *shortcut = new QShortcut(QKeySequence(Qt::Key_F3), m_window.window);
    // WidgetWithChildrenShortcut keeps F3 to the book window and its children, so F3 pressed in
    // another window does not start a lookup here.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &BookLookupPanel::lookUp);
    m_mark = new QAction(m_window.window->style()->standardIcon(QStyle::SP_MessageBoxWarning), invalidMarkText(), this);
    m_mark->setObjectName(QStringLiteral("actNeplatneIsbn"));
    connect(m_isbnBox, &QLineEdit::textChanged, this, &BookLookupPanel::updateMark);
    connect(m_service, &LookupService::finished, this, &BookLookupPanel::answered);
    connect(m_coverFetch, &CoverFetch::finished, this, &BookLookupPanel::coverFetched);
}

BookLookupPanel::~BookLookupPanel() = default;

void BookLookupPanel::updateMark()
{
    const QString text = m_isbnBox->text();
    // A blank box is never marked; only a non-blank number that fails Isbn::isValid is.
    const bool marked = !Isbn::isBlank(text) && !Isbn::isValid(text);
    // The action is added or removed only when the state flips, so it is never added to the box
    // twice.
    if (marked == m_marked)
        return;
    m_marked = marked;
    // The number stays as typed: the mark only says it cannot be right.
    if (marked) {
        m_isbnBox->addAction(m_mark, QLineEdit::TrailingPosition);
        m_isbnBox->setToolTip(invalidMarkText());
    } else {
        m_isbnBox->removeAction(m_mark);
        m_isbnBox->setToolTip(QString());
    }
}

frmIsbnVysledky *BookLookupPanel::resultsWindow()
{
    // The results window is built once, parented to the book window, and its connections are made
    // only here, so later calls return the same window without doubling any connection.
    if (!m_results) {
        m_results = new frmIsbnVysledky(m_window.window);
        m_shell.windows().placeOnFirstShow(m_results);
        connect(m_results, &frmIsbnVysledky::picked, this, &BookLookupPanel::picked);
        // Dismissing the results window stops both the running lookup and any cover download.
        connect(m_results, &frmIsbnVysledky::dismissed, m_service, &LookupService::cancel);
        connect(m_results, &frmIsbnVysledky::dismissed, m_coverFetch, &CoverFetch::cancel);
        connect(m_results, &frmIsbnVysledky::coverRequested, this, &BookLookupPanel::fetchCover);
    }
    return m_results;
}

void BookLookupPanel::lookUp()
{
    // A lookup needs a shown record and editing turned on, since its answer can only be written
    // into a record.
    if (m_window.shownRecord() < 0 || !m_shell.state().EditingEnabled)
        return;
    const QString isbn = m_isbnBox->text();
    if (Isbn::isBlank(isbn)) {
        m_shell.dialogs().message(QStringLiteral("Nejprve zadejte ISBN knihy."), QStringLiteral("Vyhledat podle ISBN"),
                                  DialogService::Icon::Information);
        return;
    }
    // These are stored before the search starts, so picked and coverFetched can check that the
    // answer still belongs to the record now shown.
    m_lookupRecord = m_window.shownRecord();
    m_lookupIsbn = Isbn::compact(isbn);
    // A cover download for the previous lookup is stopped so that its answer cannot arrive during
    // this one.
    m_coverFetch->cancel();
    frmIsbnVysledky *results = resultsWindow();
    results->showSearching(Isbn::compact(isbn));
    results->show();
    results->raise();
    // The service gets the box text as typed, while the results window and the cover fetch use the
    // compacted form. The enabled sources are read from the settings anew at each lookup.
    m_service->start(isbn, LookupSources::chosen(LookupSources::load(m_shell.settings())));
}

void BookLookupPanel::answered(const LookupResult &result)
{
    resultsWindow()->showResult(result, frmIsbnVysledky::Purpose::FillShown);
}

void BookLookupPanel::picked(const FoundBook &found, bool overwrite)
{
    // The result belongs to the book it was looked up for.
    if (m_window.shownRecord() != m_lookupRecord) {
        m_shell.dialogs().message(QStringLiteral("Kniha, pro kterou se hledalo, už není zobrazena. Údaje nebyly "
                                                 "vyplněny."),
                                  QStringLiteral("Vyhledat podle ISBN"), DialogService::Icon::Information);
        return;
    }
    // Without overwrite only empty items are filled; with overwrite the user is asked first, and
    // any answer but Yes returns with nothing changed.
    BookFill::Mode mode = BookFill::Mode::EmptyOnly;
    if (overwrite) {
        const DialogService::Answer answer = m_shell.dialogs().message(
            QStringLiteral("Přepsat všechny položky knihy, o kterých zdroj „%1“ něco ví, i ty již vyplněné?")
                .arg(found.source),
            QStringLiteral("Přepsat vše"), DialogService::Icon::Question, DialogService::Buttons::YesNo);
        if (answer != DialogService::Answer::Yes)
            return;
        mode = BookFill::Mode::All;
    }
    // The notes collect what the fields could not keep, and they are shown together in one message
    // after the fill.
    const QStringList notes = fill(found, mode);
    if (!notes.isEmpty())
        m_shell.dialogs().message(QStringLiteral("Kniha byla doplněna, ale ne všechno se vešlo:\r\n") + notes.join(QStringLiteral("\r\n")),
                                  QStringLiteral("Vyhledat podle ISBN"), DialogService::Icon::Information);
}

void BookLookupPanel::fetchCover()
{
    // The cover is fetched for the ISBN of the last lookup, not the box's current text, so editing
    // the box after a lookup does not change which cover is asked for.
    if (!Isbn::isValid(m_lookupIsbn)) {
        resultsWindow()->showCoverState(QStringLiteral("ISBN není platné, obálku nelze hledat."));
        return;
    }
    m_coverFetch->start(m_lookupIsbn);
}

void BookLookupPanel::coverFetched(const CoverFetch::Result &result)
{
    frmIsbnVysledky *results = resultsWindow();
    if (result.outcome == CoverFetch::Outcome::None) {
        results->showCoverState(QStringLiteral("Služba obálku pro toto ISBN nemá."));
        return;
    }
    if (result.outcome == CoverFetch::Outcome::Failed) {
        results->showCoverState(QStringLiteral("Obálku nelze stáhnout: %1.").arg(result.error));
        return;
    }
    AppState &state = m_shell.state();
    // The shown record, editing and read-only state are checked again when the download ends,
    // since any of them may have changed while it ran.
    const int record = m_window.shownRecord();
    // The cover belongs to the book it was looked up for.
    if (record != m_lookupRecord || !state.EditingEnabled || !state.base.books.isValidIndex(record)
        || state.base.isReadOnly()) {
        results->showCoverState(QStringLiteral("Kniha, pro kterou se hledalo, už není zobrazena."));
        return;
    }
    // When the book already has a cover, the user is asked Yes/No; declining clears the state line
    // and leaves the record alone.
    const QString old = CleanFixed(state.base.books[record].coverImage);
    if (!old.isEmpty()
        && m_shell.dialogs().message(
               QStringLiteral("Kniha už má obálku „%1“. Nahradit ji obálkou ze sítě? (Starý soubor zůstane ve "
                              "složce obrázků.)")
                   .arg(old),
               QStringLiteral("Obálka ze sítě"), DialogService::Icon::Question, DialogService::Buttons::YesNo)
               != DialogService::Answer::Yes) {
        results->showCoverState(QString());
        return;
    }
    // CoverFiles::keep stores the bytes in the base's folder and returns the file name; an empty
    // name means it could not be stored, and the record is not touched.
    const QString name = CoverFiles::keep(state.base.folder, m_lookupIsbn, result.bytes, result.suffix);
    if (name.isEmpty()) {
        results->showCoverState(QStringLiteral("Obálku nelze uložit do složky obrázků báze."));
        return;
    }
    // Only the file name goes into the record, as one step of the history with Fill as its cause.
    m_shell.history().changeBook(
        record, QStringLiteral("Obálka knihy „%1“ ze sítě").arg(CleanFixed(state.base.books[record].title)),
        [&name](BookRecord &book) { SetFixed(book.coverImage, name); }, -1, EditHistory::Cause::Fill);
    results->showCoverState(QStringLiteral("Obálka převzata."));
}

QStringList BookLookupPanel::fill(const FoundBook &found, BookFill::Mode mode)
{
    // This fills whatever record is shown now; picked has already checked that it is the looked-up
    // one.
    return fillBook(m_shell, m_window.shownRecord(), found, mode);
}

QStringList BookLookupPanel::fillBook(Shell &shell, int record, const FoundBook &found, BookFill::Mode mode)
{
    AppState &state = shell.state();
    // When editing is off or the index is out of range, this returns an empty list without
    // changing anything.
    if (!state.EditingEnabled || !state.base.books.isValidIndex(record))
        return {};
    QStringList notes;
    // The whole fill is one step of the history, undone at once.
    shell.history().changeBook(
        record, QStringLiteral("Doplnění knihy „%1“ podle ISBN").arg(CleanFixed(state.base.books[record].title)),
        [&](BookRecord &book) { BookFill::apply(book, BookFill::changes(book, found, mode, &notes)); }, -1,
        EditHistory::Cause::Fill);
    return notes;
}
