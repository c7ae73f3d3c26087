// SPDX-License-Identifier: MIT
#include "testsupport/focus.h"
#include "testsupport/wait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

namespace testsupport {

namespace {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return waitFor(condition, static_cast<int>(timeout.count()));
}

} // namespace

bool isActiveWindow(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return window->isVisible() && handle && handle->isExposed() && window->isActiveWindow() &&
           QApplication::activeWindow() == window;
}

bool waitUntilActive(QWidget* window, std::chrono::milliseconds timeout)
{
    if (!window)
        return false;
    window = window->window();
    return waitUntil([&] { return isActiveWindow(window); }, timeout);
}

bool focusOn(QWidget* w, Qt::FocusReason reason, std::chrono::milliseconds timeout)
{
    // A disabled, hidden or unfocusable widget never gets the focus: no point in waiting.
    if (!w || !w->isEnabled() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus)
        return false;
    QWidget* window = w->window();
    if (!isActiveWindow(window))
        window->activateWindow();
    if (!waitUntilActive(window, timeout))
        return false;
    w->setFocus(reason);
    // setFocus() on a widget with a focus proxy focuses the proxy.
    QWidget* target = w;
    while (target->focusProxy())
        target = target->focusProxy();
    return waitUntil([&] { return QApplication::focusWidget() == target; }, timeout);
}

} // namespace testsupport
