#pragma once

#include <QVector>

// The rule every template and every base's visible items obey: the title and
// the author are there, and the title comes first.
namespace RequiredItems {

enum class Check { Passed, MissingRequired, TitleNotFirst };

// Checked in this order: both items present, then the title first.
Check check(const QVector<qint32> &items);

} // namespace RequiredItems
