/*
 * Reads the record index of each model row, top to bottom, into a vector reserved once for the row
 * count.
 */
#include "search/BookListRows.h"

#include "books/BookListModel.h"
#include "books/frmSeznam.h"
#include "storage/RecordListModel.h"

QVector<int> bookListRecords(const frmSeznam &list)
{
    const auto *model = list.model();
    QVector<int> records;
    records.reserve(model->count());
    for (int row = 0; row < model->count(); ++row)
        records.append(model->recordAt(row));
    return records;
}
