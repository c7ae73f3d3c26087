// SPDX-License-Identifier: MIT
// OLE dates: to and from calendar parts, text, and time patterns.
#include <com/bstr.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks conversions between OLE dates, calendar fields and text. An OLE date counts days from 30
// December 1899 and holds the time of day in its fraction, which counts forward even when the date
// is negative. The tests are tables of named cases, traced by name so that a failure shows its
// row. Calendar cases go through a plain set of fields that is turned into a SYSTEMTIME, and text
// cases go through strings that the test frees. Where possible a result is converted back and
// compared with the start.
struct Parts
{
    int year, month, day, hour, minute, second;
};

// The weekday and the milliseconds stay 0. The weekday is therefore wrong for most dates, and the
// conversion to a DATE must not depend on it.
SYSTEMTIME systemTime(const Parts& p)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(p.year);
    st.wMonth = static_cast<WORD>(p.month);
    st.wDay = static_cast<WORD>(p.day);
    st.wHour = static_cast<WORD>(p.hour);
    st.wMinute = static_cast<WORD>(p.minute);
    st.wSecond = static_cast<WORD>(p.second);
    return st;
}

// Marks a case whose parts convert back to its own date. NaN cannot be mistaken for a real date,
// but it is unequal to itself and must be tested with isnan.
constexpr DATE kSame = std::numeric_limits<double>::quiet_NaN();

// Only reads s; the caller still has to free it.
std::string text(BSTR s)
{
    return com::utf16ToUtf8(com::view(s));
}

