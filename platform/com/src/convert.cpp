// SPDX-License-Identifier: MIT
// Text <-> number conversions of OLE Automation.
#include "convert_p.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace com::detail {

namespace {

// Besides space and tab this accepts the no-break space and the narrow no-break space.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F';
}
// Only ASCII digits are digits: other scripts' digits are not numbers here.
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isGrouping(char16_t c, const LocaleInfo& l)
{
    return c == l.grouping || l.groupingAlso.find(c) != std::u16string_view::npos;
}

// Returns -1 for a character that is no digit of the base: '9' is 9 in base 16 but -1 in base 8.
int digitValue(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v < base ? v : -1;
}

// "&H1F" and "&O17": OLE's hexadecimal and octal forms, read as unsigned numbers.
HRESULT parseRadix(std::u16string_view s, double* out)
{
    // The caller has checked both prefix characters, so s[1] exists and anything but H means
    // octal.
    const int base = (s[1] == u'H' || s[1] == u'h') ? 16 : 8;
    std::size_t i = 2;
    double value = 0;
    std::size_t digits = 0;
    for (; i < s.size(); ++i) {
        const int d = digitValue(s[i], base);
        if (d < 0)
            break;
        // Accumulating in a double avoids integer wrap-around; values are exact up to 2^53. "&H1F"
        // gives 1, then 1 * 16 + 15 = 31.
        value = value * base + d;
        ++digits;
    }
    while (i < s.size() && isBlank(s[i]))
        ++i;
    // Rejects a bare "&H" as well as text left over after the digits, such as "&O18".
    if (digits == 0 || i != s.size())
        return DISP_E_TYPEMISMATCH;
    if (!std::isfinite(value))
        return DISP_E_OVERFLOW;
    *out = value;
    return S_OK;
}

} // namespace

// Rewrites the text into a locale-free form while checking it, then converts that. With ',' as
// grouping and '.' as decimal separator, " 1,234.5e2 " becomes "1234.5e2" and yields 123450.
HRESULT parseNumber(std::u16string_view s, const LocaleInfo& locale, double* out)
{
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    s.remove_prefix(i);
    i = 0;
    // Tested before the sign, so "-&H1F" is not a radix number and ends as a type mismatch.
    if (s.size() >= 2 && s[0] == u'&' &&
        (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o'))
        return parseRadix(s, out);

    // Build the ASCII form "-123.45e6" for from_chars, which ignores the C locale.
    std::string ascii;
    ascii.reserve(s.size() + 2);
    // A plus sign is consumed but not copied, since from_chars does not accept one.
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    std::size_t intDigits = 0, fracDigits = 0;
    std::size_t leadingZeros = 0; // zeros before the first significant integer digit
    // Group sizes are not checked: "1,23" reads as 123. In "1,,2" the first comma is not followed
    // by a digit, so the loop stops there and the leftover text is rejected below.
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            // The counts are equal only while nothing but zeros has been seen: "007" ends with
            // leadingZeros 2 and intDigits 3.
            if (intDigits == leadingZeros && s[i] == u'0')
                ++leadingZeros;
            ascii.push_back(static_cast<char>(s[i]));
            ++intDigits;
        } else if (intDigits > 0 && isGrouping(s[i], locale) && i + 1 < s.size() &&
                   isDigit(s[i + 1])) {
            // A grouping separator counts only between digits.
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == locale.decimal) {
        ascii.push_back('.');
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            ascii.push_back(static_cast<char>(s[i]));
            ++fracDigits;
        }
    }
    // One digit on either side of the separator is enough, so ".5" and "5." pass, while an empty
    // text, a lone sign or a lone separator does not.
    if (intDigits + fracDigits == 0)
        return DISP_E_TYPEMISMATCH;
    long long exponent = 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            negative = s[j++] == u'-';
        const std::size_t first = j;
        // The cap keeps a long run of exponent digits from overflowing; a billion is already far
        // outside the range of a double.
        for (; j < s.size() && isDigit(s[j]); ++j)
            exponent = std::min<long long>(exponent * 10 + (s[j] - u'0'), 1'000'000'000);
        if (j == first)
            return DISP_E_TYPEMISMATCH;
        if (negative)
            exponent = -exponent;
        ascii += 'e';
        ascii += std::to_string(exponent);
        i = j;
    }
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i != s.size())
        return DISP_E_TYPEMISMATCH;

    double value = 0;
    const auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars reports both directions with the same code, so the decimal magnitude decides.
    // "1e400" gives 1 + 400 = 401, an overflow; "1e-400" gives 1 - 400 = -399, which becomes zero
    // with its sign kept.
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is zero; too large is an overflow.
        const long long magnitude = static_cast<long long>(intDigits - leadingZeros) + exponent;
        if (magnitude > 0)
            return DISP_E_OVERFLOW;
        value = ascii[0] == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc() || end != ascii.data() + ascii.size()) {
        return DISP_E_TYPEMISMATCH;
    }
    *out = value;
    return S_OK;
}

