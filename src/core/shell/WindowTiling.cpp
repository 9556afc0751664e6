/*
 * Lays out windows in a screen area. A recursive search places each window in turn at the top-left
 * corner of each free rectangle left by those before it, trying its preferred and smallest sides,
 * and keeps the tiling with the best Score. Before scoring, each finished tiling moves fixed
 * windows right of sideways growers and then grows every window into the free room. Windows that
 * found no room are then put where they cover the least. keepInside and placeBeside handle single
 * windows.
 */
#include "core/shell/WindowTiling.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace {

using Rects = QVector<QRect>;

// How good a finished tiling is; smaller is better, compared in this order.
struct Score {
    // One unplaced window outweighs any amount of shrinking, since this field is compared first.
    int unplaced = 0;
    qint64 shrink = 0;    // thousandths of each preferred side given up
    qint64 distance = 0;  // of the important windows from the top-left corner, rows first
    qint64 grownArea = 0; // room the growing windows got; more is better

    bool operator<(const Score &other) const
    {
        // grownArea is negated so that, with everything else equal, the larger grown room compares
        // smaller and wins.
        return std::make_tuple(unplaced, shrink, distance, -grownArea)
            < std::make_tuple(other.unplaced, other.shrink, other.distance, -other.grownArea);
    }
};

// The free parts of the area once `used` is taken: every free rectangle that
// `used` cuts is replaced by its parts left, right, above and below it, and
// a part lying inside another is dropped.
Rects withoutUsed(const Rects &free, const QRect &used)
{
    Rects parts;
    for (const QRect &f : free) {
        if (!f.intersects(used)) {
            parts.append(f);
            continue;
        }
        // Sides are inclusive, hence the +1 on the far parts. Example: free 100×100 at 0,0 minus
        // used 40×30 at 0,0 leaves 60×100 at 40,0 and 100×70 at 0,30, which overlap in a corner.
        if (used.left() > f.left())
            parts.append(QRect(f.left(), f.top(), used.left() - f.left(), f.height()));
        if (used.right() < f.right())
            parts.append(QRect(used.right() + 1, f.top(), f.right() - used.right(), f.height()));
        if (used.top() > f.top())
            parts.append(QRect(f.left(), f.top(), f.width(), used.top() - f.top()));
        if (used.bottom() < f.bottom())
            parts.append(QRect(f.left(), used.bottom() + 1, f.width(), f.bottom() - used.bottom()));
    }
    Rects result;
    for (int i = 0; i < parts.size(); ++i) {
        bool inside = false;
        for (int j = 0; j < parts.size() && !inside; ++j) {
            // Of two equal parts only the first listed is kept; without the j < i test each would
            // drop the other.
            if (i != j && parts[j].contains(parts[i]) && (parts[i] != parts[j] || j < i))
                inside = true;
        }
        if (!inside)
            result.append(parts[i]);
    }
    return result;
}

// The lengths worth trying for one side: the preferred one where the room
// allows it, else all the room, and the smallest one.
QVector<int> sideChoices(int preferred, int minimum, int room)
{
    // Example: preferred 400, minimum 200 and room 300 give 300 and 200; with preferred 150 only
    // 200 is offered, because the minimum wins.
    QVector<int> choices{std::clamp(preferred, minimum, std::max(minimum, room))};
    if (minimum < choices.front())
        choices.append(minimum);
    return choices;
}

// Grows `rect` to the right and then down into the room the others leave,
// up to `maximum`.
QRect grown(QRect rect, const QSize &maximum, const QRect &area, const Rects &others)
{
    // The right edge stops before the nearest window to the right that shares some of its rows.
    // The bottom edge is then found across the new width, and the max calls never pull an edge
    // inward.
    int right = std::min(area.right(), rect.left() + maximum.width() - 1);
    for (const QRect &o : others) {
        if (o.isValid() && o.top() <= rect.bottom() && o.bottom() >= rect.top() && o.left() > rect.right())
            right = std::min(right, o.left() - 1);
    }
    rect.setRight(std::max(rect.right(), right));
    int bottom = std::min(area.bottom(), rect.top() + maximum.height() - 1);
    for (const QRect &o : others) {
        if (o.isValid() && o.left() <= rect.right() && o.right() >= rect.left() && o.top() > rect.bottom())
            bottom = std::min(bottom, o.top() - 1);
    }
    rect.setBottom(std::max(rect.bottom(), bottom));
    return rect;
}

