// SPDX-License-Identifier: MIT
// What the component's windows have in common: a fixed dialog frame placed by its client area,
// no button that Enter or Escape would press.
#pragma once

#include <QDialog>
#include <QFontMetrics>

#include <ui/dialogcorrections.h>
#include <ui/twips.h>

#include <algorithm>

namespace faultlens {

// A fixed-size dialog frame without minimize and maximize buttons, laid out from its form, its
// client area's top-left corner at the given screen position (twips).
inline void setFixedDialogFrame(QDialog* dialog, int left, int top)
{
    ui::setFixedDialogFlags(dialog, false);
    dialog->setSizeGripEnabled(false);
    ui::layOutFormInTwips(dialog);
    ui::placeClientAreaTwips(dialog, left, top);
    // Neither Enter nor Escape presses a button or closes the window.
    ui::setNoDefaultButton(dialog);
    ui::setEscapeButton(dialog, nullptr);
}

// The name failures of the windows' handlers are shown under.
inline const QString& componentName()
{
    static const QString name = QStringLiteral("Faultlens");
    return name;
}

// The average width of a character as dialog units count it (of the 52 letters).
inline int averageCharWidth(const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return std::max(1, (width / 26 + 1) / 2);
}

} // namespace faultlens
