#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// What a window may ask of the book list and its author selector: which
// rows are listed and selected, and how the list is made, narrowed and kept
// in order. The answers are texts and record indexes, never widgets; the
// program's windows (ProgramWindows) implement it.
class BookListOperations {
public:
    virtual ~BookListOperations() = default;

    // The author selector, the book window's author box and the author index.
    virtual void MakeAuthorIndex() = 0;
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
    // "Nová kniha z ISBN": the box that adds books by their ISBN, shown.
    virtual void showIsbnEntry() = 0;
    // The author index window at a place (twips), shown and raised.
    virtual void showAuthorIndex(int leftTwips, int topTwips) = 0;

protected:
    BookListOperations() = default;
    BookListOperations(const BookListOperations &) = default;
    BookListOperations &operator=(const BookListOperations &) = default;
};
