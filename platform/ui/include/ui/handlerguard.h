// SPDX-License-Identifier: MIT
// Runs an event handler so that no failure escapes into Qt's event loop: a failed HRESULT, a
// com::Error or any other exception is shown to the user in a message box titled with the
// component's name, with the error's number and description.
#pragma once

#include <ui/ui_export.h>

#include <com/error.h>

#include <QString>

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

class QWidget;

namespace ui {

// "Error 0x80004005" and the description (the code's standard text when it is empty).
UI_EXPORT QString handlerErrorText(HRESULT hr, const QString& description);
// Shows handlerErrorText() in a box with a critical icon and an OK button; never throws.
UI_EXPORT void showHandlerError(QWidget* parent, const QString& component, HRESULT hr,
                                const QString& description) noexcept;
// Takes the thread's error info (clearing it) and answers its description, or an empty text.
UI_EXPORT QString takeErrorDescription() noexcept;

// The component a window belongs to, for the title of its error boxes: set on a window, found
// from any widget inside it (the application's display name when none is set).
UI_EXPORT void setComponentName(QWidget* window, const QString& name);
UI_EXPORT QString componentName(const QWidget* widget);

// f returns void or an HRESULT; a failed HRESULT is described by the thread's error info.
template <class F> void guardHandler(QWidget* parent, const QString& component, F&& f) noexcept
{
    try {
        if constexpr (std::is_same_v<std::invoke_result_t<F&>, HRESULT>) {
            const HRESULT hr = f();
            if (FAILED(hr))
                showHandlerError(parent, component, hr, takeErrorDescription());
        } else {
            f();
        }
    } catch (const com::Error& e) {
        showHandlerError(parent, component, e.code(), QString::fromStdU16String(e.description()));
    } catch (const std::bad_alloc&) {
        showHandlerError(parent, component, E_OUTOFMEMORY, QString());
    } catch (const std::exception& e) {
        showHandlerError(parent, component, E_FAIL, QString::fromUtf8(e.what()));
    } catch (...) {
        showHandlerError(parent, component, E_UNEXPECTED, QString());
    }
}

// The same, titled with componentName(parent).
template <class F> void guardHandler(QWidget* parent, F&& f) noexcept
{
    QString component;
    try {
        component = componentName(parent);
    } catch (...) {
    }
    guardHandler(parent, component, std::forward<F>(f));
}

} // namespace ui
