#pragma once

#include "core/lookup/BookFill.h"
#include "core/lookup/CoverFetch.h"
#include "core/lookup/LookupResult.h"

#include <QObject>

#include <functional>

class LookupService;
class QAction;
class QLineEdit;
class QPushButton;
class Shell;
class frmIsbnVysledky;
class QWidget;

// The ISBN box of the book window and what hangs on it: the mark of a wrong
// check digit, the button "Vyhledat podle ISBN" (and F3), the results window,
// and filling the shown book's record from a picked result as one step of
// the history; the windows show the filled book from its announcement.
class BookLookupPanel final : public QObject {
    Q_OBJECT

public:
    static QString invalidMarkText();

    // What the panel needs of the book window it sits in.
    struct BookWindow {
        QWidget *window = nullptr;
        std::function<int()> shownRecord;
    };

    BookLookupPanel(Shell &shell, BookWindow window, QLineEdit *isbnBox, QPushButton *button);
    ~BookLookupPanel() override;

    // Looks up the ISBN box's number in the enabled sources.
    void lookUp();
    // Writes the found items into the shown book: the empty ones only, or
    // every one the source names. Returns what the fields could not keep as
    // it came, one Czech sentence each.
    QStringList fill(const FoundBook &found, BookFill::Mode mode);
    // The same for any book of the base, as one step of the history.
    static QStringList fillBook(Shell &shell, int record, const FoundBook &found, BookFill::Mode mode);
    // Marks the box when its number has a wrong check digit.
    void updateMark();
    bool isMarked() const { return m_marked; }

    frmIsbnVysledky *resultsWindow();
    LookupService &service() { return *m_service; }

private:
    void answered(const LookupResult &result);
    void picked(const FoundBook &found, bool overwrite);
    // The front cover of the looked-up ISBN, fetched from the net into the
    // shown book as one step of the history.
    void fetchCover();
    void coverFetched(const CoverFetch::Result &result);

    Shell &m_shell;
    BookWindow m_window;
    QLineEdit *m_isbnBox;
    QPushButton *m_button;
    LookupService *m_service;
    CoverFetch *m_coverFetch;
    QString m_lookupIsbn;
    frmIsbnVysledky *m_results = nullptr;
    QAction *m_mark = nullptr;
    bool m_marked = false;
    int m_lookupRecord = -1; // the book the running lookup is for
};
