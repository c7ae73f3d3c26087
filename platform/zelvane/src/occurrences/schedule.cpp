// SPDX-License-Identifier: MIT
#include "schedule.h"

#include <algorithm>
#include <cmath>

namespace zelvane::occ {

// The whole part is cut toward zero and the fraction is added forward in time, on both sides of
// the epoch. For -1.25 this gives -86400 + 21600 = -64800.
Seconds secondsFromDate(double date)
{
    const double whole = std::trunc(date);
    const double fraction = std::fabs(date - whole);
    return static_cast<Seconds>(whole) * kSecondsPerDay +
           static_cast<Seconds>(std::llround(fraction * kSecondsPerDay));
}

// dayOfSeconds rounds down, so the fraction is never negative; before the epoch it is subtracted
// to get the DATE form back. -64800 gives day -1 and fraction 0.25, hence -1.25.
double dateFromSeconds(Seconds s)
{
    const Day day = dayOfSeconds(s);
    const double fraction = static_cast<double>(s - day * kSecondsPerDay) / kSecondsPerDay;
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

std::optional<std::vector<int>> timesOfDay(const TimeRule& rule)
{
    std::vector<int> times;
    switch (rule.kind) {
    case TimeRule::Kind::None:
        times.push_back(0);
        break;
    case TimeRule::Kind::Interval: {
        if (rule.interval < 1 || !rule.unit || rule.endSecond < rule.startSecond)
            return std::nullopt;
        const std::int64_t step = rule.interval * (*rule.unit == TimeUnit::Minutes ? 60 : 3600);
        for (std::int64_t t = rule.startSecond; t <= rule.endSecond; t += step)
            times.push_back(static_cast<int>(t));
        break;
    }
    case TimeRule::Kind::List:
        times = rule.seconds;
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        if (times.empty())
            return std::nullopt;
        break;
    }
    return times;
}

Occurrences::Occurrences(Schedule schedule) : m_schedule(std::move(schedule))
{
    if (auto times = timesOfDay(m_schedule.time))
        m_times = std::move(*times);
    else
        m_usable = false;
    if (!m_schedule.holidayTreatment)
        m_usable = false;
    if (m_schedule.days == Schedule::Days::Interval) {
        if (m_schedule.dayInterval < 1)
            m_usable = false;
        m_anchor = dayOfSeconds(m_schedule.activeStart);
    } else {
        m_finders.reserve(m_schedule.specifications.size());
        for (DayRules& rules : m_schedule.specifications) {
            rules.steps = m_schedule.steps;
            m_finders.emplace_back(std::move(rules));
            if (!m_finders.back().usable())
                m_usable = false;
        }
        m_cache.resize(m_finders.size());
    }
}

bool Occurrences::usesHolidays() const
{
    if (skipsOrTakesHolidays())
        return true;
    return std::any_of(m_finders.begin(), m_finders.end(),
                       [](const DayFinder& f) { return f.usesHolidays(); });
}

bool Occurrences::skipsOrTakesHolidays() const
{
    return m_schedule.holidayTreatment == HolidayTreatment::Skip ||
           m_schedule.holidayTreatment == HolidayTreatment::Only;
}

const HolidayOracle* Occurrences::firstEndingCalendar() const
{
    const HolidayOracle* first = nullptr;
    auto consider = [&](const HolidayOracle* h) {
        if (h && (!first || h->coverageEnd() < first->coverageEnd()))
            first = h;
    };
    if (skipsOrTakesHolidays())
        consider(m_schedule.holidays);
    for (const DayFinder& f : m_finders)
        if (f.usesHolidays())
            consider(f.holidays());
    return first;
}

std::optional<Day> Occurrences::nextCandidateDay(Day from) const
{
    from = std::max(from, kFirstDay);
    if (from > kLastDay)
        return std::nullopt;
    if (m_schedule.days == Schedule::Days::Interval) {
        const std::int64_t n = m_schedule.dayInterval;
        Day d = m_anchor;
        // Rounds up to a whole number of intervals after the anchor. With anchor 100, interval 7
        // and from 110: (10 + 6) / 7 = 2, so day 114; a day already on the grid, such as 107,
        // stays.
        if (from > m_anchor)
            d = m_anchor + (from - m_anchor + n - 1) / n * n;
        return d <= kLastDay ? std::optional<Day>(d) : std::nullopt;
    }
    std::optional<Day> best;
    for (std::size_t i = 0; i < m_finders.size(); ++i) {
        Cached& c = m_cache[i];
        // A finder's answer holds for every day from the one asked up to the answer. Asked at 100
        // with answer 105, it serves 103, but 99 and 106 ask again. Having no answer holds for all
        // later days.
        if (!(c.valid && c.asked <= from && (!c.answer || *c.answer >= from))) {
            c.asked = from;
            c.answer = m_finders[i].next(from);
            c.valid = true;
        }
        if (c.answer && (!best || *c.answer < *best))
            best = c.answer;
    }
    return best;
}

std::optional<Day> Occurrences::nextDay(Day from) const
{
    if (!m_usable)
        return std::nullopt;
    const HolidayOracle* h = m_schedule.holidays;
    switch (*m_schedule.holidayTreatment) {
    case HolidayTreatment::Skip:
        for (auto d = nextCandidateDay(from);; d = nextCandidateDay(*d + 1)) {
            spend();
            if (!d || !h || !h->holiday(*d))
                return d;
        }
    case HolidayTreatment::Only: {
        if (!h)
            return std::nullopt;
        // Leapfrog between holidays and days of the rule until both agree.
        Day d = std::max(from, h->coverageStart());
        for (;;) {
            spend();
            const auto holiday = h->nextHoliday(d, h->coverageEnd());
            if (!holiday)
                return std::nullopt;
            const auto day = nextCandidateDay(*holiday);
            if (!day)
                return std::nullopt;
            if (*day == *holiday)
                return day;
            d = *day;
        }
    }
    case HolidayTreatment::Keep:
        break;
    }
    return nextCandidateDay(from);
}

std::optional<Seconds> Occurrences::next(Seconds after) const
{
    std::optional<Seconds> found;
    // Times are whole seconds, so adding one excludes `after` itself.
    walk(after + 1, [&](Seconds t) {
        found = t;
        return false;
    });
    return found;
}

std::vector<Seconds> Occurrences::next(Seconds after, std::size_t count) const
{
    std::vector<Seconds> out;
    if (count == 0)
        return out;
    // The cap keeps a huge count from reserving memory up front; the vector still grows beyond it
    // when needed.
    out.reserve(std::min<std::size_t>(count, 4096));
    walk(after + 1, [&](Seconds t) {
        out.push_back(t);
        return out.size() < count;
    });
    return out;
}

std::vector<Seconds> Occurrences::between(Seconds from, Seconds to, std::size_t maxCount) const
{
    std::vector<Seconds> out;
    if (maxCount == 0 || to < from)
        return out;
    walk(from, [&](Seconds t) {
        // Times come in rising order, so the first one past `to` ends the walk.
        if (t > to)
            return false;
        out.push_back(t);
        return out.size() < maxCount;
    });
    return out;
}

} // namespace zelvane::occ
