// SPDX-License-Identifier: MIT
// Holidays kept as their rules: the days a calendar lists, and recurrence rules worked out a
// month at a time as they are asked for, so that a rule without end costs the rule, not its
// millions of days. The rules are shared and never change; each user has its own view, with a
// small cache of the months worked out and the step budget its evaluation is charged to.
#pragma once

#include "holidays.h"
#include "recurrence.h"
#include "steps.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zelvane::occ {

struct RecurringHoliday
{
    Recurrence rule; // without COUNT (it becomes the UNTIL of the last instance when read)
    Day start = 0;   // the first instance (DTSTART)
    Day length = 1;  // the days of each instance
    std::vector<std::int32_t> excluded; // instances left out (EXDATE), sorted
    std::uint32_t tag = 0;              // the caller's, such as the number of a name
    // Of the rules and listed days that give a day, the one of the lowest order names it.
    std::uint32_t order = 0;
};

class RecurringHolidays
{
public:
    // `listed` and `removed` are sorted days: listed ones are holidays (of the order given in
    // `listedOrder`), removed ones are none whatever a rule says. The rules come in order.
    RecurringHolidays(std::shared_ptr<const std::vector<RecurringHoliday>> rules,
                      std::vector<std::int32_t> listed, std::vector<std::uint32_t> listedOrder,
                      std::vector<std::int32_t> removed, Day coverageStart, Day coverageEnd);

    // A holiday of one month: the day and who gives it (kListed, or the number of a rule).
    struct Entry
    {
        std::int32_t day;
        std::int32_t rule;
    };
    static constexpr std::int32_t kListed = -1;

    // The holidays of a month (counted from January of year 0) within the coverage, in order,
    // each once, each given by the list or the rule of the lowest order that gives it.
    void month(std::int64_t month, ExpansionBudget& budget, std::vector<Entry>& out) const;
    // Who gives one day, worked out for that day alone (the same answer as its month's).
    std::optional<std::int32_t> givenBy(Day day, ExpansionBudget& budget) const;

    Day coverageStart() const { return m_start; }
    Day coverageEnd() const { return m_end; }
    const std::vector<RecurringHoliday>& rules() const { return *m_rules; }
    // The most holidays a month can have by the list and the rules (31 at most).
    int mostInAMonth() const { return m_mostInAMonth; }
    // What is kept: days (listed, removed and excluded ones) and rules.
    std::size_t storedDays() const;
    std::size_t storedRules() const { return m_rules->size(); }
    // The days before and after which nothing gives a holiday.
    Day firstGiven() const { return m_firstGiven; }
    Day lastGiven() const { return m_lastGiven; }

private:
    std::uint32_t orderOfListed(std::vector<std::int32_t>::const_iterator it) const
    {
        const auto i = static_cast<std::size_t>(it - m_listed.begin());
        return i < m_listedOrder.size() ? m_listedOrder[i] : 0;
    }

    std::shared_ptr<const std::vector<RecurringHoliday>> m_rules; // shared with the calendar
    std::vector<RecurrenceDays> m_days;                           // one for each rule
    std::vector<std::uint16_t> m_months; // for each rule: the months its days may lie in
    std::vector<std::int32_t> m_listed;
    std::vector<std::uint32_t> m_listedOrder;
    std::vector<std::int32_t> m_removed;
    Day m_start;
    Day m_end;
    Day m_firstGiven = kLastDay + 1;
    Day m_lastGiven = kFirstDay - 1;
    int m_mostInAMonth = 0;
};

class RecurringHolidayView final : public HolidayOracle
{
public:
    // The work of each month worked out is charged to `steps` (no bound when null).
    explicit RecurringHolidayView(std::shared_ptr<const RecurringHolidays> holidays,
                                  const StepBudget* steps = nullptr);

    Day coverageStart() const override { return m_holidays->coverageStart(); }
    Day coverageEnd() const override { return m_holidays->coverageEnd(); }
    bool isHoliday(Day day) const override;
    std::optional<Day> nextHoliday(Day from, Day to) const override;
    std::size_t holidaysBetween(Day from, Day to) const override;
    int mostHolidaysInAMonth() const override { return m_holidays->mostInAMonth(); }

    // Who gives a holiday (RecurringHolidays::kListed or a rule's number); none for other days.
    std::optional<std::int32_t> givenBy(Day day) const;

    // The number of holidays within the coverage, worked out within `budget` (StepLimitReached
    // when it does not suffice), and the index-th of them (from 0) once they are counted.
    std::size_t count(const StepBudget& budget) const;
    Day item(std::size_t index) const;

    const RecurringHolidays& holidays() const { return *m_holidays; }

private:
    struct Month
    {
        std::int64_t month = INT64_MIN;
        Day first = 1, last = 0;
        std::vector<RecurringHolidays::Entry> entries;
    };
    const Month& monthOf(std::int64_t month, const StepBudget* steps) const;
    const Month& monthOfDay(Day day) const;
    static std::optional<std::int32_t> find(const Month& month, Day day);

    std::shared_ptr<const RecurringHolidays> m_holidays;
    const StepBudget* m_steps;
    mutable std::array<Month, 32> m_months; // by month number, the low bits
    mutable const Month* m_last = nullptr;
    // A month asked about a few times is answered day by day; asked more, it is worked out
    // whole.
    mutable std::int64_t m_askedMonth = INT64_MIN;
    mutable int m_askedInMonth = 0;
    // Counted: the holidays before each year of the coverage, from its first.
    mutable std::vector<std::uint32_t> m_before;
    mutable std::int64_t m_firstYear = 0;
};

} // namespace zelvane::occ
