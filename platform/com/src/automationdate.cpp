// SPDX-License-Identifier: MIT
// OLE Automation dates: days since 1899-12-30, the fraction the time of day. A negative date
// counts days backwards but its fraction still runs forwards from midnight: -1.25 is
// 1899-12-29 06:00.
#include "convert_p.h"

#include <cmath>
#include <optional>

namespace com::detail {

namespace {

// Dates pass through here as a day number counted from 1899-12-30 plus a second of the day.
// Parsing builds that pair and compose() packs it into a DATE; formatting unpacks a DATE with
// split() and turns the day into a calendar date. The calendar helpers count from 1970-01-01
// instead, so callers add kEpoch before civilFromDays() and subtract it after daysFromCivil():
// 1970-01-01 is 0 there and 0 + 25569 = 25569 as a DATE.
constexpr long kEpoch = -25569;     // 1899-12-30 in days since 1970-01-01
constexpr long kFirstDay = -657434; // 100-01-01
constexpr long kLastDay = 2958465;  // 9999-12-31
constexpr long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a Gregorian date. Years are taken to start in March, so that a leap day
// falls at the end and does not shift the months after it.
long daysFromCivil(long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // An era is 400 years or 146097 days, after which the calendar repeats. The adjustment for
    // negative years makes the division round down, which keeps yoe within 0 to 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Adding -3 to an unsigned month wraps round to the right value. For 1970-01-01 the year is
    // 1969 and the month index 10, so doy is 306, doe is 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

struct Civil
{
    long year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil(), with the same March-based years.
Civil civilFromDays(long z)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The leap days are taken out before dividing by 365; otherwise the last days of an era would
    // be counted into a later year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Month indexes 10 and 11 are January and February, which belong to the next calendar year.
    return {y + (m <= 2), m, d};
}

// Needs m from 1 to 12, since it indexes the table without a check.
unsigned daysInMonth(long y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// The day number (0 = 1899-12-30) and second of the day of a date in range, rounded to the
// nearest second.
struct Split
{
    long day;
    long second;
};

// The value must have passed dateInRange() or be small already, because the cast to long has no
// check of its own.
Split split(DATE value)
{
    const double whole = std::trunc(value);
    long day = static_cast<long>(whole);
    // The absolute value makes the fraction run forwards on negative days too: -1.25 gives day -1
    // and second 21600, which is 06:00.
    long second = std::lround(std::fabs(value - whole) * kSecondsPerDay);
    // Rounding can reach 86400, which is midnight of the following day. The last supported day has
    // no successor, so it stays at 23:59:59.
    if (second >= kSecondsPerDay) {
        if (day < kLastDay) {
            ++day;
            second = 0;
        } else {
            second = kSecondsPerDay - 1;
        }
    }
    return {day, second};
}

// The inverse of split(): on negative days the time is subtracted, so day -1 and second 21600 give
// -1.25.
DATE compose(long day, long second)
{
    const double time = static_cast<double>(second) / kSecondsPerDay;
    return day >= 0 ? day + time : day - time;
}

// Appends a number that must not be negative, with zeros up to at least `width` digits; a longer
// number is never cut.
void appendNumber(std::u16string& out, long value, int width)
{
    std::u16string digits;
    // The body runs once even for zero, which therefore yields a digit.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (static_cast<int>(digits.size()) < width)
        digits.insert(digits.begin(), u'0');
    out += digits;
}

char16_t upperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c;
}

// Includes the no-break and narrow no-break spaces as well as the plain space and tab.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F';
}
bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A small cursor over the text being parsed.
struct Reader
{
    std::u16string_view s;
    std::size_t i = 0;

