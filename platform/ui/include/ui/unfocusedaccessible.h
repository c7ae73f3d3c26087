// SPDX-License-Identifier: MIT
// The accessible object of a widget that only holds or hands on the focus (a control's frame, a
// scroll area's viewport): it says that it is there, never that it takes or has the focus, so
// that a screen reader lands on the control inside. Header only, for libraries that do not link
// the toolkit layer.
#pragma once

#include <QAccessibleWidget>

namespace ui {

class UnfocusedAccessible final : public QAccessibleWidget
{
public:
    UnfocusedAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

} // namespace ui
