// SPDX-License-Identifier: MIT
// Conversions shared by the Var* functions and VariantChangeType.
#pragma once

#include "locale_p.h"

#include <com/api.h>

#include <string>
#include <string_view>

namespace com::detail {

// Locale-aware text to double; DISP_E_TYPEMISMATCH for text that is no number, DISP_E_OVERFLOW
// for a number beyond the range of a double.
HRESULT parseNumber(std::u16string_view text, const LocaleInfo& locale, double* out);

// Halves to even; DISP_E_OVERFLOW unless the rounded value lies in [-2^(bits-1), 2^(bits-1))
// (signed) or [0, 2^bits) (unsigned).
HRESULT roundToInteger(double value, int bits, bool isSigned, double* out);

// Shortest text of at most `digits` significant digits with the locale's decimal separator,
// an exponent ("1E+20") for very large and very small magnitudes.
std::u16string formatReal(double value, int digits, const LocaleInfo& locale);

// Text of an OLE date in the locale's short date and long time formats; flags VAR_DATEVALUEONLY
// and VAR_TIMEVALUEONLY. DISP_E_OVERFLOW outside the date range.
HRESULT formatDate(DATE value, ULONG flags, const LocaleInfo& locale, std::u16string* out);

// Dates and times in the locale's short formats and in ISO 8601.
HRESULT parseDate(std::u16string_view text, const LocaleInfo& locale, DATE* out);

// True for a value inside 100-01-01 00:00 .. 9999-12-31 23:59:59.
bool dateInRange(double value);

BSTR allocBstr(std::u16string_view s);

} // namespace com::detail
