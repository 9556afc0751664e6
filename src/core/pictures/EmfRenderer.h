#pragma once

#include "core/pictures/MetafileLimits.h"

#include <QByteArrayView>
#include <QImage>

// Plays an enhanced metafile onto an image record by record.
class EmfRenderer {
public:
    static bool isEmf(QByteArrayView bytes);
    static QImage render(QByteArrayView bytes, const MetafileLimits &limits);
};
