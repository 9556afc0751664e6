// Feeds arbitrary bytes to the picture loader as a cover or photo file
// reaches it, with the program's own limits: its format dispatch picks the
// metafile renderer (WMF, placeable WMF, EMF), Qt's readers or the decoder of
// bitmaps stored without a file header. The decoder's alpha and palette
// modes, which only metafile records reach, are fed directly as well.
#include "core/pictures/DibDecoder.h"
#include "core/pictures/PictureLoader.h"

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
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PictureLoader::loadFromData(bytes);

    DibDecoder::Options options;
    options.keepAlpha = true;
    options.paletteIndexes = true;
    DibDecoder::decodePacked(bytes, options);
    return 0;
}
