#pragma once

#include <QRect>
#include <QSize>
#include <QVector>

// Places windows in an area of the screen so that no two overlap. Each
// window in turn (the order given is the order of importance) takes the
// top-left corner of a free part of the area; of all the ways to do that,
// the one wins that places the most windows, shrinks them least, gives the
// growing windows the most room and keeps the important windows nearest the
// area's top-left corner. Lengths are pixels.
class WindowTiling {
public:
    struct Window {
        QSize preferred;
        QSize minimum;
        // A growing window takes the free room right of and below its place,
        // up to this size.
        QSize maximum;
        bool grows = false;
    };

    // One place per window, in the order given. A window that finds no free
    // room keeps its minimum size at the spot where it covers the least of
    // the others; it still lies inside the area.
    static QVector<QRect> tile(const QRect &area, const QVector<Window> &windows);

    // One more window beside windows already placed (cheap where tile()
    // would search anew): the free spot nearest the area's top, at its
    // preferred size or else its minimum; without one, where it covers the
    // least of the others.
    static QRect placeBeside(const QRect &area, const Window &window, const QVector<QRect> &placed);

    // The window moved, and cut to the area's size where it is larger, so
    // that it lies inside the area.
    static QRect keepInside(const QRect &window, const QRect &area);
};
