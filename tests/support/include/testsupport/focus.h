// SPDX-License-Identifier: MIT
// Waiting for what keyboard input needs. A window shown is activated only when the platform's
// events arrive, and until then QWidget::setFocus() records the focus without giving it, so
// QApplication::focusWidget() can still be null or a widget of another window.
#pragma once

#include <QWidget>

#include <chrono>

namespace testsupport {

// True when `window` (a top-level widget) is visible, exposed and the active window.
bool isActiveWindow(const QWidget* window);

// True once `window` is visible, exposed and the active window; false after `timeout`.
[[nodiscard]] bool waitUntilActive(QWidget* window,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Activates w's window, gives `w` the keyboard focus and waits until the application reports it
// there; false at once for a disabled, hidden or unfocusable widget, else after `timeout`.
[[nodiscard]] bool focusOn(QWidget* w, Qt::FocusReason reason = Qt::OtherFocusReason,
                           std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace testsupport
