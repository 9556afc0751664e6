/*
 * Works out where the book window's item panels go and how large the window is, all in twips and
 * without widgets. layout() stacks the panels with panelHeight() and moves to a new column
 * whenever the next panel would not fit. frame() then takes a window size and the container size
 * and produces the final height, the close button's place and the sideways scroll bar settings.
 */
#include "core/books/BookWindowLayout.h"

#include "core/items/ItemNames.h"

#include <algorithm>
#include <cmath>

namespace BookWindowLayout {

int panelHeight(int item)
{
    if (item == Item::Note)
        return 1215;
    if (item == Item::CoverImage)
        return 1455;
    return 375;
}

Result layout(const Input &input)
{
    Result result;
    result.windowWidth = input.windowWidth;
    int left = 0;
    int height = 0;
    const int m = int(input.visibleItems.size());
    for (int p = 0; p < m; ++p) {
        const int item = input.visibleItems[p];
        const int panel = panelHeight(item);
        result.panels.append({item, left, height, panel, p, p == 0});
        height += panel;
        result.containerHeight = std::max(result.containerHeight, height);
        if (p == m - 1)
            break;
        const int next = panelHeight(input.visibleItems[p + 1]);
        // The test adds the next panel, the scroll bar, the container's top offset, the strip and
        // the window's top. For example, with windowTop 0, strip 375 and a column already 3000
        // high, a following note (1215) needs 3000+255+1215+360+375 = 5205 twips of screen.
        const bool belowScreen = height + ScrollBarHeight + next + ContainerTop + input.stripHeight + input.windowTop
            > input.screenHeight;
        if (belowScreen || height > ColumnLimit) {
            left += PanelWidth;
            result.windowWidth = left + PanelWidth + ExtraColumnsMargin;
            result.containerWidth = result.windowWidth;
            height = 0;
        }
    }
    result.windowHeight = result.containerHeight + ContainerTop + ScrollBarHeight;
    // Only the window is narrowed, so that it fits beside the book list. The container keeps its
    // width, and frame() then reaches the rest with the scroll bar.
    if (result.windowWidth + input.bookListWidth > input.screenWidth)
        result.windowWidth = input.screenWidth - input.bookListWidth;
    return result;
}

Frame frame(int windowWidth, int windowHeight, int containerWidth, int containerHeight)
{
    Frame f;
    f.width = std::max(windowWidth, MinimumWidth);
    f.height = windowHeight;
    f.closeLeft = f.width - 400;
    // A taller container raises the window, and the resize that follows
    // places the scroll bar at the new bottom.
    if (containerHeight > f.height)
        f.height = containerHeight + 700;
    if (containerWidth > f.width) {
        f.scrollBar = true;
        f.scrollTop = f.height - ScrollBarHeight - 120;
        f.scrollWidth = f.width - 190;
        f.scrollMaximum = containerWidth - f.width;
        f.scrollLargeStep = int(std::lround(double(f.scrollMaximum) / 3.0));
    }
    return f;
}

} // namespace BookWindowLayout
