// SPDX-License-Identifier: MIT
// The component's texts in the user's language, from a catalog compiled into the library. The
// application's translators are never asked, nor is one installed: a host's own translations
// stay undisturbed.
#pragma once

#include <QString>

namespace faultlens {

QString translate(const char* context, const char* source, const char* comment = nullptr);

} // namespace faultlens

// For the forms' generated code (uic -tr): the including file defines the form's context as
// FAULTLENS_FORM before including the form's header.
#define FAULTLENS_TR(text, comment) ::faultlens::translate(FAULTLENS_FORM, text, comment)
