#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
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
};

// Renders Windows metafiles (".wmf", with or without the placeable header)
// and enhanced metafiles (".emf") into an image, for the cover and photo
// pictures Qt cannot read itself. The bytes come from outside: every size is
// checked against the data, and the work done is bounded.
class MetafileReader {
public:
    enum class Kind { None, Wmf, Emf };

    using Limits = MetafileLimits;

    // Which kind of metafile the bytes start with, by their content alone.
    static Kind detect(QByteArrayView head);
    // The rendered picture on a white background, or a null image when the
    // bytes are no metafile.
    static QImage render(QByteArrayView bytes, const Limits &limits = Limits());

    // The image size for a frame of the given size in pixels.
    static QSize fitSize(QSizeF size, int maxSide);
    // The work budget for a picture of that size.
    static qint64 budgetFor(QSize size, const Limits &limits);
};
