// SPDX-License-Identifier: MIT
// The component's own message boxes (help failures, an unknown criterion kind).
#pragma once

#include <QString>

class QWidget;

namespace zelvane_ui {

// A modal box with an exclamation-mark icon and only an OK button.
void showExclamation(QWidget* parent, const QString& title, const QString& text);
// A modal box with only an OK button and no icon.
void showMessage(QWidget* parent, const QString& text);

} // namespace zelvane_ui
