#pragma once

#include "core/storage/BaseState.h"
#include "core/storage/RecordFiles.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

#include <optional>
#include <vector>

// The filter centre's table: one row per entry taken from the book list, a
// column per visible item, sorted by one column in the Czech case-insensitive
// order of its texts. Rows hold record indexes only and read their cells from
// the records. A row lives as long as its book: deleting the book or opening
// another base takes it out.
class FilterTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit FilterTableModel(BaseState &base, QObject *parent = nullptr);

    // Columns: the base's visible items without the cover picture. The
    // title's column (else the first) becomes the ascending sort column and
    // the rows are sorted by it; the rows themselves stay.
    void applyVisibleItems();
    // The same for an explicit list of items (repeats allowed).
    void setColumnItems(const QVector<int> &items);
    const QVector<int> &columnItems() const { return m_columns; }

    // A base was opened in place of the one the rows came from: the table
    // and its hidden count are emptied.
    void baseReplaced();
    // Takes out the rows whose book was deleted elsewhere (the book list).
    void dropDeadRows();
    // The open base is about to be read again from its files: each row
    // notes which book it shows (title and author), so that afterwards
    // sameBaseRead() finds the book again, wherever it now lies; the rows
    // of books that no longer exist then leave the table. The hidden count
    // stays.
    void noteBooksBeforeReading();
    void sameBaseRead();
    bool hasNotedBooks() const { return m_notedBooks.has_value(); }

    struct FillResult {
        bool filled = false; // false: the book list was empty, nothing changed
        int added = 0;
        int total = 0;       // rows of the table afterwards, for the status bar
    };
    // Copies the book list's entries (record indexes, in its order) into the
    // table and sorts it. With skipListed an entry whose record already
    // stands in a row of the open base is passed over.
    FillResult fill(const QVector<int> &bookList, bool skipListed, const ProgressFn &progress = {});
    // "Nový seznam": empties the table and the hidden count, then fills.
    FillResult newList(const QVector<int> &bookList, const ProgressFn &progress = {});
    // "Přidat záznamy" and "Aktualizovat tento seznam".
    FillResult addRecords(const QVector<int> &bookList, const ProgressFn &progress = {})
    {
        return fill(bookList, false, progress);
    }
    FillResult updateList(const QVector<int> &bookList, const ProgressFn &progress = {})
    {
        return fill(bookList, true, progress);
    }
    // "smazat": empties the table; the hidden count stays.
    void clearRows();

    // Sorting. A header click makes that column the sort column and always
    // flips the order, also when another column was sorted before.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void headerClicked(int column);
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The record a row stands for, or -1 when it names no live record of the
    // open base (a row kept from another base, or a book deleted since).
    int recordAt(int row) const;
    bool isLive(int row) const { return recordAt(row) >= 0; }
    // The records of the rows, in display order, rows naming no live book
    // left out: what the exports read.
    QVector<int> rowRecords() const;

    // Takes rows out of the table; the books stay. Hiding counts them.
    void hideRows(const QList<int> &rows);
    int hiddenCount() const { return m_hiddenCount; }
    // Marks the live books of the given rows deleted (each once) and takes
    // those rows out of the table, without counting them as hidden. Rows
    // that name no live record only leave the table. Returns the records
    // marked, so the caller can rebuild the book list and set BaseModified.
    // Other rows of the deleted books leave the table as well.
    QVector<int> deleteBooks(const QList<int> &rows);

    // Undo and redo. The records' cells may read differently now: the view
    // reads them anew.
    void showRecordsAgain();
    // A row per entry joins the table again, sorted in (an undone hide or
    // delete); entries naming no live book are passed over. `wereHidden`
    // takes the rows off the hidden count.
    void restoreRows(const QVector<int> &records, bool wereHidden);
    // One row per entry is hidden again (a redone hide).
    void hideRecords(const QVector<int> &records);
    // The live records of the rows, in the rows' order (what a hide or a
    // delete of them takes).
    QVector<int> recordsOf(const QList<int> &rows) const;

    // The first row, in display order, whose first column begins with the
    // text ignoring case; -1 when none does.
    int findRowStartingWith(const QString &text) const;

    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the cell text; RecordRole: recordAt of the row.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static constexpr int RecordRole = Qt::UserRole + 1;

private:
    struct Row {
        int record;
        quint32 generation;
    };

    void setColumns(const QVector<int> &items);
    void removeRowPositions(QList<int> rows);
    void sortRows();

    BaseState &m_base;
    std::vector<Row> m_rows;
    QVector<int> m_columns;
    quint32 m_generation = 0;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_hiddenCount = 0;
    // Per row, the book it showed before the base was read again.
    std::optional<QVector<QString>> m_notedBooks;
};
