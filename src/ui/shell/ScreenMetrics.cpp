/*
 * Answers screen size, usable area and logical DPI from a process-wide override when one is set,
 * or else from Qt's screens. Without any screen it falls back to 800×600 and 96 DPI. Both twip
 * conversions go through logicalDpi(), so an override changes them as well.
 */
#include "ui/shell/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <optional>

namespace {

struct Override {
    QSize size;
    int dpi = 96;
};

std::optional<Override> &screenOverride()
{
    // A function-local static: one override for the whole process, created on first use.
    static std::optional<Override> value;
    return value;
}

} // namespace

QSize ScreenMetrics::screenSize()
{
    if (screenOverride())
        return screenOverride()->size;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return {800, 600};
}

QRect ScreenMetrics::availableArea(QPoint near)
{
    if (screenOverride())
        return {QPoint(0, 0), screenOverride()->size};
    const QScreen *screen = QGuiApplication::screenAt(near);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QRect ScreenMetrics::availableArea()
{
    if (screenOverride())
        return {QPoint(0, 0), screenOverride()->size};
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

int ScreenMetrics::logicalDpi()
{
    if (screenOverride())
        return screenOverride()->dpi;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Rounded to whole dots, so 95.6 becomes 96. A zero or negative result falls through to
        // 96.
        const int dpi = int(std::lround(screen->logicalDotsPerInch()));
        if (dpi > 0)
            return dpi;
    }
    return 96;
}

void ScreenMetrics::setOverride(QSize pixels, int dpi)
{
    screenOverride() = Override{pixels, dpi > 0 ? dpi : 96};
}

void ScreenMetrics::clearOverride()
{
    screenOverride().reset();
}

int ScreenMetrics::toPixels(double twips)
{
    // There are 1440 twips per inch. At 96 DPI, 1440 twips give 96 px and 15 twips give 1 px.
    return int(std::lround(twips * logicalDpi() / 1440.0));
}

int ScreenMetrics::toTwips(int pixels)
{
    // At 120 DPI, 100 px give 100 × 1440 ÷ 120 = 1200 twips.
    return int(std::lround(double(pixels) * 1440.0 / logicalDpi()));
}
