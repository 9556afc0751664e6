#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QImage;
class QWidget;

// The named operations by which one window reaches another. A window knows
// only the windows it creates itself (its own dialogs); everything else it
// asks for here. The program's windows implement it once (ProgramWindows);
// the answers are texts and record indexes, never widgets.
class WindowOperations {
public:
    // What showOrOfferWriter does when the writer list is empty.
    enum class NoWriters {
        Announce, // say that there are no writers, then ask for the new one's name
        Offer     // ask whether to add the writer, as for any unknown author
    };

    // The boxes a new book copies when several books are added alike.
    struct TypedBookTexts {
        QString author;
        QString genre;
        QString language;
    };

    virtual ~WindowOperations() = default;

    // --- Opening a base: the window half -------------------------------------
    // Empties the book and writer lists, runs `readRecordFiles` (the core's
    // read) and, when it succeeds, lists every book and writer and shows the
    // first of each; false when the read failed.
    virtual bool ReadBaseFiles(const std::function<bool()> &readRecordFiles) = 0;
    // The first book and writer of the lists as they are, shown again.
    virtual void showFirstRecords() = 0;
    // The book window laid out for the base's visible items; the search
    // areas, filter columns and export items follow it.
    virtual void ApplyVisibleItems() = 0;
    // The remembered drop-down lists shown after they were read or cleared.
    virtual void ShowDropLists() = 0;
    // The author selector, the book window's author box and the author index.
    virtual void MakeAuthorIndex() = 0;

    // --- The book window --------------------------------------------------
    virtual void ShowBook() = 0;
    // The book list's selection moved: the book window follows it.
    virtual void followBookList() = 0;
    virtual TypedBookTexts typedBookTexts() = 0;
    // A cover or photo in the one picture viewer, with the title given.
    virtual void showPicture(const QImage &picture, const QString &title) = 0;

    // --- The book list ----------------------------------------------------
    // The record of the selected row, -1 when no row is selected.
    virtual int selectedBook() = 0;
    // The selected row scrolled into view.
    virtual void revealSelectedBook() = 0;
    // The records of the listed rows in display order, and their texts.
    virtual QVector<int> listedBooks() = 0;
    virtual QStringList listedTitles() = 0;
    // The number of rows, none while the list was never made.
    virtual std::optional<int> listedBookCount() = 0;
    virtual void setBookListStatus(const QString &changed, const QString &count) = 0;
    // Selects the row and scrolls it into view; the book window is not told.
    virtual void selectListedRow(int row) = 0;
    // Appends rows for the records (the list is hidden while it grows).
    virtual void appendBooks(const QVector<int> &records) = 0;
    virtual void FillBookList() = 0;
    // Every author's books listed: the selector's first entry, then a refill.
    virtual void listAllBooks() = 0;
    // The user's pick of an author selector entry (0 = all authors).
    virtual void selectAuthorPosition(int position) = 0;
    // The selector's entries, the all-authors entry first; empty before
    // the first author index.
    virtual QStringList authorIndexEntries() = 0;
    // Rows whose record `keep` rejects leave the list, which then shows
    // `caption` in its selector.
    virtual void narrowBookList(const QString &caption, const std::function<bool(int record)> &keep) = 0;
    // An edited title shown in its row, which keeps its place.
    virtual void showBookTitle(int record, const QString &title) = 0;
    // A finished title edit: the row moves to its sorted place.
    virtual void placeBook(int record) = 0;
    // A book's new author joins the three author lists at its sorted place.
    virtual void addAuthorName(const QString &name) = 0;
    // The author index window at a place (twips), shown and raised.
    virtual void showAuthorIndex(int leftTwips, int topTwips) = 0;

    // --- The writers -------------------------------------------------------
    virtual int writerCount() = 0;
    // Selects and shows the author's writer, or offers to add one; true
    // when a writer is shown at the end.
    virtual bool showOrOfferWriter(const QString &author, NoWriters whenEmpty = NoWriters::Announce) = 0;

    // --- The filter centre, export and the base's own windows -------------
    // Deleted books leave the filter table (when it was ever made).
    virtual void dropDeletedFromFilter() = 0;
    virtual void showExportWizard() = 0;
    virtual void showNewBaseWizard() = 0;
    virtual void showBaseProperties() = 0;
    // The statistics window of the open base, shown and raised (made on
    // first use); nothing without an open base.
    virtual void showStatistics() = 0;
    // The lookup's sources, edited in a dialog over `parent`.
    virtual void showLookupSources(QWidget *parent) = 0;

    // --- Loans ----------------------------------------------------------------
    // The lend dialog for a book that is not lent, the return dialog for one
    // that is (both belong to the loans window).
    virtual void lendOrReturnBook(int record) = 0;
    // Loans were lent, returned or moved by a save: the loans window and the
    // book window's loan line follow.
    virtual void loansChanged() = 0;
    // The record selected in the book list (every book listed first when the
    // list was narrowed without it) and shown in the book window; false when
    // it is not among the books.
    virtual bool showBookRecord(int record) = 0;

protected:
    WindowOperations() = default;
    WindowOperations(const WindowOperations &) = default;
    WindowOperations &operator=(const WindowOperations &) = default;
};
