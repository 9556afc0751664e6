#pragma once

#include <QSize>

class QWidget;

// Gives a dialog of fixed size the size its layout needs, with the intended
// size as the least: texts are never cut whatever the font and the screen's
// DPI. Called when the dialog is built and again when it is shown or its
// font changes, since only then is its content's true size known.
namespace DialogFit {

void fit(QWidget &dialog, QSize intendedPixels);

} // namespace DialogFit