TEST(DateTest, ConvertsBothWaysIncludingNegativeDatesAndTheRangeEnds)
{
    struct Case
    {
        const char* name;
        DATE date;
        Parts parts;
        int dayOfWeek;     // 0 Sunday
        DATE back = kSame; // what the parts convert back to
    };
    // For -1.25 the whole part gives 29 December 1899 and the fraction 0.25 gives 06:00, not 18:00
    // of the day before. In the same way -657434.5 is noon of the first day and within the range,
    // although it is the smaller number. 60 and 61 are neighbouring days because 1900 had no 29
    // February.
    const Case cases[] = {
        {"day zero", 0.0, {1899, 12, 30, 0, 0, 0}, 6},
        {"noon of 1900-01-01", 2.5, {1900, 1, 1, 12, 0, 0}, 1},
        {"negative with a positive time", -1.25, {1899, 12, 29, 6, 0, 0}, 5},
        // The same moment as 0.5, which is how the parts convert back.
        {"negative half day", -0.5, {1899, 12, 30, 12, 0, 0}, 6, 0.5},
        {"no 29 February 1900", 60.0, {1900, 2, 28, 0, 0, 0}, 3},
        {"first of March 1900", 61.0, {1900, 3, 1, 0, 0, 0}, 4},
        {"evening in 2023", 45000.75, {2023, 3, 15, 18, 0, 0}, 3},
        {"leap day 2000", 36585.0, {2000, 2, 29, 0, 0, 0}, 2},
        {"first day", -657434.0, {100, 1, 1, 0, 0, 0}, 5},
        {"noon of the first day", -657434.5, {100, 1, 1, 12, 0, 0}, 5},
        {"last day", 2958465.0, {9999, 12, 31, 0, 0, 0}, 5},
        {"last second", 2958465.0 + 86399.0 / 86400, {9999, 12, 31, 23, 59, 59}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        EXPECT_EQ(st.wYear, c.parts.year);
        EXPECT_EQ(st.wMonth, c.parts.month);
        EXPECT_EQ(st.wDay, c.parts.day);
        EXPECT_EQ(st.wHour, c.parts.hour);
        EXPECT_EQ(st.wMinute, c.parts.minute);
        EXPECT_EQ(st.wSecond, c.parts.second);
        EXPECT_EQ(st.wMilliseconds, 0);
        EXPECT_EQ(st.wDayOfWeek, c.dayOfWeek);

        const SYSTEMTIME in = systemTime(c.parts);
        // No case has this date, so a result that was never written fails the comparison.
        DATE back = 123;
        ASSERT_TRUE(SystemTimeToVariantTime(&in, &back));
        // The tolerance of 1e-9 days is less than a tenth of a millisecond, which allows for
        // rounding in the fraction but not for a wrong second.
        EXPECT_NEAR(back, std::isnan(c.back) ? c.date : c.back, 1e-9);
    }
}

TEST(DateTest, RefusesDatesOutsideTheRange)
{
    // The first two values lie one day beyond either end of the range. NaN compares false with
    // everything, so a check that only looks for too small or too large would let it through.
    const DATE outside[] = {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity()};
    for (DATE d : outside) {
        SCOPED_TRACE(d);
        SYSTEMTIME st{};
        EXPECT_FALSE(VariantTimeToSystemTime(d, &st));
    }
    struct Case
    {
        const char* name;
        Parts parts;
    };
    // Day 0 is normally the last day of the month before, but before 1 January 100 that falls in
    // year 99, outside the range. Day 32 exists in no month and is refused, whereas day 31 of a
    // shorter month is not.
    const Case invalid[] = {
        {"year 99", {99, 12, 31, 0, 0, 0}},    {"year 10000", {10000, 1, 1, 0, 0, 0}},
        {"month 13", {2020, 13, 1, 0, 0, 0}},  {"month 0", {2020, 0, 1, 0, 0, 0}},
        {"day 32", {2020, 1, 32, 0, 0, 0}},    {"hour 24", {2020, 1, 1, 24, 0, 0}},
        {"minute 60", {2020, 1, 1, 0, 60, 0}}, {"day 0 of the first year", {100, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        const SYSTEMTIME st = systemTime(c.parts);
        DATE d = 0;
        EXPECT_FALSE(SystemTimeToVariantTime(&st, &d));
    }
}

TEST(DateTest, DaysBeyondTheMonthRollOverAndMillisecondsAreIgnored)
{
    struct Case
    {
        const char* name;
        Parts given;
        Parts meant;
    };
    // The surplus days are counted on into the next month, and day 0 goes back to the last day of
    // the previous one. The time of day is left as it was.
    const Case cases[] = {
        {"29 February 2001", {2001, 2, 29, 0, 0, 0}, {2001, 3, 1, 0, 0, 0}},
        {"day 0 of March", {2001, 3, 0, 0, 0, 0}, {2001, 2, 28, 0, 0, 0}},
        {"31 April", {2021, 4, 31, 8, 0, 0}, {2021, 5, 1, 8, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SYSTEMTIME given = systemTime(c.given), meant = systemTime(c.meant);
        // Different start values keep two unwritten results from comparing equal.
        DATE a = 0, b = 1;
        ASSERT_TRUE(SystemTimeToVariantTime(&given, &a));
        ASSERT_TRUE(SystemTimeToVariantTime(&meant, &b));
        EXPECT_EQ(a, b);
    }
    SYSTEMTIME st = systemTime({2020, 5, 6, 7, 8, 9});
    DATE whole = 0, withMs = 0;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &whole));
    // If milliseconds counted, 999 of them would move the result by almost a second. The two dates
    // must be exactly equal.
    st.wMilliseconds = 999;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &withMs));
    EXPECT_EQ(whole, withMs);
}

TEST(DateTest, RoundsToTheNearestSecond)
{
    const double second = 1.0 / 86400;
    struct Case
    {
        const char* name;
        DATE date;
        Parts parts;
    };
    // Rounding up at the end of a day must carry into the date. The negative case has day part -1,
    // 29 December, and a time just short of 24:00, so it becomes 30 December: the carry moves
    // forward in the calendar, towards zero. The last day has no successor, so there the time
    // stays at 23:59:59.
    const Case cases[] = {
        {"0.4 s", 2 + 0.5 + 0.4 * second, {1900, 1, 1, 12, 0, 0}},
        {"0.6 s", 2 + 0.5 + 0.6 * second, {1900, 1, 1, 12, 0, 1}},
        {"into the next day", 2 + 1 - 0.2 * second, {1900, 1, 2, 0, 0, 0}},
        {"negative into the next day", -1 - (1 - 0.2 * second), {1899, 12, 30, 0, 0, 0}},
        {"not beyond the last day", 2958465 + 1 - 0.2 * second, {9999, 12, 31, 23, 59, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st));
        EXPECT_EQ(st.wYear, c.parts.year);
        EXPECT_EQ(st.wMonth, c.parts.month);
        EXPECT_EQ(st.wDay, c.parts.day);
        EXPECT_EQ(st.wHour, c.parts.hour);
        EXPECT_EQ(st.wMinute, c.parts.minute);
        EXPECT_EQ(st.wSecond, c.parts.second);
    }
}

TEST(DateTest, FormatsTimesWithAPattern)
{
    // 13:05 is minute 785 of the 1440 in a day.
    const DATE t1305 = 45000 + (13 * 60 + 5) / 1440.0;
    struct Case
    {
        const char* name;
        DATE date;
        const char16_t* pattern;
        const char* want;
    };
    // A lower-case h gives the 12-hour clock only if the pattern also has a marker, and then both
    // midnight and noon are written as 12. The marker's spelling sets the case of the output.
    // Minutes may be written mm or nn. In the last row, 0.3 seconds before midnight rounds up and
    // the time wraps to 00:00:00.
    const Case cases[] = {
        {"afternoon, 12-hour", t1305, u"hh:mm AM/PM", "01:05 PM"},
        {"midnight, 12-hour", 45000, u"hh:mm AM/PM", "12:00 AM"},
        {"noon, 12-hour", 45000.5, u"hh:mm AM/PM", "12:00 PM"},
        {"morning, 12-hour", 45000 + 9.5 / 24, u"h:mm AM/PM", "9:30 AM"},
        {"lower-case marker", t1305, u"h:nn am/pm", "1:05 pm"},
        {"tt marker", t1305, u"h:mm:ss tt", "1:05:00 PM"},
        {"24-hour without marker", t1305, u"hh:mm", "13:05"},
        {"HH is always 24-hour", t1305, u"HH:mm tt", "13:05 PM"},
        {"single digits", 45000 + (9 * 3600 + 7 * 60 + 3) / 86400.0, u"H:m:s", "9:7:3"},
        {"quoted text", t1305, u"'at' HH:mm", "at 13:05"},
        {"negative date", -1.25, u"HH:mm", "06:00"},
        {"rounds to the second", 45000 + (86400 - 0.3) / 86400, u"HH:mm:ss", "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each successful call allocates a new string, which is freed at the end of the pass.
        BSTR out = nullptr;
        ASSERT_EQ(VarFormatTime(c.date, c.pattern, &out), S_OK);
        EXPECT_EQ(text(out), c.want);
        SysFreeString(out);
    }
    BSTR out = nullptr;
    EXPECT_EQ(VarFormatTime(0, nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(VarFormatTime(std::numeric_limits<double>::quiet_NaN(), u"hh", &out), E_INVALIDARG);
    EXPECT_EQ(VarFormatTime(0, u"hh", nullptr), E_POINTER);
}

TEST(DateTest, ReadsDatesAndTimesInTheLocaleAndIso)
{
    const DATE march15 = 45000;
    struct Case
    {
        const char* name;
        const char16_t* text;
        LCID lcid;
        HRESULT hr;
        DATE want;
    };
    // A text with only a time gives a fraction on day zero, so 18:00 is 0.75. Day and month are
    // swapped if the locale's order gives an impossible month, which rescues 15/3/2023 but not
    // 13/13/2020. Two-digit years split between 23, read as 2023, and 30, read as 1930. Unlike in
    // the SYSTEMTIME conversion, a day that the month lacks is refused and not rolled over.
    const Case cases[] = {
        {"US date", u"3/15/2023", LCID_EN_US, S_OK, march15},
        {"US date with time", u"3/15/2023 1:05 PM", LCID_EN_US, S_OK,
         march15 + (13 * 60 + 5) / 1440.0},
        {"day beyond 12 read the other way", u"15/3/2023", LCID_EN_US, S_OK, march15},
        {"German date", u"15.03.2023", LCID_DE_DE, S_OK, march15},
        {"German date with time", u" 15.03.2023 18:00:00 ", LCID_DE_DE, S_OK, march15 + 0.75},
        {"French date", u"15/03/2023", LCID_FR_FR, S_OK, march15},
        {"ISO date", u"2023-03-15", LCID_DE_DE, S_OK, march15},
        {"ISO date and time", u"2023-03-15T06:00:00", LCID_EN_US, S_OK, march15 + 0.25},
        {"two-digit year, 2000s", u"3/15/23", LCID_EN_US, S_OK, march15},
        {"two-digit year, 1900s", u"1/1/30", LCID_EN_US, S_OK, 10959},
        {"time only", u"18:00", LCID_DE_DE, S_OK, 0.75},
        {"time with marker", u"12:30 AM", LCID_EN_US, S_OK, 0.5 / 24},
        {"hour with marker", u"3 PM", LCID_EN_US, S_OK, 15 / 24.0},
        {"first day", u"0100-01-01", LCID_EN_US, S_OK, -657434},
        {"no such day", u"2/30/2021", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"no such month", u"13/13/2020", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"hour 24", u"24:00", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"13 PM", u"13:00 PM", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"empty", u"", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"word", u"tomorrow", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"trailing words", u"3/15/2023 soon", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
        {"mixed separators", u"3/15-2023", LCID_EN_US, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -99, so a success that writes nothing is noticed.
        DATE d = -99;
        EXPECT_EQ(VarDateFromStr(c.text, c.lcid, 0, &d), c.hr);
        // For refused texts the test looks at the error code alone and makes no demand on d.
        if (SUCCEEDED(c.hr)) {
            EXPECT_NEAR(d, c.want, 1e-9);
        }
    }
}

TEST(DateTest, WritesDatesInTheLocale)
{
    struct Case
    {
        const char* name;
        DATE date;
        LCID lcid;
        ULONG flags;
        const char* want;
    };
    // With no flags, a midnight time is left out and so is the date of day zero. The value 0 has
    // neither part to show and is written as the time 12:00:00 AM.
    const Case cases[] = {
        {"US date and time", 45000 + (13 * 60 + 5) / 1440.0, LCID_EN_US, 0, "3/15/2023 1:05:00 PM"},
        {"US date alone", 45000, LCID_EN_US, 0, "3/15/2023"},
        {"US time alone", 0.75, LCID_EN_US, 0, "6:00:00 PM"},
        {"day zero", 0, LCID_EN_US, 0, "12:00:00 AM"},
        {"German", 45000.75, LCID_DE_DE, 0, "15.03.2023 18:00:00"},
        {"French", 45000.25, LCID_FR_FR, 0, "15/03/2023 06:00:00"},
        {"date only asked", 45000.75, LCID_DE_DE, VAR_DATEVALUEONLY, "15.03.2023"},
        {"time only asked", 45000.75, LCID_DE_DE, VAR_TIMEVALUEONLY, "18:00:00"},
        {"negative date", -1.25, LCID_DE_DE, 0, "29.12.1899 06:00:00"},
        {"first day", -657434, LCID_DE_DE, 0, "01.01.0100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR out = nullptr;
        ASSERT_EQ(VarBstrFromDate(c.date, c.lcid, c.flags, &out), S_OK);
        EXPECT_EQ(text(out), c.want);
        // What is written reads back as the same date.
        DATE back = -1;
        // Text limited to one part cannot give the whole value back: 45000.75 written as a date
        // alone would read as 45000. For -1.25 the way back must again count the time forward from
        // 29 December.
        if (!(c.flags & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY))) {
            ASSERT_EQ(VarDateFromStr(out, c.lcid, 0, &back), S_OK);
            EXPECT_NEAR(back, c.date, 1e-9);
        }
        SysFreeString(out);
    }
    BSTR out = nullptr;
    // 3e6 lies beyond 2958465, the last day of year 9999, so no string is produced and out stays
    // null.
    EXPECT_EQ(VarBstrFromDate(3e6, LCID_EN_US, 0, &out), DISP_E_OVERFLOW);
    EXPECT_EQ(out, nullptr);
}

} // namespace
