#pragma once

#include <QIcon>
#include <QImage>

// The small picture of each of the 26 book items, the image list the search
// areas show: one picture per item, a tile of the item's own colour bearing
// the first letter of its name.
class ItemPictures {
public:
    static constexpr int Size = 16;

    // The picture of an item (0 to 25); an empty image outside that range.
    static QImage image(int item);
    static QIcon icon(int item);
};