    bool atEnd() const { return i >= s.size(); }
    // Yields NUL past the end, so callers can compare the next character without testing for the
    // end first.
    char16_t peek(std::size_t k = 0) const { return i + k < s.size() ? s[i + k] : u'\0'; }
    void skipBlanks()
    {
        while (!atEnd() && isBlank(s[i]))
            ++i;
    }
    // Digits; the count of digits read goes to `count`.
    std::optional<long> number(int* count = nullptr)
    {
        long v = 0;
        int n = 0;
        // Nine digits always fit in a long, even one of 32 bits. A number with a tenth digit is
        // refused below instead of being split in two.
        while (!atEnd() && isDigit(s[i]) && n < 9) {
            v = v * 10 + (s[i] - u'0');
            ++i;
            ++n;
        }
        if (count)
            *count = n;
        if (n == 0 || (!atEnd() && isDigit(s[i])))
            return std::nullopt;
        return v;
    }
};

// [blanks] H:MM[:SS[.fff]] [AM|PM|A|P], or H AM|PM; the second of the day.
std::optional<long> readTime(Reader& r)
{
    r.skipBlanks();
    auto hour = r.number();
    if (!hour)
        return std::nullopt;
    long minute = 0, second = 0;
    double fraction = 0;
    bool hasMinutes = false;
    if (r.peek() == u':') {
        // After a colon digits are required, so "10:" is not a time.
        ++r.i;
        auto m = r.number();
        if (!m)
            return std::nullopt;
        minute = *m;
        hasMinutes = true;
        if (r.peek() == u':') {
            ++r.i;
            auto sec = r.number();
            if (!sec)
                return std::nullopt;
            second = *sec;
            // The point belongs to the seconds only when a digit follows; otherwise it stays
            // unread and the caller rejects it as trailing text.
            if (r.peek() == u'.' && isDigit(r.peek(1))) {
                ++r.i;
                double scale = 0.1;
                while (!r.atEnd() && isDigit(r.peek())) {
                    fraction += (r.peek() - u'0') * scale;
                    scale /= 10;
                    ++r.i;
                }
            }
        }
    }
    r.skipBlanks();
    int marker = 0; // 1 AM, 2 PM
    const char16_t c = upperAscii(r.peek());
    if (c == u'A' || c == u'P') {
        marker = c == u'A' ? 1 : 2;
        ++r.i;
        // The M is optional, so "5 p" reads like "5 pm".
        if (upperAscii(r.peek()) == u'M')
            ++r.i;
    }
    // A bare number is not a time: "5" needs minutes or a marker.
    if (!hasMinutes && !marker)
        return std::nullopt;
    long h = *hour;
    if (marker) {
        if (h < 1 || h > 12)
            return std::nullopt;
        // Twelve counts as zero before the half day is added: 12 AM is hour 0, 12 PM is 12 and 1
        // PM is 13.
        h = (h % 12) + (marker == 2 ? 12 : 0);
    }
    if (h > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // Rounding the fraction can give 86400, as for 23:59:59.6; parseDate() limits it to the last
    // second of the day.
    return h * 3600 + minute * 60 + second + std::lround(fraction);
}

// Goes by the digits written, not by the value: "29" becomes 2029 and "30" becomes 1930, while
// "0029" stays 29 and then fails validDate().
long expandYear(long year, int digits)
{
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

// The month is tested before daysInMonth() is called, which relies on it.
bool validDate(long y, long m, long d)
{
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 &&
           d <= static_cast<long>(daysInMonth(y, static_cast<unsigned>(m)));
}

// The date part at the reader, in the locale's order or as ISO yyyy-mm-dd; the day number.
std::optional<long> readDate(Reader& r, const LocaleInfo& locale)
{
    int n1 = 0, n2 = 0, n3 = 0;
    auto a = r.number(&n1);
    if (!a)
        return std::nullopt;
    const char16_t sep = r.peek();
    // The usual separators are accepted whatever the locale, but both must be the same: "1/2-2000"
    // is refused.
    if (sep != locale.dateSeparator && sep != u'/' && sep != u'-' && sep != u'.')
        return std::nullopt;
    ++r.i;
    auto b = r.number(&n2);
    if (!b || r.peek() != sep)
        return std::nullopt;
    ++r.i;
    auto c = r.number(&n3);
    if (!c)
        return std::nullopt;
    long y, m, d;
    // Three or more digits in front can only be a year, so year-month-day is read regardless of
    // the locale.
    if (n1 >= 3) {
        y = *a;
        m = *b;
        d = *c;
    } else {
        if (n3 > 4)
            return std::nullopt;
        y = expandYear(*c, n3);
        if (locale.order == DateOrder::DMY) {
            d = *a;
            m = *b;
        } else {
            m = *a;
            d = *b;
        }
        // A month beyond 12 that makes sense as the day: read the two the other way round.
        if (!validDate(y, m, d) && validDate(y, d, m))
            std::swap(m, d);
    }
    if (!validDate(y, m, d))
        return std::nullopt;
    return daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpoch;
}

} // namespace

// Each bound lies a whole day beyond the first and last day, exclusive, because the time of day
// moves the value away from zero on both sides: -657434.75 is still 100-01-01. NaN fails both
// comparisons.
bool dateInRange(double value)
{
    return value > kFirstDay - 1.0 && value < kLastDay + 1.0;
}

// Parses a date, a time or a date followed by a time; the whole text must be used up. `out` is
// written only on success. A date alone means midnight, and a time alone gets day 0.
HRESULT parseDate(std::u16string_view text, const LocaleInfo& locale, DATE* out)
{
    Reader r{text};
    r.skipBlanks();
    long day = 0;
    long second = 0;
    bool any = false;
    // A time alone starts with digits and a colon or a marker; anything else starts with a date.
    Reader probe = r;
    // The probe is a copy, so looking past the first number leaves the real reader at the start.
    // "10:30" and "5 pm" are times; "1/2/2000" is a date.
    probe.number();
    probe.skipBlanks();
    const char16_t next = upperAscii(probe.peek());
    const bool timeFirst = probe.peek() == u':' || next == u'A' || next == u'P';
    if (!timeFirst) {
        auto d = readDate(r, locale);
        if (!d)
            return DISP_E_TYPEMISMATCH;
        day = *d;
        any = true;
        // ISO text may join date and time with a T, as in 2000-01-02T10:00.
        if (r.peek() == u'T' || r.peek() == u't')
            ++r.i;
    }
    r.skipBlanks();
    if (!r.atEnd()) {
        auto t = readTime(r);
        if (!t)
            return DISP_E_TYPEMISMATCH;
        second = *t;
        any = true;
    }
    r.skipBlanks();
    if (!any || !r.atEnd())
        return DISP_E_TYPEMISMATCH;
    *out = compose(day, std::min(second, kSecondsPerDay - 1));
    return S_OK;
}

HRESULT formatDate(DATE value, ULONG flags, const LocaleInfo& locale, std::u16string* out)
{
    if (!dateInRange(value))
        return DISP_E_OVERFLOW;
    const Split s = split(value);
    const bool dateOnly = flags & VAR_DATEVALUEONLY;
    const bool timeOnly = flags & VAR_TIMEVALUEONLY;
    // Without flags, the date is left out on day 0 and the time at midnight: 0.25 shows only a
    // time, 1.0 only a date, 1.5 both. The value 0 still shows its time, so the text is not empty.
    const bool showDate = !timeOnly && (dateOnly || s.day != 0);
    const bool showTime = !dateOnly && (timeOnly || s.second != 0 || s.day == 0);
    std::u16string text;
    if (showDate) {
        const Civil c = civilFromDays(s.day + kEpoch);
        const int pad = locale.padDayMonth ? 2 : 1;
        auto year = [&] { appendNumber(text, c.year, 4); };
        auto month = [&] { appendNumber(text, c.month, pad); };
        auto dayOf = [&] { appendNumber(text, c.day, pad); };
        const char16_t sep = locale.dateSeparator;
        switch (locale.order) {
        case DateOrder::MDY:
            month(), text += sep, dayOf(), text += sep, year();
            break;
        case DateOrder::DMY:
            dayOf(), text += sep, month(), text += sep, year();
            break;
        case DateOrder::YMD:
            year(), text += sep, month(), text += sep, dayOf();
            break;
        }
    }
    if (showTime) {
        if (showDate)
            text += u' ';
        const long h = s.second / 3600, m = s.second / 60 % 60, sec = s.second % 60;
        if (locale.hours12) {
            // Hours 0 and 12 both show as 12, and 13 as 1.
            appendNumber(text, h % 12 == 0 ? 12 : h % 12, 1);
        } else {
            appendNumber(text, h, 2);
        }
        text += u':';
        appendNumber(text, m, 2);
        text += u':';
        appendNumber(text, sec, 2);
        if (locale.hours12)
            text += h < 12 ? u" AM" : u" PM";
    }
    *out = std::move(text);
    return S_OK;
}

} // namespace com::detail

using namespace com::detail;

COM_API INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date)
{
    if (!st || !date)
        return 0;
    // Days 0 and 29 to 31 beyond the month's end roll over into the neighbouring month;
    // milliseconds are ignored.
    if (st->wMonth < 1 || st->wMonth > 12 || st->wDay > 31 || st->wYear < 100 || st->wYear > 9999 ||
        st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59)
        return 0;
    // Counting from the first of the month makes the day roll over: 31 February 2001 is 1 February
    // plus 30 days, or 3 March.
    const long day =
        daysFromCivil(st->wYear, st->wMonth, 1) + (static_cast<long>(st->wDay) - 1) - kEpoch;
    // Day 0 of January 100 rolls back to a day before the supported range.
    if (day < kFirstDay || day > kLastDay)
        return 0;
    *date = compose(day, st->wHour * 3600L + st->wMinute * 60L + st->wSecond);
    return 1;
}

COM_API INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* st)
{
    if (!st || !dateInRange(date))
        return 0;
    // The second is already rounded and below 86400, so the hour stays within 0 to 23.
    const Split s = split(date);
    const Civil c = civilFromDays(s.day + kEpoch);
    st->wYear = static_cast<WORD>(c.year);
    st->wMonth = static_cast<WORD>(c.month);
    st->wDay = static_cast<WORD>(c.day);
    // 1899-12-30 was a Saturday.
    st->wDayOfWeek = static_cast<WORD>(((s.day % 7) + 7 + 6) % 7);
    st->wHour = static_cast<WORD>(s.second / 3600);
    st->wMinute = static_cast<WORD>(s.second / 60 % 60);
    st->wSecond = static_cast<WORD>(s.second % 60);
    st->wMilliseconds = 0;
    return 1;
}

