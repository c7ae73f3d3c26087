// SPDX-License-Identifier: MIT
// What both dialogs' confirmations do: the check of typed numbers and the engine's findings
// shown in the error viewer.
#pragma once

#include <faultkit/faultkit.h>

#include <QString>

#include <optional>

namespace zelvane_ui {

// Shows the engine's findings in a new modal viewer that offers Ignore for warnings, and
// answers its selectedButton (1 = Ignore). Throws com::Error on failure.
SHORT showFindings(ErrorItems* errors);

// The confirmation's self-check: a new error collection, Validate of `object` (through
// ISelfValidating) into it, and, when it holds findings, showFindings(). True when there are
// no findings or the user ignored them. Throws com::Error when the object cannot validate
// itself or a call fails.
bool validateAndAccept(IUnknown* object);

// The text as a number read by the user's locale (sign, decimal and grouping separators,
// exponent); nullopt for an empty text, blanks, a word or a text holding a NUL character.
std::optional<double> readNumber(const QString& text);
// A number rounded to the nearest 32-bit integer, halves to even; nullopt outside the range.
std::optional<LONG> roundToLong(double value);
// readNumber() followed by roundToLong().
std::optional<LONG> toLong(const QString& text);

} // namespace zelvane_ui
