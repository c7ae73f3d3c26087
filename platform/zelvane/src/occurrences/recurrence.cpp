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

} // namespace

Expanded expand(const Recurrence& rule, Day start, Day last, ExpansionBudget& budget,
                const std::function<bool(Day)>& take)
{
    using F = Recurrence::Frequency;
    const Day end = rule.until ? std::min(*rule.until, last) : last;
    if (start > last)
        return {ExpansionEnd::Done, last};
    if (!take(start))
        return {ExpansionEnd::Stopped, start};
    std::int64_t given = 1;
    if (rule.count && given >= *rule.count)
        return {ExpansionEnd::Done, last};

    // Without a day part, the rule repeats the day of the start (RFC 5545, 3.3.10).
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
    const Matcher matcher(r);
    const std::int64_t interval = std::max<std::int64_t>(1, r.interval);
    // The calendar repeats after 400 years: a rule that gives no day in as many periods gives
    // none ever.
    const std::int64_t cycle = r.frequency == F::Daily     ? kCycle
                               : r.frequency == F::Weekly  ? kCycle / 7
                               : r.frequency == F::Monthly ? 4800
                                                           : 400;
    const Day weekOfStart = start - (weekdayOf(start) - r.weekStart + 7) % 7;
    std::int64_t emptyPeriods = 0;
    std::vector<Day> set;
    for (std::int64_t k = 0;; ++k) {
        Day p0 = 0;
        std::int64_t firstMonth = 0, months = 0; // months since year 0 (Monthly, Yearly)
        switch (r.frequency) {
        case F::Daily:
            p0 = start + k * interval;
            break;
        case F::Weekly:
            p0 = weekOfStart + 7 * k * interval;
            break;
        case F::Monthly:
            firstMonth = c0.year * 12 + (c0.month - 1) + k * interval;
            months = 1;
            break;
        case F::Yearly:
            firstMonth = (c0.year + k * interval) * 12;
            months = 12;
            break;
        }
        if (months)
            p0 = dayFromCivil(firstMonth / 12, static_cast<int>(firstMonth % 12) + 1, 1);
        if (p0 > end)
            return {ExpansionEnd::Done, last};
        if (budget.steps <= 0)
            return {ExpansionEnd::OutOfBudget, std::max(start, p0 - 1)};
        set.clear();
        if (months) {
            for (std::int64_t i = firstMonth; i < firstMonth + months; ++i) {
                const std::int64_t y = i / 12;
                const int m = static_cast<int>(i % 12) + 1;
                if (!r.byMonth.empty() && !contains(r.byMonth, m))
                    continue;
                const Day first = dayFromCivil(y, m, 1);
                const int dim = daysInMonth(y, m);
                budget.steps -= dim;
                for (int md = 1; md <= dim; ++md)
                    if (matcher.matches(first + md - 1, y, m, md))
                        set.push_back(first + md - 1);
            }
        } else {
            const Day p1 = r.frequency == F::Daily ? p0 : p0 + 6;
            for (Day d = p0; d <= p1; ++d) {
                --budget.steps;
                const Civil c = civilFromDay(d);
                if (matcher.matches(d, c.year, c.month, c.day))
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

} // namespace zelvane::occ
