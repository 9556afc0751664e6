// Feeds arbitrary bytes to the check a cover from the net passes before it
// is kept in a base's picture folder: its format found by content, its size
// read from the header and the picture decoded whole.
#include "core/lookup/CoverFetch.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_covers";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString suffix = CoverFetch::pictureSuffix(bytes);
    if (!suffix.isEmpty() && suffix != u"jpg" && suffix != u"png" && suffix != u"gif" && suffix != u"bmp")
        __builtin_trap();
    return 0;
}
