/*
 * Paints each item's small tile on demand: image draws a rounded square in a colour derived from
 * the item number, with the item name's first letter in white on it, and icon wraps that image.
 */
#include "ui/search/ItemPictures.h"

#include "core/items/ItemNames.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int ItemCount = 26;

// Neighbouring items get hues far apart, so two lines of the list that
// share a letter still differ at a glance.
QColor tileColour(int item)
{
    // Because 7 and 26 share no factor, each item gets its own step: item 0 gets step 0, item 1
    // step 7, item 2 step 14, so item 1's hue is 7 * 360 / 26 = 96 degrees.
    const int step = (item * 7) % ItemCount;
    return QColor::fromHsv(step * 360 / ItemCount, 170, 175);
}

} // namespace

QImage ItemPictures::image(int item)
{
    if (item < 0 || item >= ItemCount)
        return {};
    // Starts fully transparent, so only the rounded tile shows and its corners stay clear.
    QImage picture(Size, Size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(tileColour(item).darker(140));
    painter.setBrush(tileColour(item));
    painter.drawRoundedRect(QRectF(0.5, 0.5, Size - 1, Size - 1), 3, 3);
    const QString name = ItemNames().value(item);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, Size, Size), Qt::AlignCenter, name.left(1).toUpper());
    return picture;
}

QIcon ItemPictures::icon(int item)
{
    return QIcon(QPixmap::fromImage(image(item)));
}
