// SPDX-License-Identifier: MIT
// Adapting a form's fixed sizes to the desktop's fonts.
#pragma once

class QWidget;

namespace zelvane_ui {

// The controls have the fixed sizes of the form, made for narrower fonts than most desktops
// use: the window's font is made smaller, in half points, until every caption fits its
// control (down to a floor that stays readable). The size found is remembered per font, so
// later windows do not search again.
void fitFontToCaptions(QWidget* window);

// The frames (group boxes) of the window draw their line through the middle of their title, the
// title breaking it, so that the line lies above the controls at their fixed places at every
// resolution; the controls keep their places and sizes.
void drawFrameLinesThroughTitles(QWidget* window);

} // namespace zelvane_ui
