#include "ui/shell/DialogFit.h"

#include <QLayout>
#include <QWidget>

namespace DialogFit {

void fit(QWidget &dialog, QSize intendedPixels)
{
    dialog.ensurePolished();
    if (QLayout *layout = dialog.layout())
        layout->activate();
    const QSize needed = intendedPixels.expandedTo(dialog.sizeHint()).expandedTo(dialog.minimumSizeHint());
    if (dialog.minimumSize() != needed || dialog.maximumSize() != needed)
        dialog.setFixedSize(needed);
}

} // namespace DialogFit
