/*
 * Sizes dialogs and shrinks captions by measuring their content: fit polishes the dialog and
 * activates its layout before reading the size hints, and fitText lowers a label's point size half
 * a point at a time.
 */
#include "ui/shell/DialogFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace DialogFit {

void fit(QWidget &dialog, QSize intendedPixels)
{
    dialog.ensurePolished();
    if (QLayout *layout = dialog.layout())
        layout->activate();
    const QSize needed = intendedPixels.expandedTo(dialog.sizeHint()).expandedTo(dialog.minimumSizeHint());
    // An unchanged size is not set again, so repeated calls on show or font change do nothing.
    if (dialog.minimumSize() != needed || dialog.maximumSize() != needed)
        dialog.setFixedSize(needed);
}

void fitText(QLabel &label)
{
    QFont font = label.font();
    if (font.pointSizeF() <= 0)
        return; // a font sized in pixels is left as it is
    // A 10 pt caption can step down through 9.5, 9, 8.5 and 8 to 7.5 pt, and no lower.
    const qreal least = font.pointSizeF() * 0.75;
    const int room = label.contentsRect().width() - 2 * label.margin() - std::max(label.indent(), 0);
    while (font.pointSizeF() - 0.5 >= least && QFontMetrics(font).horizontalAdvance(label.text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    if (font != label.font())
        label.setFont(font);
}

} // namespace DialogFit
