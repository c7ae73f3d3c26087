// SPDX-License-Identifier: MIT
#include "recurrence.h"

#include <algorithm>

namespace zelvane::occ {

namespace {

bool contains(const std::vector<int>& values, int x)
{
    return std::find(values.begin(), values.end(), x) != values.end();
}

// Numbers that count from the front (1, 2, ...) or from the back (-1 the last, ...).
bool matchesPosition(const std::vector<int>& values, int position, int length)
{
    return contains(values, position) || contains(values, position - length - 1);
}

// The first day of week 1 of a year: the week (from weekStart) with at least four of its days.
Day firstWeekStart(std::int64_t year, int weekStart)
{
    const Day jan1 = dayFromCivil(year, 1, 1);
    const int into = (weekdayOf(jan1) - weekStart + 7) % 7;
    return into <= 3 ? jan1 - into : jan1 - into + 7;
}

bool matchesWeekNo(const std::vector<int>& weeks, Day d, std::int64_t year, int weekStart)
{
    std::int64_t y = year;
    Day first = firstWeekStart(y, weekStart);
    if (d < first)
        first = firstWeekStart(--y, weekStart);
    else if (const Day next = firstWeekStart(y + 1, weekStart); d >= next)
        first = next, ++y;
    const int length = static_cast<int>((firstWeekStart(y + 1, weekStart) - first) / 7);
    return matchesPosition(weeks, static_cast<int>((d - first) / 7) + 1, length);
}

class Matcher
{
public:
    explicit Matcher(const Recurrence& r) : m_rule(r) {}

