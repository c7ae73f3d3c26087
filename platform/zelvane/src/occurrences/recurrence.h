// SPDX-License-Identifier: MIT
// The days of an iCalendar recurrence rule (RFC 5545 RRULE) of daily or coarser frequency, on
// the proleptic Gregorian calendar to 9999-12-31. The rule is parsed elsewhere (libical); this
// expands it, with the work bounded: every day looked at counts against a budget.
#pragma once

#include "calendar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelvane::occ {

struct Recurrence
{
    enum class Frequency
    {
        Daily,
        Weekly,
        Monthly,
        Yearly,
    };
    struct WeekdayN
    {
        int weekday; // 0 Sunday .. 6 Saturday
        int n;       // 0 every; 1 the first, -1 the last, ...
    };
    Frequency frequency = Frequency::Yearly;
    std::int64_t interval = 1;
    std::optional<std::int64_t> count;
    std::optional<Day> until;
    int weekStart = 1; // Monday
    std::vector<WeekdayN> byDay;
    std::vector<int> byMonthDay, byYearDay, byWeekNo, byMonth, bySetPos;
};

// Work left for expansions: each day looked at costs one step.
struct ExpansionBudget
{
    std::int64_t steps;
};

enum class ExpansionEnd
{
    Done,        // every day of the rule up to `last` was given
    Stopped,     // `take` answered false
    OutOfBudget, // the budget ran out: the days given are all of them up to the last given
};

struct Expanded
{
    ExpansionEnd end;
    Day reached; // every day of the rule up to this one was given
};

// Gives `take` each day of the rule from `start` on, in order, up to `last`: `start` itself
// first (it always counts as the first instance), then the rule's days after it. Stops when
// `take` answers false.
Expanded expand(const Recurrence& rule, Day start, Day last, ExpansionBudget& budget,
                const std::function<bool(Day)>& take);

// A rule made ready to give its days within ranges, again and again.
class RecurrenceDays
{
public:
    RecurrenceDays(const Recurrence& rule, Day start);
    ~RecurrenceDays();
    RecurrenceDays(RecurrenceDays&&) noexcept;
    RecurrenceDays& operator=(RecurrenceDays&&) noexcept;

    // Gives `take` each day of the rule within [from, to], in order: the start when it lies
    // there, then the rule's days after it up to its UNTIL. The rule's COUNT is not looked at (a
    // rule with one is first expanded to find its last day). Only the periods that meet the
    // range are looked at, and within them, unless BYSETPOS counts the whole period, only the
    // range's days. `scratch` is room for the days of one period.
    void between(Day from, Day to, ExpansionBudget& budget, std::vector<Day>& scratch,
                 const std::function<void(Day)>& take) const;
    // True when `day` is one of the rule's days: the same answer, for one day, at the cost of
    // that day (or of its period, with BYSETPOS).
    bool gives(Day day, ExpansionBudget& budget, std::vector<Day>& scratch) const;

private:
    struct Impl;
    std::unique_ptr<const Impl> m_impl;
};

} // namespace zelvane::occ
