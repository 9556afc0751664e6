#pragma once

#include "core/pictures/MetafileLimits.h"

#include <QByteArrayView>
#include <QImage>

// Plays a Windows metafile, with or without its placeable header, onto an
// image record by record.
class WmfRenderer {
public:
    static bool isWmf(QByteArrayView bytes);
    static QImage render(QByteArrayView bytes, const MetafileLimits &limits);
};
