// SPDX-License-Identifier: MIT
// Twips (1/1440 inch) and screen pixels. Window tables give lengths in twips; the screen's
// logical dpi decides how many twips one pixel is (96 dpi: 15, 120 dpi: 12).
#pragma once

#include <ui/ui_export.h>

#include <QRect>

class QWidget;

namespace ui {

// Twips per pixel of the primary screen, or the value set with setTwipsPerPixel().
UI_EXPORT int twipsPerPixel();
// Overrides the screen's value (for tests); 0 goes back to the screen.
UI_EXPORT void setTwipsPerPixel(int twips);

// Both round to the nearest whole number, halves away from zero.
UI_EXPORT int twipsToPixels(int twips);
UI_EXPORT int pixelsToTwips(int pixels);
UI_EXPORT int pixelsToTwips(double pixels);

// A rectangle given in twips, in pixels.
UI_EXPORT QRect twipsRect(int left, int top, int width, int height);
// Places and sizes a child control from twips.
UI_EXPORT void setGeometryTwips(QWidget* widget, int left, int top, int width, int height);
// The windows' forms (.ui files) give every position and size in twips, as the layout tables
// do. After setupUi(): places every named widget of `window` in pixels of this screen and fixes
// the window's size (a form's client area) in pixels too. In a right-to-left layout the form is
// mirrored: a control at x of width w within its frame goes to width - x - w.
UI_EXPORT void layOutFormInTwips(QWidget* window);

} // namespace ui
