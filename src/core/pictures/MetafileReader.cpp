/*
 * Chooses a renderer by the bytes' own signature, trying the enhanced format before the older one,
 * and returns a null image for anything neither check recognises.
 */
#include "core/pictures/MetafileReader.h"

#include "core/pictures/EmfRenderer.h"
#include "core/pictures/WmfRenderer.h"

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
