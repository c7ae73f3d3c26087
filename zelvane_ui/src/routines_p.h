// SPDX-License-Identifier: MIT
// The routines both dialogs share, under the names the dialogs' contract gives them: text boxes
// switched with their background, and input errors shown in the error viewer.
#pragma once

#include <com/ptr.h>
#include <faultkit/faultkit.h>

#include <QString>

class QLineEdit;

namespace zelvane_ui {

// Enables or disables a text box together with its background: the window background
// (system colour 5) when enabled, the grey of disabled text (system colour 17) when disabled,
// both followed when the palette changes. The text is kept.
void SetTextBoxEnabled(QLineEdit* textBox, bool enabled);

// Shows one input error (severity 8, the given code and message, nothing else set) in a modal
// error viewer and returns when the user has closed it. Failures of the error library or the
// viewer are thrown as com::Error.
void ReportError(const QString& message, LONG errorCode);

// Shows `error` in a new modal error viewer; the reference the viewer hands back replaces
// `error`. Throws com::Error on failure.
void ShowErrorInViewer(com::Ptr<ErrorItem>& error);

} // namespace zelvane_ui