    // Day d is day `md` of month `month` of `year`.
    bool matches(Day d, std::int64_t year, int month, int md) const
    {
        const Recurrence& r = m_rule;
        if (!r.byMonth.empty() && !contains(r.byMonth, month))
            return false;
        const int dim = daysInMonth(year, month);
        if (!r.byMonthDay.empty() && !matchesPosition(r.byMonthDay, md, dim))
            return false;
        if (r.byYearDay.empty() && r.byDay.empty() &&
            (r.byWeekNo.empty() || r.frequency != Recurrence::Frequency::Yearly))
            return true;
        const Day jan1 = dayFromCivil(year, 1, 1);
        const int diy = isLeapYear(year) ? 366 : 365;
        const int doy = static_cast<int>(d - jan1) + 1;
        if (!r.byYearDay.empty() && !matchesPosition(r.byYearDay, doy, diy))
            return false;
        if (!r.byWeekNo.empty() && r.frequency == Recurrence::Frequency::Yearly &&
            !matchesWeekNo(r.byWeekNo, d, year, r.weekStart))
            return false;
        if (r.byDay.empty())
            return true;
        const int wd = weekdayOf(d);
        const bool inMonth = r.frequency == Recurrence::Frequency::Monthly ||
                             (r.frequency == Recurrence::Frequency::Yearly && !r.byMonth.empty());
        const bool ordinals = r.frequency == Recurrence::Frequency::Monthly ||
                              (r.frequency == Recurrence::Frequency::Yearly && r.byWeekNo.empty());
        for (const Recurrence::WeekdayN& w : r.byDay) {
            if (w.weekday != wd)
                continue;
            if (w.n == 0 || !ordinals)
                return true;
            const int position = inMonth ? (md - 1) / 7 + 1 : (doy - 1) / 7 + 1;
            const int fromEnd = inMonth ? -((dim - md) / 7 + 1) : -((diy - doy) / 7 + 1);
            if (w.n == position || w.n == fromEnd)
                return true;
        }
        return false;
    }

private:
    const Recurrence& m_rule;
};

// Without a day part, the rule repeats the day of the start (RFC 5545, 3.3.10).
Recurrence withDayOfStart(const Recurrence& rule, Day start)
{
    using F = Recurrence::Frequency;
    Recurrence r = rule;
    const Civil c0 = civilFromDay(start);
    if (r.byWeekNo.empty() && r.byYearDay.empty() && r.byMonthDay.empty() && r.byDay.empty()) {
        if (r.frequency == F::Yearly) {
            if (r.byMonth.empty())
                r.byMonth = {c0.month};
            r.byMonthDay = {c0.day};
        } else if (r.frequency == F::Monthly) {
            r.byMonthDay = {c0.day};
        } else if (r.frequency == F::Weekly) {
            r.byDay = {{weekdayOf(start), 0}};
        }
    }
    return r;
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The periods of a rule (days, weeks, months or years, every `interval`-th from the start's)
// and the days of each that the rule selects.
class Periods
{
public:
    Periods(const Recurrence& rule, Day start)
        : m_rule(withDayOfStart(rule, start)), m_matcher(m_rule), m_start(start),
          m_c0(civilFromDay(start)), m_interval(std::max<std::int64_t>(1, m_rule.interval)),
          m_weekOfStart(start - (weekdayOf(start) - m_rule.weekStart + 7) % 7)
    {
    }

    const Recurrence& rule() const { return m_rule; }

    // The first day of period k.
    Day begin(std::int64_t k) const
    {
        switch (m_rule.frequency) {
        case F::Daily:
            return m_start + k * m_interval;
        case F::Weekly:
            return m_weekOfStart + 7 * k * m_interval;
        case F::Monthly:
        case F::Yearly:
            break;
        }
        const std::int64_t month = firstMonth(k);
        return dayFromCivil(month / 12, static_cast<int>(month % 12) + 1, 1);
    }

    // The first period that may hold day d (0 for days before the start).
    std::int64_t periodOf(Day d) const { return periodOf(d, civilFromDay(d)); }
    std::int64_t periodOf(Day d, const Civil& c) const
    {
        std::int64_t k = 0;
        switch (m_rule.frequency) {
        case F::Daily:
            k = floorDiv(d - m_start, m_interval);
            break;
        case F::Weekly:
            k = floorDiv(d - m_weekOfStart, 7 * m_interval);
            break;
        case F::Monthly:
            k = floorDiv(c.year * 12 + c.month - 1 - (m_c0.year * 12 + m_c0.month - 1), m_interval);
            break;
        case F::Yearly:
            k = floorDiv(c.year - m_c0.year, m_interval);
            break;
        }
        return std::max<std::int64_t>(0, k);
    }

    // True when day d (of civil date c) lies in period k and the rule selects it there
    // (BYSETPOS aside).
    bool selects(std::int64_t k, Day d, const Civil& c) const
    {
        switch (m_rule.frequency) {
        case F::Daily:
            if (begin(k) != d)
                return false;
            break;
        case F::Weekly:
            if (d < begin(k) || d >= begin(k) + 7)
                return false;
            break;
        case F::Monthly:
        case F::Yearly: {
            const std::int64_t month = c.year * 12 + c.month - 1, first = firstMonth(k);
            if (month < first || month >= first + (m_rule.frequency == F::Monthly ? 1 : 12))
                return false;
            break;
        }
        }
        return m_matcher.matches(d, c.year, c.month, c.day);
    }

    // The days period k selects, in order, into `set`. Without BYSETPOS, which counts within
    // the whole period, only the days within [lo, hi] are looked at.
    void days(std::int64_t k, Day lo, Day hi, ExpansionBudget& budget, std::vector<Day>& set) const
    {
        const Recurrence& r = m_rule;
        set.clear();
        if (!r.bySetPos.empty()) {
            lo = kFirstDay - kCycle;
            hi = kLastDay + kCycle;
        }
        if (r.frequency == F::Monthly || r.frequency == F::Yearly) {
            const std::int64_t first = firstMonth(k);
            const std::int64_t months = r.frequency == F::Monthly ? 1 : 12;
            for (std::int64_t i = first; i < first + months; ++i) {
                const std::int64_t y = i / 12;
                const int m = static_cast<int>(i % 12) + 1;
                if (!r.byMonth.empty() && !contains(r.byMonth, m))
                    continue;
                const Day monthStart = dayFromCivil(y, m, 1);
                const int dim = daysInMonth(y, m);
                const int from = static_cast<int>(std::clamp<Day>(lo - monthStart + 1, 1, dim + 1));
                const int to = static_cast<int>(std::clamp<Day>(hi - monthStart + 1, 0, dim));
                if (from > to)
                    continue;
                if (!r.byMonthDay.empty()) {
                    // Only the days of the month it names can match.
                    const std::size_t before = set.size();
                    for (int v : r.byMonthDay) {
                        const int md = v > 0 ? v : dim + v + 1;
                        --budget.steps;
                        if (md >= from && md <= to &&
                            m_matcher.matches(monthStart + md - 1, y, m, md))
                            set.push_back(monthStart + md - 1);
                    }
                    std::sort(set.begin() + static_cast<std::ptrdiff_t>(before), set.end());
                    set.erase(
                        std::unique(set.begin() + static_cast<std::ptrdiff_t>(before), set.end()),
                        set.end());
                    continue;
                }
                budget.steps -= to - from + 1;
                for (int md = from; md <= to; ++md)
                    if (m_matcher.matches(monthStart + md - 1, y, m, md))
                        set.push_back(monthStart + md - 1);
            }
        } else {
            const Day p0 = begin(k);
            const Day p1 = std::min(r.frequency == F::Daily ? p0 : p0 + 6, hi);
            for (Day d = std::max(p0, lo); d <= p1; ++d) {
                --budget.steps;
                const Civil c = civilFromDay(d);
                if (m_matcher.matches(d, c.year, c.month, c.day))
                    set.push_back(d);
            }
        }
        if (!r.bySetPos.empty() && !set.empty()) {
            std::vector<Day> chosen;
            const int n = static_cast<int>(set.size());
            for (int p : r.bySetPos) {
                const int i = p > 0 ? p - 1 : n + p;
                if (p != 0 && i >= 0 && i < n)
                    chosen.push_back(set[static_cast<std::size_t>(i)]);
            }
            std::sort(chosen.begin(), chosen.end());
            chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
            set.swap(chosen);
        }
    }

    // The calendar repeats after 400 years: a rule that gives no day in as many periods gives
    // none ever.
    std::int64_t cycle() const
    {
        switch (m_rule.frequency) {
        case F::Daily:
            return kCycle;
        case F::Weekly:
            return kCycle / 7;
        case F::Monthly:
            return 4800;
        case F::Yearly:
            break;
        }
        return 400;
    }

private:
    using F = Recurrence::Frequency;

    // Months since year 0 of the first month of period k (Monthly, Yearly).
    std::int64_t firstMonth(std::int64_t k) const
    {
        return m_rule.frequency == F::Monthly ? m_c0.year * 12 + (m_c0.month - 1) + k * m_interval
                                              : (m_c0.year + k * m_interval) * 12;
    }

    Recurrence m_rule;
    Matcher m_matcher;
    Day m_start;
    Civil m_c0;
    std::int64_t m_interval;
    Day m_weekOfStart;
};

} // namespace

Expanded expand(const Recurrence& rule, Day start, Day last, ExpansionBudget& budget,
                const std::function<bool(Day)>& take)
{
    const Day end = rule.until ? std::min(*rule.until, last) : last;
    if (start > last)
        return {ExpansionEnd::Done, last};
    if (!take(start))
        return {ExpansionEnd::Stopped, start};
    std::int64_t given = 1;
    if (rule.count && given >= *rule.count)
        return {ExpansionEnd::Done, last};

    const Periods periods(rule, start);
    const std::int64_t cycle = periods.cycle();
    std::int64_t emptyPeriods = 0;
    std::vector<Day> set;
    for (std::int64_t k = 0;; ++k) {
        const Day p0 = periods.begin(k);
        if (p0 > end)
            return {ExpansionEnd::Done, last};
        if (budget.steps <= 0)
            return {ExpansionEnd::OutOfBudget, std::max(start, p0 - 1)};
        periods.days(k, kFirstDay - kCycle, kLastDay + kCycle, budget, set);
        emptyPeriods = set.empty() ? emptyPeriods + 1 : 0;
        if (emptyPeriods > cycle)
            return {ExpansionEnd::Done, last};
        for (Day d : set) {
            if (d <= start)
                continue;
            if (d > end)
                return {ExpansionEnd::Done, last};
            if (!take(d))
                return {ExpansionEnd::Stopped, d};
            if (rule.count && ++given >= *rule.count)
                return {ExpansionEnd::Done, last};
        }
    }
}

struct RecurrenceDays::Impl
{
    Impl(const Recurrence& rule, Day s) : periods(rule, s), start(s), until(rule.until) {}
    Periods periods;
    Day start;
    std::optional<Day> until;
};

RecurrenceDays::RecurrenceDays(const Recurrence& rule, Day start)
    : m_impl(std::make_unique<const Impl>(rule, start))
{
}
RecurrenceDays::~RecurrenceDays() = default;
RecurrenceDays::RecurrenceDays(RecurrenceDays&&) noexcept = default;
RecurrenceDays& RecurrenceDays::operator=(RecurrenceDays&&) noexcept = default;

bool RecurrenceDays::gives(Day day, ExpansionBudget& budget, std::vector<Day>& scratch) const
{
    const Day start = m_impl->start;
    if (day < start || (m_impl->until && day > *m_impl->until))
        return false;
    if (day == start)
        return true;
    const Periods& periods = m_impl->periods;
    if (!periods.rule().bySetPos.empty()) {
        bool found = false;
        between(day, day, budget, scratch, [&](Day) { found = true; });
        return found;
    }
    --budget.steps;
    const Civil c = civilFromDay(day);
    return periods.selects(periods.periodOf(day, c), day, c);
}

void RecurrenceDays::between(Day from, Day to, ExpansionBudget& budget, std::vector<Day>& scratch,
                             const std::function<void(Day)>& take) const
{
    const Day start = m_impl->start;
    const Periods& periods = m_impl->periods;
    if (m_impl->until)
        to = std::min(to, *m_impl->until);
    if (to < start || to < from)
        return;
    if (from <= start)
        take(start);
    for (std::int64_t k = periods.periodOf(std::max(from, start));; ++k) {
        if (periods.begin(k) > to)
            return;
        periods.days(k, from, to, budget, scratch);
        for (Day d : scratch) {
            if (d > to)
                return;
            if (d > start && d >= from)
                take(d);
        }
    }
}

} // namespace zelvane::occ
