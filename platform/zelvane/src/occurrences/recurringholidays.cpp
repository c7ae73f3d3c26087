// SPDX-License-Identifier: MIT
#include "recurringholidays.h"

#include <algorithm>
#include <limits>

namespace zelvane::occ {

namespace {

// The most instances a rule can start in one month: a bound from its parts, which all have to
// agree on a day (31 when nothing smaller is known).
int mostStartsInAMonth(const Recurrence& r)
{
    using F = Recurrence::Frequency;
    const auto interval = std::max<std::int64_t>(1, r.interval);
    int most = 31;
    auto limit = [&](std::size_t n) { most = std::min<int>(most, static_cast<int>(n)); };
    switch (r.frequency) {
    case F::Daily:
        limit(static_cast<std::size_t>((31 + interval - 1) / interval));
        break;
    case F::Weekly:
        limit(static_cast<std::size_t>((5 + interval - 1) / interval) *
              std::max<std::size_t>(1, std::min<std::size_t>(7, r.byDay.size())));
        break;
    case F::Monthly:
    case F::Yearly:
        if (r.byDay.empty() && r.byMonthDay.empty() && r.byYearDay.empty() && r.byWeekNo.empty())
            limit(1); // the day of the start
        break;
    }
    if (!r.bySetPos.empty() && r.frequency != F::Daily)
        limit(r.bySetPos.size() * (r.frequency == F::Weekly ? 5 : 1));
    if (!r.byMonthDay.empty())
        limit(r.byMonthDay.size());
    if (!r.byYearDay.empty())
        limit(r.byYearDay.size());
    if (!r.byDay.empty())
        limit(5 * r.byDay.size());
    return most;
}

} // namespace

RecurringHolidays::RecurringHolidays(std::shared_ptr<const std::vector<RecurringHoliday>> rules,
                                     std::vector<std::int32_t> listed,
                                     std::vector<std::uint32_t> listedOrder,
                                     std::vector<std::int32_t> removed, Day coverageStart,
                                     Day coverageEnd)
    : m_rules(std::move(rules)), m_listed(std::move(listed)), m_listedOrder(std::move(listedOrder)),
      m_removed(std::move(removed)), m_start(coverageStart), m_end(coverageEnd)
{
    if (!m_listed.empty()) {
        m_firstGiven = m_listed.front();
        m_lastGiven = m_listed.back();
    }
    int most = 0;
    for (std::size_t i = 0, inMonth = 0; i < m_listed.size(); ++i) {
        const Civil c = civilFromDay(m_listed[i]);
        inMonth = i > 0 && m_listed[i - 1] >= dayFromCivil(c.year, c.month, 1) ? inMonth + 1 : 1;
        most = std::max(most, static_cast<int>(inMonth));
    }
    m_days.reserve(m_rules->size());
    for (const RecurringHoliday& r : *m_rules) {
        m_days.emplace_back(r.rule, r.start);
        // Instances of one day start only in the months the rule names.
        // (and the start, which is always one).
        std::uint16_t months = 0xFFF;
        if (r.length == 1 && !r.rule.byMonth.empty()) {
            months = static_cast<std::uint16_t>(1u << (civilFromDay(r.start).month - 1));
            for (int month : r.rule.byMonth)
                if (month >= 1 && month <= 12)
                    months |= static_cast<std::uint16_t>(1u << (month - 1));
        }
        m_months.push_back(months);
        m_firstGiven = std::min(m_firstGiven, r.start);
        m_lastGiven =
            std::max(m_lastGiven,
                     r.rule.until ? std::min(*r.rule.until + r.length - 1, kLastDay) : kLastDay);
        most += r.length > 1 ? 31 : mostStartsInAMonth(r.rule);
        most = std::min(most, 31);
    }
    m_mostInAMonth = most;
}

std::size_t RecurringHolidays::storedDays() const
{
    std::size_t n = m_listed.size() + m_removed.size();
    for (const RecurringHoliday& r : *m_rules)
        n += r.excluded.size();
    return n;
}

void RecurringHolidays::month(std::int64_t month, ExpansionBudget& budget,
                              std::vector<Entry>& out) const
{
    out.clear();
    const std::int64_t year = month / 12;
    const int m = static_cast<int>(month % 12) + 1;
    const Day monthStart = dayFromCivil(year, m, 1);
    const Day first = std::max({monthStart, m_start, m_firstGiven});
    const Day last =
        std::min({monthStart + daysInMonth(year, m) - 1, m_end, m_lastGiven, kLastDay});
    if (first > last)
        return;
    // Who gives each day of the month, and its order: the lowest order names the day.
    constexpr std::int32_t kNobody = std::numeric_limits<std::int32_t>::max();
    std::array<std::int32_t, 31> by;
    std::array<std::uint32_t, 31> rank;
    by.fill(kNobody);
    rank.fill(std::numeric_limits<std::uint32_t>::max());
    for (auto it = std::lower_bound(m_listed.begin(), m_listed.end(), first);
         it != m_listed.end() && *it <= last; ++it) {
        const auto at = static_cast<std::size_t>(*it - monthStart);
        by[at] = kListed;
        rank[at] = orderOfListed(it);
    }
    std::vector<Day> scratch;
    for (std::size_t i = 0; i < m_rules->size(); ++i) {
        const RecurringHoliday& r = (*m_rules)[i];
        if (r.start > last || (r.rule.until && *r.rule.until + r.length - 1 < first) ||
            !((m_months[i] >> (m - 1)) & 1u))
            continue;
        const auto number = static_cast<std::int32_t>(i);
        m_days[i].between(first - (r.length - 1), last, budget, scratch, [&](Day s) {
            if (std::binary_search(r.excluded.begin(), r.excluded.end(), s))
                return;
            for (Day d = std::max(s, first); d <= std::min(s + r.length - 1, last); ++d) {
                const auto at = static_cast<std::size_t>(d - monthStart);
                if (r.order < rank[at] || by[at] == kNobody) {
                    by[at] = number;
                    rank[at] = r.order;
                }
            }
        });
    }
    for (Day d = first; d <= last; ++d) {
        const std::int32_t who = by[static_cast<std::size_t>(d - monthStart)];
        if (who != kNobody &&
            !std::binary_search(m_removed.begin(), m_removed.end(), static_cast<std::int32_t>(d)))
            out.push_back({static_cast<std::int32_t>(d), who});
    }
}

std::optional<std::int32_t> RecurringHolidays::givenBy(Day day, ExpansionBudget& budget) const
{
    if (day < std::max(m_start, m_firstGiven) || day > std::min(m_end, m_lastGiven) ||
        std::binary_search(m_removed.begin(), m_removed.end(), static_cast<std::int32_t>(day)))
        return std::nullopt;
    std::optional<std::int32_t> given;
    std::uint32_t rank = std::numeric_limits<std::uint32_t>::max();
    if (const auto it =
            std::lower_bound(m_listed.begin(), m_listed.end(), static_cast<std::int32_t>(day));
        it != m_listed.end() && *it == day) {
        given = kListed;
        rank = orderOfListed(it);
    }
    std::vector<Day> scratch;
    const unsigned month = static_cast<unsigned>(civilFromDay(day).month) - 1;
    for (std::size_t i = 0; i < m_rules->size(); ++i) {
        const RecurringHoliday& r = (*m_rules)[i];
        if (r.start > day || (r.rule.until && *r.rule.until + r.length - 1 < day) ||
            !((m_months[i] >> month) & 1u))
            continue;
        if (given && r.order >= rank)
            continue;
        for (Day s = std::max(day - r.length + 1, r.start); s <= day; ++s)
            if (!std::binary_search(r.excluded.begin(), r.excluded.end(), s) &&
                m_days[i].gives(s, budget, scratch)) {
                given = static_cast<std::int32_t>(i);
                rank = r.order;
                break;
            }
    }
    return given;
}

RecurringHolidayView::RecurringHolidayView(std::shared_ptr<const RecurringHolidays> holidays,
                                           const StepBudget* steps)
    : m_holidays(std::move(holidays)), m_steps(steps)
{
}

const RecurringHolidayView::Month& RecurringHolidayView::monthOf(std::int64_t month,
                                                                 const StepBudget* steps) const
{
    Month& slot = m_months[static_cast<std::size_t>(month) & (m_months.size() - 1)];
    if (slot.month != month) {
        const std::int64_t year = month / 12;
        const int m = static_cast<int>(month % 12) + 1;
        constexpr std::int64_t kPlenty = std::numeric_limits<std::int64_t>::max() / 2;
        ExpansionBudget budget{kPlenty};
        slot.month = INT64_MIN;
        slot.first = 1;
        slot.last = 0;
        m_holidays->month(month, budget, slot.entries);
        slot.month = month;
        slot.first = dayFromCivil(year, m, 1);
        slot.last = slot.first + daysInMonth(year, m) - 1;
        // A month costs a step even when no rule is looked at; the month stays worked out.
        if (steps)
            steps->spend(kPlenty - budget.steps + 1);
    }
    return slot;
}

const RecurringHolidayView::Month& RecurringHolidayView::monthOfDay(Day day) const
{
    if (m_last && day >= m_last->first && day <= m_last->last)
        return *m_last;
    const Civil c = civilFromDay(day);
    const Month& month = monthOf(c.year * 12 + c.month - 1, m_steps);
    m_last = &month;
    return month;
}

bool RecurringHolidayView::isHoliday(Day day) const
{
    return givenBy(day).has_value();
}

std::optional<std::int32_t> RecurringHolidayView::find(const Month& month, Day day)
{
    const auto it =
        std::lower_bound(month.entries.begin(), month.entries.end(), day,
                         [](const RecurringHolidays::Entry& e, Day d) { return e.day < d; });
    if (it == month.entries.end() || it->day != day)
        return std::nullopt;
    return it->rule;
}

std::optional<std::int32_t> RecurringHolidayView::givenBy(Day day) const
{
    const RecurringHolidays& h = *m_holidays;
    if (day < std::max(h.coverageStart(), h.firstGiven()) ||
        day > std::min(h.coverageEnd(), h.lastGiven()))
        return std::nullopt;
    if (m_last && day >= m_last->first && day <= m_last->last)
        return find(*m_last, day);
    const Civil c = civilFromDay(day);
    const std::int64_t month = c.year * 12 + c.month - 1;
    const Month& slot = m_months[static_cast<std::size_t>(month) & (m_months.size() - 1)];
    if (slot.month == month || (m_askedMonth == month && ++m_askedInMonth >= 4)) {
        m_last = &monthOf(month, m_steps);
        return find(*m_last, day);
    }
    // Days asked about here and there are worked out alone.
    if (m_askedMonth != month) {
        m_askedMonth = month;
        m_askedInMonth = 0;
    }
    constexpr std::int64_t kPlenty = std::numeric_limits<std::int64_t>::max() / 2;
    ExpansionBudget budget{kPlenty};
    const auto given = h.givenBy(day, budget);
    if (m_steps)
        m_steps->spend(kPlenty - budget.steps + 1);
    return given;
}

std::optional<Day> RecurringHolidayView::nextHoliday(Day from, Day to) const
{
    const RecurringHolidays& h = *m_holidays;
    from = std::max({from, h.coverageStart(), h.firstGiven()});
    to = std::min({to, h.coverageEnd(), h.lastGiven()});
    // The next holiday is often the day asked about or the one after.
    for (int i = 0; i < 2 && from <= to; ++i, ++from)
        if (givenBy(from))
            return from;
    while (from <= to) {
        const Month& month = monthOfDay(from);
        const auto it =
            std::lower_bound(month.entries.begin(), month.entries.end(), from,
                             [](const RecurringHolidays::Entry& e, Day d) { return e.day < d; });
        if (it != month.entries.end())
            return it->day <= to ? std::optional<Day>(it->day) : std::nullopt;
        from = month.last + 1;
    }
    return std::nullopt;
}

std::size_t RecurringHolidayView::holidaysBetween(Day from, Day to) const
{
    const RecurringHolidays& h = *m_holidays;
    from = std::max({from, h.coverageStart(), h.firstGiven()});
    to = std::min({to, h.coverageEnd(), h.lastGiven()});
    std::size_t n = 0;
    while (from <= to) {
        const Month& month = monthOfDay(from);
        for (const RecurringHolidays::Entry& e : month.entries)
            n += e.day >= from && e.day <= to;
        from = month.last + 1;
    }
    return n;
}

std::size_t RecurringHolidayView::count(const StepBudget& budget) const
{
    if (!m_before.empty())
        return m_before.back();
    const RecurringHolidays& h = *m_holidays;
    if (h.coverageEnd() < h.coverageStart())
        return 0;
    const std::int64_t firstYear = civilFromDay(h.coverageStart()).year;
    const std::int64_t lastYear = civilFromDay(h.coverageEnd()).year;
    std::vector<std::uint32_t> before{0};
    before.reserve(static_cast<std::size_t>(lastYear - firstYear + 2));
    std::uint32_t n = 0;
    for (std::int64_t y = firstYear; y <= lastYear; ++y) {
        for (int m = 0; m < 12; ++m)
            n += static_cast<std::uint32_t>(monthOf(y * 12 + m, &budget).entries.size());
        before.push_back(n);
    }
    m_last = nullptr;
    m_firstYear = firstYear;
    m_before = std::move(before);
    return n;
}

Day RecurringHolidayView::item(std::size_t index) const
{
    // The year that holds it, then its month.
    const auto it = std::upper_bound(m_before.begin(), m_before.end(), index) - 1;
    std::size_t left = index - *it;
    const std::int64_t year = m_firstYear + (it - m_before.begin());
    for (int m = 0;; ++m) {
        const Month& month = monthOf(year * 12 + m, nullptr);
        if (left < month.entries.size())
            return month.entries[left].day;
        left -= month.entries.size();
    }
}

} // namespace zelvane::occ
