#pragma once

#include "pictures/MetafileReader.h"

#include <QByteArrayView>
#include <QImage>

// Plays an enhanced metafile onto an image record by record.
class EmfRenderer {
public:
    static bool isEmf(QByteArrayView bytes);
    static QImage render(QByteArrayView bytes, const MetafileReader::Limits &limits);
};
