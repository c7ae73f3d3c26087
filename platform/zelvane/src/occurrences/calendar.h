// SPDX-License-Identifier: MIT
// The proleptic Gregorian calendar on integer day numbers (day 0 = 1899-12-30, the epoch of OLE
// dates), with no COM and no Qt.
#pragma once

#include <cstdint>

namespace zelvane::occ {

using Day = std::int64_t;     // days since 1899-12-30
using Seconds = std::int64_t; // seconds since 1899-12-30 00:00

inline constexpr Day kFirstDay = -657434; // 100-01-01, the first day of the engine's range
inline constexpr Day kLastDay = 2958465;  // 9999-12-31
inline constexpr Day kCycle = 146097;     // 400 Gregorian years, a whole number of weeks
inline constexpr Seconds kSecondsPerDay = 86400;

struct Civil
{
    std::int64_t year;
    int month; // 1..12
    int day;   // 1..31
};

// Howard Hinnant's days_from_civil, shifted to the OLE epoch.
constexpr Day dayFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * kCycle + doe - 719468 + 25569;
}

constexpr Civil civilFromDay(Day day)
{
    const std::int64_t z = day - 25569 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - (kCycle - 1)) / kCycle;
    const std::int64_t doe = z - era * kCycle;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool isLeapYear(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int daysInMonth(std::int64_t y, int m)
{
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : lengths[m - 1];
}

// 0 Sunday .. 6 Saturday; day 0 was a Saturday.
constexpr int weekdayOf(Day day)
{
    const std::int64_t r = (day + 6) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r);
}

// Western Easter Sunday of a year (the anonymous Gregorian computus).
constexpr Day easterSunday(std::int64_t y)
{
    const std::int64_t a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const std::int64_t f = (b + 8) / 25, g = (b - f + 1) / 3;
    const std::int64_t h = (19 * a + b - d - g + 15) % 30;
    const std::int64_t i = c / 4, k = c % 4;
    const std::int64_t l = (32 + 2 * e + 2 * i - h - k) % 7;
    const std::int64_t m = (a + 11 * h + 22 * l) / 451;
    const int month = static_cast<int>((h + l - 7 * m + 114) / 31);
    const int day = static_cast<int>((h + l - 7 * m + 114) % 31 + 1);
    return dayFromCivil(y, month, day);
}

// The first day of the month after (y, m).
constexpr Day firstOfNextMonth(std::int64_t y, int m)
{
    return m == 12 ? dayFromCivil(y + 1, 1, 1) : dayFromCivil(y, m + 1, 1);
}

static_assert(dayFromCivil(1899, 12, 30) == 0);
static_assert(dayFromCivil(100, 1, 1) == kFirstDay);
static_assert(dayFromCivil(9999, 12, 31) == kLastDay);
static_assert(weekdayOf(dayFromCivil(2024, 1, 1)) == 1); // a Monday
static_assert(easterSunday(2024) == dayFromCivil(2024, 3, 31));
static_assert(easterSunday(2285) == dayFromCivil(2285, 3, 22));
static_assert(easterSunday(1943) == dayFromCivil(1943, 4, 25));

} // namespace zelvane::occ
