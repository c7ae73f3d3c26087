// SPDX-License-Identifier: MIT
// The component's texts in the user's language, from a catalog compiled into the library. The
// application's translators are never asked, nor is one installed: a host's own translations
// stay undisturbed.
#pragma once

#include <QString>

#include <optional>

namespace zelvane_ui {

// The text of `source` in the language; with a count, a plural message whose "%n" becomes n.
QString translate(const char* context, const char* source, const char* comment = nullptr,
                  std::optional<qint64> n = std::nullopt);

} // namespace zelvane_ui

// For the forms' generated code (uic -tr): the including file defines the form's context as
// ZELVANE_UI_FORM before including the form's header.
#define ZELVANE_UI_TR(text, comment) ::zelvane_ui::translate(ZELVANE_UI_FORM, text, comment)
