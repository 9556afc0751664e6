// Feeds arbitrary bytes to the metafile renderer (WMF, placeable WMF, EMF)
// and to the decoder of bitmaps stored without a file header.
#include "books/DibDecoder.h"
#include "books/MetafileReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Text records need fonts, and fonts need the GUI application; the offscreen
// platform needs no display.
void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Smaller pictures and budgets keep each run short; the checks are the
    // same at any size.
    MetafileLimits limits;
    limits.maxSide = 512;
    limits.maxBitmapPixels = 4 * 1024 * 1024;
    limits.baseBudget = 16 * 1024 * 1024;
    MetafileReader::render(bytes, limits);

    DibDecoder::Options options;
    options.maxPixels = limits.maxBitmapPixels;
    DibDecoder::decodePacked(bytes, options);
    options.keepAlpha = true;
    options.paletteIndexes = true;
    DibDecoder::decodePacked(bytes, options);
    return 0;
}
