// SPDX-License-Identifier: MIT
// The QApplication the windows need, and how windows are shown.
//
// A component may be loaded by a host that runs Qt, one that runs a GLib main loop, or one
// with no event loop at all. When no QApplication exists, ensureApplication() creates one on
// the calling thread. Modeless windows are allowed when the host's loop will serve them: when
// the host made the QApplication, or when a GLib main loop is running on the thread at the time
// the layer creates it (Qt then shares that loop); not when the layer created the application
// for a host without a loop. A host may say otherwise with setModelessAllowed().
#pragma once

#include <ui/ui_export.h>

#include <com/types.h>

#include <QString>

class QDialog;
class QWidget;

namespace ui {

// The failure of ensureApplication() when no display can be opened (a FACILITY_ITF code).
inline constexpr HRESULT UI_E_NODISPLAY = static_cast<HRESULT>(0x80040A01);
// Its description, the text a caller shows or hands on.
UI_EXPORT QString noDisplayText();

// Whether a platform could be opened given the environment: a DISPLAY, a WAYLAND_DISPLAY or
// a QT_QPA_PLATFORM chosen by the user.
struct DisplayEnvironment
{
    QString display;
    QString waylandDisplay;
    QString platform;

    static DisplayEnvironment current();
    bool canOpen() const
    {
        return !display.isEmpty() || !waylandDisplay.isEmpty() || !platform.isEmpty();
    }
};

// S_OK when a QApplication exists or has been created now. Fails without creating anything,
// with the thread's error info set:
// - UI_E_NODISPLAY, "No display is available to show the window.", when no display can be
//   opened (Qt would abort the host otherwise);
// - RPC_E_WRONG_THREAD when the application lives on another thread (widgets live on its);
// - E_UNEXPECTED when the host made a QCoreApplication that cannot show windows.
UI_EXPORT HRESULT ensureApplication() noexcept;
// True when the layer created the QApplication.
UI_EXPORT bool applicationCreatedHere();

UI_EXPORT bool modelessAllowed();
UI_EXPORT void setModelessAllowed(bool allowed);
// Back to the rule above (forgets setModelessAllowed()).
UI_EXPORT void resetModelessAllowed();

// Runs `dialog` modal to the whole application, without an owner, and answers exec()'s result
// (QDialog::Rejected as well when the dialog is destroyed while it runs).
UI_EXPORT int showModal(QDialog* dialog);
// Shows `window` without blocking when modeless windows are allowed; answers false and shows
// nothing otherwise.
UI_EXPORT bool showModeless(QWidget* window);

} // namespace ui
