#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

// The one Czech, case-insensitive order of every sorted list (book list,
// author selector and index, writer list, filter table, templates), so that
// "ch" sorts after "h" and lists built apart agree position by position.
const QCollator &czechCollator();

inline bool czechLess(const QString &a, const QString &b)
{
    return czechCollator().compare(a, b) < 0;
}
