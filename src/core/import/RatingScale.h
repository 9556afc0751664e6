#pragma once

#include <QString>

// Ratings of other programs (Tellico's and Goodreads' 1 to 5 stars) on the
// base's scale of 1 to 9: the lowest mark becomes 1, the highest 9, the
// marks between spread evenly (3 of 5 stars is 5).
namespace RatingScale {

// The base's rating as text ("1" … "9"), empty for no rating (an empty
// text, 0, no number); a mark beyond the scale counts as its nearest end.
QString onBaseScale(const QString &mark, int lowest = 1, int highest = 5);

} // namespace RatingScale
