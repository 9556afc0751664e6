#pragma once

#include "core/storage/BaseState.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// The rows of the book list: one per listed book, text = the title as shown,
// tag = the book's record index, kept in the shared Czech order of the titles.
// It is a model over record indexes, so a whole base lists without a widget
// item per book; a row's text is read from its record when it is shown.
class BookListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // The role that gives a row's record index (its tag).
    static constexpr int RecordRole = Qt::UserRole;

    explicit BookListModel(const BaseState &base, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Lists the given books (their titles after CleanFixed), sorted.
    void setRecords(const QVector<int> &records);
    void clear();

    int count() const { return int(m_rows.size()); }
    int recordAt(int row) const; // -1 outside the rows
    QString textAt(int row) const;
    // The row of a record, -1 when it is not listed.
    int rowOfRecord(int record) const;
    // Record indexes in display order.
    QVector<int> records() const;

    // Adds a row for a record at its sorted place and returns that row.
    int insertRecord(int record);
    void removeRecordRow(int row);
    // Changes a row's text where it stands; the row finds its sorted place at
    // the next fill.
    void setText(int row, const QString &text);
    // Moves a row to the sorted place of its text (after rows of an equal
    // text) and returns its new row; the row keeps its selection.
    int moveToSortedPlace(int row);
    // Keeps the rows whose record passes the test, in their order; the others
    // are removed in place, so a row that stays keeps its selection.
    void keepRecords(const std::function<bool(int record)> &keep);

private:
    // Above this many separate runs of rows to remove, keepRecords changes
    // the layout once instead of removing run by run.
    static constexpr std::size_t MaxRemovalRuns = 64;

    QString titleOf(int record) const;

    const BaseState &m_base;
    std::vector<int> m_rows; // record indexes in display order
    // Texts of rows that differ from their record's title (an edited title
    // shows the whole typed text), by record index.
    QHash<int, QString> m_ownTexts;
};
