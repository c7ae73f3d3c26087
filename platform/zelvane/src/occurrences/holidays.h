// SPDX-License-Identifier: MIT
// What the occurrence rules ask of a holiday calendar. Outside [coverageStart, coverageEnd]
// no day is a holiday, so rules only ask within it.
#pragma once

#include "calendar.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelvane::occ {

class HolidayOracle
{
public:
    virtual ~HolidayOracle() = default;
    virtual Day coverageStart() const = 0;
    virtual Day coverageEnd() const = 0;
    // Asked only for days within the coverage.
    virtual bool isHoliday(Day day) const = 0;
    // The first holiday on or after `from` and on or before `to`; asks day by day unless a
    // calendar knows better.
    virtual std::optional<Day> nextHoliday(Day from, Day to) const
    {
        if (from < coverageStart())
            from = coverageStart();
        if (to > coverageEnd())
            to = coverageEnd();
        for (Day d = from; d <= to; ++d)
            if (isHoliday(d))
                return d;
        return std::nullopt;
    }

    // The number of holidays in [from, to].
    virtual std::size_t holidaysBetween(Day from, Day to) const
    {
        std::size_t n = 0;
        for (auto d = nextHoliday(from, to); d; d = nextHoliday(*d + 1, to))
            ++n;
        return n;
    }

    // The most holidays any month of the coverage has; a calendar may answer more.
    virtual int mostHolidaysInAMonth() const
    {
        int most = 0, inMonth = 0;
        Day monthEnd = 0;
        for (auto d = nextHoliday(coverageStart(), coverageEnd()); d;
             d = nextHoliday(*d + 1, coverageEnd())) {
            if (*d > monthEnd) {
                const Civil c = civilFromDay(*d);
                monthEnd = firstOfNextMonth(c.year, c.month) - 1;
                inMonth = 0;
            }
            most = std::max(most, ++inMonth);
        }
        return most;
    }

    bool holiday(Day day) const
    {
        return day >= coverageStart() && day <= coverageEnd() && isHoliday(day);
    }
};

// A sorted list of holidays with its coverage: the engine's own calendars and the tests.
class HolidaySet final : public HolidayOracle
{
public:
    HolidaySet(std::vector<Day> days, Day coverageStart, Day coverageEnd);
    HolidaySet(std::vector<std::int32_t> days, Day coverageStart, Day coverageEnd);

    Day coverageStart() const override { return m_start; }
    Day coverageEnd() const override { return m_end; }
    bool isHoliday(Day day) const override;
    std::optional<Day> nextHoliday(Day from, Day to) const override;
    std::size_t holidaysBetween(Day from, Day to) const override;

private:
    std::vector<std::int32_t> m_days; // sorted, unique, within the coverage (4 bytes a day)
    Day m_start;
    Day m_end;
};

} // namespace zelvane::occ