COM_API HRESULT VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* out)
{
    if (!out)
        return E_POINTER;
    // A null text is parsed as an empty one, which gives DISP_E_TYPEMISMATCH.
    return parseDate(text ? std::u16string_view(text) : std::u16string_view(),
                     localeFor(lcid, Category::Time), out);
}

COM_API HRESULT VarBstrFromDate(DATE value, LCID lcid, ULONG flags, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // No exception leaves this function: it ends with `out` still null and is reported as
    // E_OUTOFMEMORY, as is a null result from allocBstr().
    try {
        std::u16string text;
        HRESULT hr = formatDate(value, flags, localeFor(lcid, Category::Time), &text);
        if (FAILED(hr))
            return hr;
        *out = allocBstr(text);
    } catch (...) {
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Formats only the time of day: 0.75 with "hh:nn AM/PM" gives "06:00 PM".
COM_API HRESULT VarFormatTime(DATE value, LPCOLESTR pattern, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!pattern || !std::isfinite(value))
        return E_INVALIDARG;
    // Dropping the whole days first makes a range check unnecessary. A fraction that rounds up to
    // midnight gives second 0.
    const long second = split(std::fmod(value, 1.0)).second;
    const long h = second / 3600, m = second / 60 % 60, s = second % 60;
    const std::u16string_view p(pattern);

    // Needs i <= p.size(), or the subtraction wraps. Only the pattern is upper-cased, so a
    // caseless `what` must be given in capitals.
    auto startsWith = [&](std::size_t i, std::u16string_view what, bool caseless) {
        if (p.size() - i < what.size())
            return false;
        for (std::size_t k = 0; k < what.size(); ++k) {
            const char16_t a = caseless ? upperAscii(p[i + k]) : p[i + k];
            if (a != what[k])
                return false;
        }
        return true;
    };
    // A marker anywhere (outside quotes) makes h and hh 12-hour.
    bool twelve = false;
    // A separate pass, since the marker may come after the hour it affects. Quoted and escaped
    // characters are skipped just as the output pass does.
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == u'"' || p[i] == u'\'') {
            const std::size_t close = p.find(p[i], i + 1);
            i = close == std::u16string_view::npos ? p.size() : close;
        } else if (p[i] == u'\\') {
            ++i;
        } else if (startsWith(i, u"AM/PM", true) || startsWith(i, u"A/P", true) ||
                   startsWith(i, u"tt", false)) {
            twelve = true;
        }
    }
    try {
        std::u16string text;
        const bool pm = h >= 12;
        for (std::size_t i = 0; i < p.size();) {
            const char16_t c = p[i];
            // Counts equal characters of the same case, so "Hh" is two fields.
            auto run = [&] {
                std::size_t n = 1;
                while (i + n < p.size() && p[i + n] == c)
                    ++n;
                return n;
            };
            if (c == u'"' || c == u'\'') {
                // An unclosed quote makes the rest of the pattern literal; i then passes the end
                // and the loop stops.
                std::size_t close = p.find(c, i + 1);
                if (close == std::u16string_view::npos)
                    close = p.size();
                text += p.substr(i + 1, close - i - 1);
                i = close + 1;
            } else if (c == u'\\') {
                if (i + 1 < p.size())
                    text += p[i + 1];
                i += 2;
            } else if (startsWith(i, u"AM/PM", true)) {
                // The marker keeps the case of the pattern's first letter.
                const bool lower = p[i] == u'a';
                text += pm ? (lower ? u"pm" : u"PM") : (lower ? u"am" : u"AM");
                // The marker is consumed whole, or its M would be read as minutes.
                i += 5;
            } else if (startsWith(i, u"A/P", true)) {
                const bool lower = p[i] == u'a';
                text += pm ? (lower ? u'p' : u'P') : (lower ? u'a' : u'A');
                i += 3;
            } else if (startsWith(i, u"tt", false)) {
                text += pm ? u"PM" : u"AM";
                i += 2;
            } else if (c == u'h' || c == u'H') {
                const std::size_t n = run();
                // A capital H stays on the 24-hour clock even with a marker.
                const long hours = (c == u'h' && twelve) ? (h % 12 == 0 ? 12 : h % 12) : h;
                appendNumber(text, hours, n >= 2 ? 2 : 1);
                // The whole run counts as one field, so "hhh" prints one hour of two digits.
                i += n;
            } else if (c == u'n' || c == u'm' || c == u'N' || c == u'M') {
                // Both n and m mean minutes, as there are no months in a time.
                const std::size_t n = run();
                appendNumber(text, m, n >= 2 ? 2 : 1);
                i += n;
            } else if (c == u's' || c == u'S') {
                const std::size_t n = run();
                appendNumber(text, s, n >= 2 ? 2 : 1);
                i += n;
            } else {
                text += c;
                ++i;
            }
        }
        *out = allocBstr(text);
    } catch (...) {
    }
    return *out ? S_OK : E_OUTOFMEMORY;
}
