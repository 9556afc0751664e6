/*
 * Recognises enhanced and older Windows metafiles by their opening bytes and hands each to its
 * renderer. It also computes an output size and a work budget from the Limits.
 */
#include "pictures/MetafileReader.h"

#include "pictures/EmfRenderer.h"
#include "pictures/WmfRenderer.h"

#include <algorithm>
#include <cmath>

MetafileReader::Kind MetafileReader::detect(QByteArrayView head)
{
    if (EmfRenderer::isEmf(head))
        return Kind::Emf;
    if (WmfRenderer::isWmf(head))
        return Kind::Wmf;
    return Kind::None;
}

QImage MetafileReader::render(QByteArrayView bytes, const Limits &limits)
{
    switch (detect(bytes)) {
    case Kind::Emf:
        return EmfRenderer::render(bytes, limits);
    case Kind::Wmf:
        return WmfRenderer::render(bytes, limits);
    case Kind::None:
        break;
    }
    return {};
}

QSize MetafileReader::fitSize(QSizeF size, int maxSide)
{
    qreal w = std::abs(size.width());
    qreal h = std::abs(size.height());
    // Mirrored extents are made positive, and a size that is zero, infinite or NaN gives an empty
    // size.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return {};
    const qreal side = std::max(1, maxSide);
    // The picture is only ever shrunk, never enlarged: 400×100 with maxSide 200 gives scale 0.5
    // and 200×50, and 10×0.2 keeps scale 1, with the height rounding to 0 and then clamped up to
    // 1.
    const qreal scale = std::min<qreal>(1, side / std::max(w, h));
    w = std::clamp<qreal>(std::round(w * scale), 1, side);
    h = std::clamp<qreal>(std::round(h * scale), 1, side);
    return QSize(int(w), int(h));
}

qint64 MetafileReader::budgetFor(QSize size, const Limits &limits)
{
    // The budget grows by 64 per pixel on top of baseBudget, so 100×50 adds 320000.
    return 64 * qint64(size.width()) * size.height() + limits.baseBudget;
}
