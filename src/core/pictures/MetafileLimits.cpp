/*
 * Sizes the picture for a frame and sets the work budget from that size.
 */
#include "core/pictures/MetafileLimits.h"

#include <algorithm>
#include <cmath>

QSize MetafileLimits::fitSize(QSizeF size, int maxSide)
{
    qreal w = std::abs(size.width());
    qreal h = std::abs(size.height());
    // Infinite, NaN, zero or negative-zero sides yield an empty size; signs are dropped first, so
    // mirrored frames size like upright ones.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return {};
    const qreal side = std::max(1, maxSide);
    // The scale never exceeds 1: 8000×2000 with maxSide 4096 gives scale 0.512 and 4096×1024,
    // while a smaller frame keeps its size.
    const qreal scale = std::min<qreal>(1, side / std::max(w, h));
    w = std::clamp<qreal>(std::round(w * scale), 1, side);
    h = std::clamp<qreal>(std::round(h * scale), 1, side);
    return QSize(int(w), int(h));
}

qint64 MetafileLimits::budgetFor(QSize size, const MetafileLimits &limits)
{
    return 64 * qint64(size.width()) * size.height() + limits.baseBudget;
}
