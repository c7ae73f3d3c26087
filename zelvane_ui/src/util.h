// Routines both dialogs share: text boxes switched with their background, input errors and the
// engine's findings shown in the error viewer, and the check of typed numbers.
#pragma once

#include <com/ptr.h>
#include <faultkit/faultkit.h>

#include <QString>

#include <optional>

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
