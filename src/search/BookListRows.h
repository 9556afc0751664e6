#pragma once

#include <QVector>

class frmSeznam;

// The book list as the search and the filter centre read it: the record
// indexes of its rows in display order.
QVector<int> bookListRecords(const frmSeznam &list);
