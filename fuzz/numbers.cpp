// SPDX-License-Identifier: MIT
// Locale-aware conversions between text, numbers and dates.
//
// Input: one byte choosing the LCID and the environment's locale (for LOCALE_USER_DEFAULT), one
// byte of flags, then the text (UTF-8, or UTF-16LE when flag bit 7 is set). The text is read as
// a number, an integer and a date, and used as a time pattern; the numbers read, and the first
// eight bytes of the text taken as a double, are formatted again. Besides not crashing, the
// conversions must keep their promises: a number read is finite, a date read is in range, and
// what is formatted reads back as the same value in the same locale.
#include "fuzzinput.h"

#include <com/api.h>
#include <com/bstr.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr LCID kLcids[] = {0x0409, 0x0407, 0x040C,           LOCALE_USER_DEFAULT,
                           0x0807, 0x0413, LOCALE_INVARIANT, 0x1234};
constexpr const char* kEnvironment[] = {"C",     "en_US.UTF-8", "de_DE.UTF-8", "fr_FR@euro",
                                        "de_CH", "nl",          "xx_YY",       ""};

std::u16string textOf(fuzz::Input& in, bool utf16)
{
    const std::string_view bytes = in.rest();
    if (!utf16)
        return com::utf8ToUtf16(bytes);
    std::u16string s(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
    return s;
}

// Text with embedded NULs stops at the first one for the C-string entry points.
std::u16string cString(const std::u16string& s)
{
    return std::u16string(s.c_str());
}

struct Moment
{
    WORD year, month, day, hour, minute, second;
    bool operator==(const Moment&) const = default;
};

std::optional<Moment> momentOf(DATE d)
{
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(d, &st))
        return std::nullopt;
    return Moment{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void formatNumber(double value, LCID lcid)
{
    com::Bstr text;
    fuzz::check(VarBstrFromR8(value, lcid, 0, text.put()) == S_OK, "VarBstrFromR8 failed");
    if (!std::isfinite(value) || (value != 0 && std::fabs(value) < DBL_MIN))
        return;
    double back = 0;
    const HRESULT hr = VarR8FromStr(text.get(), lcid, 0, &back);
    // Fifteen digits round the largest doubles up beyond the range.
    if (hr == DISP_E_OVERFLOW && std::fabs(value) > 1.79769313486231e308)
        return;
    fuzz::check(hr == S_OK, "a number formatted by VarBstrFromR8 does not read back");
    fuzz::check(std::fabs(back - value) <= std::fabs(value) * 1e-14,
                "a number formatted by VarBstrFromR8 reads back as another value");

    LONG i4 = 0;
    if (VarI4FromR8(value, &i4) == S_OK)
        fuzz::check(std::fabs(value - i4) <= 0.5, "VarI4FromR8 rounds to a far integer");
    else
        fuzz::check(std::fabs(value) >= 2147483647.5, "VarI4FromR8 refuses a value in range");
    SHORT i2 = 0;
    if (VarI2FromR8(value, &i2) == S_OK)
        fuzz::check(std::fabs(value - i2) <= 0.5, "VarI2FromR8 rounds to a far integer");
    else
        fuzz::check(std::fabs(value) >= 32767.5, "VarI2FromR8 refuses a value in range");
}

void formatDate(DATE value, LCID lcid, ULONG flags, const std::u16string& pattern)
{
    com::Bstr text;
    const HRESULT hr = VarBstrFromDate(value, lcid, flags, text.put());
    const bool inRange = std::isfinite(value) && value > DATE_MIN - 1 && value < DATE_MAX + 1;
    if (!inRange) {
        fuzz::check(FAILED(hr), "VarBstrFromDate formats a date out of range");
    } else {
        fuzz::check(hr == S_OK, "VarBstrFromDate refuses a date in range");
        if (flags == 0) {
            DATE back = 0;
            fuzz::check(VarDateFromStr(text.get(), lcid, 0, &back) == S_OK,
                        "a date formatted by VarBstrFromDate does not read back");
            fuzz::check(momentOf(value) == momentOf(back),
                        "a date formatted by VarBstrFromDate reads back as another moment");
        }
    }

    com::Bstr time;
    const HRESULT ht = VarFormatTime(value, pattern.c_str(), time.put());
    if (SUCCEEDED(ht))
        fuzz::check(time.length() <= 8 * pattern.size() + 16, "VarFormatTime output runs away");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t select = in.byte();
    const std::uint8_t flags = in.byte();
    const LCID lcid = kLcids[select & 7];
    const char* environment = kEnvironment[(select >> 3) & 7];
    setenv("LC_ALL", environment, 1);
    const ULONG dateFlags = flags & 3; // VAR_TIMEVALUEONLY, VAR_DATEVALUEONLY
    const std::u16string whole = textOf(in, flags & 0x80);
    const std::u16string text = cString(whole);

    std::vector<double> numbers;
    double r8 = 0;
    const HRESULT hr8 = VarR8FromStr(text.c_str(), lcid, 0, &r8);
    if (hr8 == S_OK) {
        fuzz::check(std::isfinite(r8), "VarR8FromStr gives a value that is not finite");
        numbers.push_back(r8);
    } else {
        fuzz::check(hr8 == DISP_E_TYPEMISMATCH || hr8 == DISP_E_OVERFLOW,
                    "VarR8FromStr answers an unexpected error");
    }

    LONG i4 = 0;
    const HRESULT hi4 = VarI4FromStr(text.c_str(), lcid, 0, &i4);
    if (hi4 == S_OK) {
        fuzz::check(hr8 == S_OK, "VarI4FromStr reads what VarR8FromStr refuses");
        LONG rounded = 0;
        fuzz::check(VarI4FromR8(r8, &rounded) == S_OK && rounded == i4,
                    "VarI4FromStr disagrees with VarR8FromStr");
    }

    DATE date = 0;
    const HRESULT hd = VarDateFromStr(text.c_str(), lcid, 0, &date);
    if (hd == S_OK) {
        fuzz::check(std::isfinite(date) && date > DATE_MIN - 1 && date < DATE_MAX + 1,
                    "VarDateFromStr gives a date out of range");
        numbers.push_back(date);
    }

    if (whole.size() * 2 >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, whole.data(), sizeof raw);
        numbers.push_back(raw);
    }
    numbers.push_back(double(i4));

    OLECHAR decimal = 0, grouping = 0;
    fuzz::check(GetLocaleSeparators(lcid, &decimal, &grouping) == S_OK && decimal != grouping,
                "a locale whose decimal and grouping separators are the same");

    for (double value : numbers) {
        formatNumber(value, lcid);
        formatDate(value, lcid, dateFlags, text);
    }
    return 0;
}
