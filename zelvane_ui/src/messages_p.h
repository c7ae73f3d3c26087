// The component's own message boxes (help failures, an unknown criterion kind).
#pragma once

#include <QString>

namespace zelvane_ui {

// A modal box with an exclamation-mark icon and only an OK button.
void showExclamation(const QString& title, const QString& text);
// A modal box with only an OK button and no icon.
void showMessage(const QString& text);

} // namespace zelvane_ui