bool growsSideways(const WindowTiling::Window &w)
{
    return w.grows && w.maximum.width() > w.preferred.width();
}

bool sameRows(const QRect &a, const QRect &b)
{
    return a.top() <= b.bottom() && a.bottom() >= b.top();
}

// Windows right of a window that can grow sideways move to the right as far
// as the room allows, so that the growing one gets the room between.
void pushRight(Rects &places, const QVector<WindowTiling::Window> &windows, const QRect &area)
{
    QVector<int> order;
    for (int i = 0; i < places.size(); ++i) {
        if (places[i].isValid())
            order.append(i);
    }
    // The rightmost window goes first, so each window moves up against one to its right that has
    // already moved.
    std::sort(order.begin(), order.end(), [&](int a, int b) { return places[a].left() > places[b].left(); });
    for (int i : order) {
        if (growsSideways(windows[i]))
            continue;
        QRect &r = places[i];
        bool growerLeft = false;
        int limit = area.right();
        for (int j = 0; j < places.size(); ++j) {
            const QRect &o = places[j];
            if (j == i || !o.isValid() || !sameRows(o, r))
                continue;
            if (o.right() < r.left() && growsSideways(windows[j]))
                growerLeft = true;
            if (o.left() > r.right())
                limit = std::min(limit, o.left() - 1);
        }
        // A window moves only when some sideways grower lies left of it in the same rows; the
        // others keep their spot.
        if (growerLeft && limit > r.right())
            r.moveRight(limit);
    }
}

qint64 overlap(const QRect &rect, const Rects &others)
{
    qint64 total = 0;
    for (const QRect &o : others) {
        const QRect common = rect.intersected(o);
        if (o.isValid() && common.isValid())
            total += qint64(common.width()) * common.height();
    }
    return total;
}

class Search {
public:
    Search(const QRect &area, const QVector<WindowTiling::Window> &windows)
        : m_area(area), m_windows(windows), m_current(windows.size())
    {
    }

    Rects run()
    {
        place(0, {m_area});
        return m_best;
    }

private:
    void place(int index, const Rects &free)
    {
        if (index == m_windows.size()) {
            finish();
            return;
        }
        const WindowTiling::Window &w = m_windows[index];
        bool placed = false;
        // Every fitting free rectangle and every pair of side choices is tried, so the work grows
        // with the product of these counts over all windows.
        for (const QRect &room : free) {
            if (room.width() < w.minimum.width() || room.height() < w.minimum.height())
                continue;
            for (int width : sideChoices(w.preferred.width(), w.minimum.width(), room.width())) {
                for (int height : sideChoices(w.preferred.height(), w.minimum.height(), room.height())) {
                    // A spot starts at its room's top-left corner and fits inside the room,
                    // because sideChoices caps each side at the room once the check above has
                    // ensured the room holds the minimum.
                    const QRect spot(room.topLeft(), QSize(width, height));
                    m_current[index] = spot;
                    place(index + 1, withoutUsed(free, spot));
                    placed = true;
                }
            }
        }
        // When no room holds the minimum, the window is left unplaced as an invalid rect and the
        // later windows are still placed; Score counts it as unplaced.
        if (!placed) {
            m_current[index] = QRect();
            place(index + 1, free);
        }
    }

