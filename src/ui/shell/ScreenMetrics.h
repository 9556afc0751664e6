#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Screen size and logical DPI from one place, and the conversion between
// twips (1/1440 inch, the unit of every stored position) and pixels. Tests
// set the screen here so layout rules come out as exact numbers.
class ScreenMetrics {
public:
    static QSize screenSize(); // pixels
    static int logicalDpi();
    // The part of the screen at `near` that windows may use (without the
    // desktop's panels), in pixels; the primary screen when no screen is
    // there. Under an override, the whole overridden screen.
    static QRect availableArea(QPoint near);
    static QRect availableArea();

    // Replaces the real screen until clearOverride().
    static void setOverride(QSize pixels, int dpi = 96);
    static void clearOverride();

    static int toPixels(double twips);
    static int toTwips(int pixels);
    static int screenWidthTwips() { return toTwips(screenSize().width()); }
    static int screenHeightTwips() { return toTwips(screenSize().height()); }
};