HRESULT roundToInteger(double value, int bits, bool isSigned, double* out)
{
    if (std::isnan(value))
        return DISP_E_OVERFLOW;
    // Rounds by hand, so the result does not depend on the floating-point rounding mode. 2.5 has
    // floor 2, which is even, and stays 2; 3.5 becomes 4; -2.5 has floor -3, which is odd, and
    // becomes -2.
    double r = std::floor(value);
    const double diff = value - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0))
        r += 1;
    const double limit = std::ldexp(1.0, isSigned ? bits - 1 : bits);
    const double low = isSigned ? -limit : 0.0;
    // The check comes after rounding: for 16 signed bits 32767.5 rounds to 32768 and fails, while
    // -32768.5 rounds to -32768 and passes. Infinities fail here too.
    if (!(r >= low && r < limit))
        return DISP_E_OVERFLOW;
    *out = r == 0 ? 0.0 : r; // no negative zero
    return S_OK;
}

std::u16string formatReal(double value, int digits, const LocaleInfo& locale)
{
    // Also catches negative zero, which would otherwise print as "-0".
    if (value == 0)
        return u"0";
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::u16string out;
    // A text that does not fit the buffer yields an empty string, not an error.
    if (ec != std::errc())
        return out;
    for (char* p = buffer; p != end; ++p) {
        const char c = *p;
        if (c == '.')
            out.push_back(locale.decimal);
        else if (c == 'e')
            out.push_back(u'E');
        else
            out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

// The length is passed along, so the view need not end in a null character. Returns null when the
// allocation fails.
BSTR allocBstr(std::u16string_view s)
{
    return SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
}

} // namespace com::detail

using namespace com::detail;

namespace {

// A null text counts as empty, which parseNumber rejects as a type mismatch.
std::u16string_view textOf(LPCOLESTR text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

COM_API HRESULT VarR8FromStr(LPCOLESTR text, LCID lcid, ULONG flags, double* out)
{
    if (!out)
        return E_POINTER;
    return parseNumber(textOf(text), localeFor(lcid, Category::Numeric), out);
}

COM_API HRESULT VarI4FromR8(double value, LONG* out)
{
    if (!out)
        return E_POINTER;
    double r;
    HRESULT hr = roundToInteger(value, 32, true, &r);
    // r is set only on success, and the range check makes the cast well defined. On failure *out
    // keeps its old value.
    if (SUCCEEDED(hr))
        *out = static_cast<LONG>(r);
    return hr;
}

COM_API HRESULT VarI2FromR8(double value, SHORT* out)
{
    if (!out)
        return E_POINTER;
    double r;
    HRESULT hr = roundToInteger(value, 16, true, &r);
    if (SUCCEEDED(hr))
        *out = static_cast<SHORT>(r);
    return hr;
}

COM_API HRESULT VarI4FromStr(LPCOLESTR text, LCID lcid, ULONG flags, LONG* out)
{
    if (!out)
        return E_POINTER;
    double value;
    // Going through a double loses nothing, as it holds every LONG exactly; "2.5" is accepted and
    // gives 2.
    HRESULT hr = VarR8FromStr(text, lcid, flags, &value);
    if (FAILED(hr))
        return hr;
    return VarI4FromR8(value, out);
}

COM_API HRESULT VarBstrFromR8(double value, LCID lcid, ULONG flags, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // An exception and a failed allocation both leave *out null, so the single test below covers
    // them. Fifteen digits hide binary noise: 0.1 + 0.2 prints as 0.3.
    try {
        *out = allocBstr(formatReal(value, 15, localeFor(lcid, Category::Numeric)));
    } catch (...) {
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}
