#include "core/import/RatingScale.h"

#include <cmath>

namespace RatingScale {

QString onBaseScale(const QString &mark, int lowest, int highest)
{
    bool ok = false;
    const double value = mark.trimmed().toDouble(&ok);
    if (!ok || value <= 0 || highest <= lowest || value < lowest || value > highest)
        return {};
    const double scaled = 1.0 + (value - lowest) * 8.0 / double(highest - lowest);
    return QString::number(int(std::lround(scaled)));
}

} // namespace RatingScale
