#pragma once

#include "core/pictures/MetafileLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>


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
};
