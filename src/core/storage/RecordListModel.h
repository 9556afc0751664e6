#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// A list that can hold a whole base: one row per record, showing the
// record's text and carrying its record index as the row's tag, kept in the
// one Czech case-insensitive order. Used by the book list, the writer list
// and every other list of records.
class RecordListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int RecordRole = Qt::UserRole; // the tag: the record index

    // The text of a record as its row shows it.
    using TextFn = std::function<QString(int record)>;

    explicit RecordListModel(TextFn text, const QString &header = {}, QObject *parent = nullptr);
    ~RecordListModel() override;

    // Replaces all rows with the given records, sorted by their texts.
    void setRecords(const QVector<int> &records);
    void clear();
    // Adds a row at its sorted place and returns that row.
    int insertRecord(int record);
    void removeRecordRow(int row);
    // Reads the row's text again after its record changed; the row keeps its place.
    void refreshRow(int row);

    int recordAt(int row) const; // -1 outside the rows
    int rowOfRecord(int record) const; // -1 when not listed
    QString textAt(int row) const;
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        int record;
        QString text;
    };

    TextFn m_text;
    QString m_header;
    std::vector<Row> m_rows;
};
