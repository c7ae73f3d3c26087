// SPDX-License-Identifier: MIT
// System colours by their index, mapped to the application palette. Colours are looked up when
// used, so they follow the user's colour scheme instead of being copied once.
#pragma once

#include <ui/ui_export.h>

#include <QColor>
#include <QPalette>

class QWidget;

namespace ui {

enum SystemColorIndex : int
{
    ColorScrollBar = 0,
    ColorDesktop = 1,
    ColorActiveCaption = 2,
    ColorInactiveCaption = 3,
    ColorMenu = 4,
    ColorWindow = 5, // window (and text box) background
    ColorWindowFrame = 6,
    ColorMenuText = 7,
    ColorWindowText = 8,
    ColorCaptionText = 9,
    ColorActiveBorder = 10,
    ColorInactiveBorder = 11,
    ColorAppWorkspace = 12,
    ColorHighlight = 13,
    ColorHighlightText = 14,
    ColorButtonFace = 15,
    ColorButtonShadow = 16,
    ColorGrayText = 17, // text of disabled controls
    ColorButtonText = 18,
    ColorInactiveCaptionText = 19,
    ColorButtonHighlight = 20,
    Color3DDarkShadow = 21,
    Color3DLight = 22,
    ColorInfoText = 23,
    ColorInfoBackground = 24,
    ColorHotLight = 26,
    ColorGradientActiveCaption = 27,
    ColorGradientInactiveCaption = 28,
    ColorMenuHighlight = 29,
    ColorMenuBar = 30,
};

// The colour of a system colour index in the application palette; invalid for an unknown index.
UI_EXPORT QColor systemColor(int index);
UI_EXPORT QColor systemColor(int index, const QPalette& palette);

// Colours as the components store them: 0x80000000 | index for a system colour, otherwise
// 0x00BBGGRR.
using OleColor = quint32;
constexpr OleColor systemColorCode(int index)
{
    return 0x80000000u | static_cast<quint32>(index);
}
constexpr OleColor rgbColor(int red, int green, int blue)
{
    return static_cast<quint32>(red & 0xFF) | static_cast<quint32>(green & 0xFF) << 8 |
           static_cast<quint32>(blue & 0xFF) << 16;
}
UI_EXPORT QColor resolveColor(OleColor color);
UI_EXPORT OleColor oleColor(const QColor& color);

// Makes a palette role of a widget show a system colour and keeps it up to date when the
// application palette changes. A negative index stops following the role (it keeps its colour).
UI_EXPORT void setSystemColor(QWidget* widget, QPalette::ColorRole role, int index);
// The background of a widget (Base and Window roles; text boxes draw Base) from a system colour,
// followed like setSystemColor(). When disabled text would not be readable on it, the widget's
// disabled text uses the enabled text colour instead.
UI_EXPORT void setSystemBackground(QWidget* widget, int index);
// The system colour index a widget's role follows, or -1.
UI_EXPORT int systemColorIndex(const QWidget* widget, QPalette::ColorRole role);

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21.
UI_EXPORT double contrastRatio(const QColor& a, const QColor& b);
// `wanted`, or the colour of its hue nearest to it, lighter on a dark background and darker on
// a light one, whose contrast with `background` is at least `minimum`.
UI_EXPORT QColor readableColor(const QColor& wanted, const QColor& background,
                               double minimum = 4.5);

} // namespace ui
