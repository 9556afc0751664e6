#include "core/import/RatingScale.h"

#include <algorithm>
#include <cmath>

namespace RatingScale {

QString onBaseScale(const QString &mark, int lowest, int highest)
{
    QString text = mark.trimmed();
    text.replace(u',', u'.'); // "2,5" as a Czech spreadsheet writes half a star
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value > 0) || highest <= lowest)
        return {};
    // A mark beyond either end of the scale counts as that end.
    const double clamped = std::clamp(value, double(lowest), double(highest));
    const double scaled = 1.0 + (clamped - lowest) * 8.0 / double(highest - lowest);
    return QString::number(int(std::lround(scaled)));
}

} // namespace RatingScale
