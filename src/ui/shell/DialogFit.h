#pragma once

#include <QSize>

class QLabel;
class QWidget;

// Gives a dialog of fixed size the size its layout needs, with the intended
// size as the least: texts are never cut whatever the font and the screen's
// DPI. Called when the dialog is built and again when it is shown or its
// font changes, since only then is its content's true size known.
namespace DialogFit {

void fit(QWidget &dialog, QSize intendedPixels);

// A caption in a place of fixed width: its font made smaller, down to three
// quarters, until the whole text fits (a caption longer than that is cut).
void fitText(QLabel &label);

} // namespace DialogFit