    void finish()
    {
        Rects result = m_current;
        pushRight(result, m_windows, m_area);
        Score score;
        const qint64 count = m_windows.size();
        for (int i = 0; i < result.size(); ++i) {
            const WindowTiling::Window &w = m_windows[i];
            if (!result[i].isValid()) {
                ++score.unplaced;
                continue;
            }
            // A window shrunk to make room gets back what is left over; a
            // growing one takes all of it.
            Rects others = result;
            // Each window grows against the others as they stand now, with the earlier ones
            // already grown.
            others[i] = QRect();
            result[i] = grown(result[i], w.grows ? w.maximum : w.preferred, m_area, others);
            if (w.grows)
                score.grownArea += qint64(result[i].width()) * result[i].height();
            const QSize size = result[i].size();
            if (w.preferred.width() > size.width())
                score.shrink += qint64(w.preferred.width() - size.width()) * 1000 / w.preferred.width();
            if (w.preferred.height() > size.height())
                score.shrink += qint64(w.preferred.height() - size.height()) * 1000 / w.preferred.height();
            const qint64 dx = result[i].left() - m_area.left();
            const qint64 dy = result[i].top() - m_area.top();
            // Earlier windows weigh more (count − i) and rows weigh four times columns: with three
            // windows, window 0 at 100 right and 50 down adds 3 × (200 + 100) = 900.
            score.distance += (count - i) * (4 * dy + dx);
        }
        // The first finished tiling is always taken and later ones only when strictly better, so a
        // tie keeps the earlier one.
        if (m_best.isEmpty() || score < m_bestScore) {
            m_best = result;
            m_bestScore = score;
        }
    }

    const QRect m_area;
    const QVector<WindowTiling::Window> &m_windows;
    Rects m_current;
    Rects m_best;
    Score m_bestScore;
};

// A window without free room: its minimum size where it covers the least.
QRect leastCovering(const WindowTiling::Window &w, const QRect &area, const Rects &placed)
{
    const QSize size = w.minimum.expandedTo(QSize(1, 1)).boundedTo(area.size());
    QVector<QPoint> spots{area.topLeft()};
    for (const QRect &r : placed) {
        if (r.isValid()) {
            spots.append(QPoint(r.right() + 1, r.top()));
            spots.append(QPoint(r.left(), r.bottom() + 1));
        }
    }
    QRect best;
    qint64 bestCover = std::numeric_limits<qint64>::max();
    for (const QPoint &spot : spots) {
        // Spots right of or below a window near the edge are pulled back inside, which may make
        // them cover more.
        const QRect candidate = WindowTiling::keepInside(QRect(spot, size), area);
        const qint64 cover = overlap(candidate, placed);
        if (cover < bestCover) {
            best = candidate;
            bestCover = cover;
        }
    }
    return best;
}

} // namespace

QVector<QRect> WindowTiling::tile(const QRect &area, const QVector<Window> &windows)
{
    // With no windows or no valid area, every window gets the whole area, and an empty window list
    // gives an empty result.
    if (windows.isEmpty() || !area.isValid())
        return QVector<QRect>(windows.size(), area);
    Rects places = Search(area, windows).run();
    for (int i = 0; i < places.size(); ++i) {
        if (!places[i].isValid())
            places[i] = leastCovering(windows[i], area, places);
    }
    return places;
}

QRect WindowTiling::keepInside(const QRect &window, const QRect &area)
{
    const QSize size = window.size().boundedTo(area.size());
    // Example: for an area 1000 wide from 0 and a window 300 wide at 900, left becomes 700, so the
    // window ends at the edge.
    const int left = std::clamp(window.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(window.top(), area.top(), area.top() + area.height() - size.height());
    return {QPoint(left, top), size};
}

QRect WindowTiling::placeBeside(const QRect &area, const Window &window, const QVector<QRect> &placed)
{
    QVector<QPoint> spots{area.topLeft()};
    for (const QRect &r : placed) {
        if (r.isValid()) {
            spots.append(QPoint(r.right() + 1, r.top()));
            spots.append(QPoint(r.left(), r.bottom() + 1));
        }
    }
    // Rows come first and then columns, so the highest and then leftmost free spot is taken.
    std::sort(spots.begin(), spots.end(),
              [](const QPoint &a, const QPoint &b) { return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x()); });
    // Every spot is tried at the preferred size before any is tried at the minimum; a candidate
    // must lie wholly inside the area and touch no placed window.
    for (const QSize &size : {window.preferred.boundedTo(area.size()), window.minimum}) {
        for (const QPoint &spot : std::as_const(spots)) {
            const QRect candidate(spot, size);
            if (area.contains(candidate) && overlap(candidate, placed) == 0)
                return candidate;
        }
    }
    // When neither size fits clear of the others, the window goes to the least covering spot at
    // its minimum size.
    return leastCovering(window, area, placed);
}
