// SPDX-License-Identifier: MIT
// When a criterion fires: its days (every N days from the active start, or the union of day
// specifications), the holiday treatment, the times of each day and the active range.
// Times are whole seconds, counted without fractions of days.
#pragma once

#include "days.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zelvane::occ {

enum class TimeUnit
{
    Minutes,
    Hours,
};

// What a criterion does on holidays.
enum class HolidayTreatment
{
    Keep, // holidays are days like any other
    Skip, // it does not fire on holidays
    Only, // it fires only on holidays
};

struct TimeRule
{
    enum class Kind
    {
        None,     // 00:00 only
        Interval, // from start every `interval` units up to end
        List,
    };
    Kind kind = Kind::None;
    std::optional<TimeUnit> unit = TimeUnit::Hours; // empty: a unit the core does not know
    std::int64_t interval = 1;
    int startSecond = 0;
    int endSecond = 86399;
    std::vector<int> seconds; // the list, as given
};

struct Schedule
{
    enum class Days
    {
        Interval,
        List,
    };
    Days days = Days::Interval;
    std::int64_t dayInterval = 1;
    std::vector<DayRules> specifications;
    TimeRule time;
    Seconds activeStart = 0;
    std::optional<Seconds> activeEnd;
    // Empty: a treatment the core does not know.
    std::optional<HolidayTreatment> holidayTreatment = HolidayTreatment::Keep;
    const HolidayOracle* holidays = nullptr;
    const StepBudget* steps = nullptr; // the work a query may do; no bound when null
};

// The times of day of a time rule, sorted and unique; none when the rule cannot be used.
std::optional<std::vector<int>> timesOfDay(const TimeRule& rule);

class Occurrences
{
public:
    explicit Occurrences(Schedule schedule);

    // False when the fields say nothing the engine can compute (Validate reports them).
    bool usable() const { return m_usable; }
    // True when holidays change its days: skipped or the only days, or business days.
    bool usesHolidays() const;
    // Among the calendars whose holidays change its days, the one whose coverage ends first.
    const HolidayOracle* firstEndingCalendar() const;

    // The queries stop when the schedule's step budget runs out, with what they found so far;
    // reachedLimit() then tells.
    bool reachedLimit() const { return m_reachedLimit; }
    // Before a new query: its budget is started again by the caller.
    void clearLimit() const { m_reachedLimit = false; }

    std::optional<Seconds> next(Seconds after) const;
    std::vector<Seconds> next(Seconds after, std::size_t count) const;
    // from <= t <= to, at most maxCount.
    std::vector<Seconds> between(Seconds from, Seconds to, std::size_t maxCount) const;
    // The first day on or after `from` on which it fires, before times and the active range.
    std::optional<Day> nextDay(Day from) const;
    // Calls `take` with each occurrence from `from` on (inclusive) until it answers false, or
    // until the step budget runs out (reachedLimit() then tells).
    template <class F> void walk(Seconds from, F&& take) const;

private:
    bool skipsOrTakesHolidays() const;
    std::optional<Day> nextCandidateDay(Day from) const;
    template <class F> void walkUnbounded(Seconds from, F& take) const;
    void spend() const
    {
        if (m_schedule.steps)
            m_schedule.steps->spend();
    }

    Schedule m_schedule;
    std::vector<DayFinder> m_finders;
    std::vector<int> m_times;
    bool m_usable = true;
    Day m_anchor = 0;
    // The last answer of each finder and the day it was asked for: the union asks again and
    // again for a little later, and mostly gets the same answer.
    struct Cached
    {
        Day asked = 0;
        std::optional<Day> answer;
        bool valid = false;
    };
    mutable std::vector<Cached> m_cache;
    mutable bool m_reachedLimit = false;
};

// OLE date values and whole seconds. A DATE counts days from 1899-12-30 with a time fraction
// that is positive also before the epoch (-1.25 is 1899-12-29 06:00); it is rounded to the
// nearest second.
Seconds secondsFromDate(double date);
double dateFromSeconds(Seconds s);
inline Day dayOfSeconds(Seconds s)
{
    return s >= 0 ? s / kSecondsPerDay : -((-s + kSecondsPerDay - 1) / kSecondsPerDay);
}

template <class F> void Occurrences::walk(Seconds from, F&& take) const
{
    try {
        walkUnbounded(from, take);
    } catch (const StepLimitReached&) {
        m_reachedLimit = true;
    }
}

template <class F> void Occurrences::walkUnbounded(Seconds from, F& take) const
{
    if (!m_usable)
        return;
    if (from < m_schedule.activeStart)
        from = m_schedule.activeStart;
    const Day first = dayOfSeconds(from);
    auto day = nextDay(first);
    if (!day)
        return;
    std::size_t index = 0;
    if (*day == first)
        index = static_cast<std::size_t>(
            std::lower_bound(m_times.begin(), m_times.end(), from - first * kSecondsPerDay) -
            m_times.begin());
    for (;;) {
        if (index == m_times.size()) {
            day = nextDay(*day + 1);
            if (!day)
                return;
            index = 0;
        }
        const Seconds t = *day * kSecondsPerDay + m_times[index++];
        if (m_schedule.activeEnd && t > *m_schedule.activeEnd)
            return;
        if (!take(t))
            return;
    }
}

} // namespace zelvane::occ
