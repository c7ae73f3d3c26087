// SPDX-License-Identifier: MIT
#include "holidays.h"

#include <algorithm>

namespace zelvane::occ {

HolidaySet::HolidaySet(std::vector<Day> days, Day coverageStart, Day coverageEnd)
    : HolidaySet(std::vector<std::int32_t>(), coverageStart, coverageEnd)
{
    // Days outside the range of dates are no holidays of it.
    for (Day d : days)
        if (d >= kFirstDay && d <= kLastDay)
            m_days.push_back(static_cast<std::int32_t>(d));
    std::sort(m_days.begin(), m_days.end());
    m_days.erase(std::unique(m_days.begin(), m_days.end()), m_days.end());
    std::erase_if(m_days, [&](Day d) { return d < m_start || d > m_end; });
}

HolidaySet::HolidaySet(std::vector<std::int32_t> days, Day coverageStart, Day coverageEnd)
    : m_days(std::move(days)), m_start(coverageStart), m_end(coverageEnd)
{
    std::sort(m_days.begin(), m_days.end());
    m_days.erase(std::unique(m_days.begin(), m_days.end()), m_days.end());
    std::erase_if(m_days, [&](Day d) { return d < m_start || d > m_end; });
}

bool HolidaySet::isHoliday(Day day) const
{
    return std::binary_search(m_days.begin(), m_days.end(), day);
}

std::optional<Day> HolidaySet::nextHoliday(Day from, Day to) const
{
    // Both ends are inclusive: a holiday falling on from or on to is returned.
    const auto it = std::lower_bound(m_days.begin(), m_days.end(), from);
    if (it == m_days.end() || *it > to)
        return std::nullopt;
    return *it;
}

std::size_t HolidaySet::holidaysBetween(Day from, Day to) const
{
    if (to < from)
        return 0;
    const auto first = std::lower_bound(m_days.begin(), m_days.end(), from);
    const auto last = std::upper_bound(first, m_days.end(), to);
    return static_cast<std::size_t>(last - first);
}

} // namespace zelvane::occ
