// Adapting a form laid out in Qt Designer at 15 twips per pixel to the screen and its fonts.
#pragma once

class QWidget;

namespace zelvane_ui {

// The forms are drawn at 96 dpi, where a pixel is 15 twips. On a screen with another twips per
// pixel every control is placed and sized again from its length in twips.
void placeInTwips(QWidget* window);

// The controls have the fixed sizes of the form, made for narrower fonts than most desktops
// use: the window's font is made smaller, in half points, until every caption fits its
// control (down to a floor that stays readable). The size found is remembered per font, so
// later windows do not search again.
void fitFontToCaptions(QWidget* window);

} // namespace zelvane_ui
