#pragma once

#include <QSize>
#include <QSizeF>

// How far a metafile may go: its picture's size and the work it may cause.
struct MetafileLimits {
    // Larger frames are scaled down to fit this many pixels a side.
    int maxSide = 4096;
    // Largest bitmap a record may carry.
    qint64 maxBitmapPixels = 64LL * 1024 * 1024;
    // Work allowed besides 64 passes over the picture: pixels covered,
    // points and bitmap pixels all count.
    qint64 baseBudget = 256LL * 1024 * 1024;
    // Records read at most.
    qint64 maxRecords = 4'000'000;

    // The image size for a frame of the given size in pixels.
    static QSize fitSize(QSizeF size, int maxSide);
    // The work budget for a picture of that size.
    static qint64 budgetFor(QSize size, const MetafileLimits &limits);
};
