// SPDX-License-Identifier: MIT
#include "days.h"

#include <algorithm>
#include <bit>

namespace zelvane::occ {

namespace {

constexpr WeekdayClasses kWeekdaysMonToFri = classBit(WeekdayClass::MondayToFriday);
constexpr WeekdayClasses kWeekendDays = classBit(WeekdayClass::SaturdayAndSunday);
constexpr WeekdayClasses kMonToFriMask = 0b0111110; // weekdays 1..5 by weekdayOf

bool monthSelected(std::uint32_t months, int month)
{
    return (months >> (month - 1)) & 1u;
}

// The selected days of the month in a month of `length` days, as bits (bit d-1 for day d).
std::uint32_t daysInMonthMask(std::uint32_t days, int length)
{
    // Days the month does not have are cut off, and bit 30 is left out here because it stands for
    // the last day: in a 28-day month it becomes bit 27, merging with day 28 if that is selected
    // too.
    std::uint32_t mask = days & ((1u << std::min(length, 30)) - 1u);
    if (days & (1u << 30))
        mask |= 1u << (length - 1);
    return mask;
}

bool anyDayOccurs(const DayRule& r)
{
    for (int m = 1; m <= 12; ++m)
        if (monthSelected(r.months, m) &&
            daysInMonthMask(r.days, m == 2 ? 29 : 31 - (m == 4 || m == 6 || m == 9 || m == 11)))
            return true;
    return false;
}

// The days of a class in a week, by weekdayOf, when no day is a holiday.
std::uint32_t plainWeekMask(WeekdayClasses cls)
{
    std::uint32_t mask = cls & kSingleDays;
    if (cls & (kWeekdaysMonToFri | kBusinessDays))
        mask |= kMonToFriMask;
    if (cls & (kWeekendDays | kNonBusinessDays))
        mask |= 0b1000001;
    return mask;
}

// The days of a week mask in a month of `length` days whose 1st has weekday `first`.
int countInMonthOf(std::uint32_t weekMask, int first, int length)
{
    int n = length / 7 * std::popcount(weekMask);
    for (int d = 0; d < length % 7; ++d)
        n += (weekMask >> ((first + d) % 7)) & 1u;
    return n;
}

// The most days of a class (as a week mask) that a month of `length` days can have; every
// weekday starts some month of every length in each 400-year cycle.
int mostInMonth(std::uint32_t weekMask, int length)
{
    struct Table
    {
        unsigned char most[128][4]; // lengths 28..31
        Table()
        {
            for (std::uint32_t mask = 0; mask < 128; ++mask)
                for (int length = 28; length <= 31; ++length) {
                    int best = 0;
                    for (int first = 0; first < 7; ++first)
                        best = std::max(best, countInMonthOf(mask, first, length));
                    most[mask][length - 28] = static_cast<unsigned char>(best);
                }
        }
    };
    static const Table table;
    return table.most[weekMask & 0x7F][length - 28];
}

// True when the k-th day of the class occurs in some selected month, holidays aside.
bool kthCanOccur(const DayRule& r, int k)
{
    const std::uint32_t mask = plainWeekMask(r.weekdays);
    for (int m = 1; m <= 12; ++m) {
        if (!monthSelected(r.months, m))
            continue;
        const int length = m == 2 ? 29 : 31 - (m == 4 || m == 6 || m == 9 || m == 11);
        if (mostInMonth(mask, length) >= k)
            return true;
    }
    return false;
}

// The same when up to `holidays` further days of the class may lie in a month.
bool kthCanOccurWith(const DayRule& r, int k, int holidays)
{
    const std::uint32_t mask = plainWeekMask(r.weekdays);
    for (int m = 1; m <= 12; ++m) {
        if (!monthSelected(r.months, m))
            continue;
        const int length = m == 2 ? 29 : 31 - (m == 4 || m == 6 || m == 9 || m == 11);
        if (mostInMonth(mask, length) + holidays >= k)
            return true;
    }
    return false;
}

std::int64_t magnitude(std::int64_t v)
{
    return v < 0 ? -v : v;
}

} // namespace

DayFinder::DayFinder(DayRules rules) : m_rules(std::move(rules))
{
    const auto& chain = m_rules.chain;
    if (chain.empty() || m_rules.loops)
        m_usable = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const DayRule& r = chain[i];
        // A rule with a base day below it is counted from it by its occurrence.
        if (!r.kind || (i + 1 < chain.size() && !r.occurrence))
            m_usable = false;
        if (r.kind == DayKind::Weekdays && (r.weekdays & (kBusinessDays | kNonBusinessDays)))
            m_usesHolidays = true;
        if (r.kind == DayKind::NthWeekday) {
            if (std::popcount(r.weekdays) != 1 || !r.occurrence)
                m_usable = false;
            if (r.weekdays & (kBusinessDays | kNonBusinessDays))
                m_usesHolidays = true;
        }
    }
    m_margin.assign(chain.size() + 1, 0);
    m_easterBelow.assign(chain.size() + 1, false);
    for (std::size_t i = chain.size(); i-- > 0;) {
        m_margin[i] = m_margin[i + 1] + magnitude(chain[i].offset) + 400;
        m_easterBelow[i] = m_easterBelow[i + 1] || chain[i].kind == DayKind::Easter;
    }
}

std::optional<Day> DayFinder::next(Day from) const
{
    if (!m_usable)
        return std::nullopt;
    // Because of this clamp no result lies before kFirstDay, so contains is false for any earlier
    // day.
    from = std::max(from, kFirstDay);
    return m_rules.chain.size() > 1 ? nextFromChain(from) : nextAt(0, from);
}

bool DayFinder::contains(Day day) const
{
    const auto n = next(day);
    return n && *n == day;
}

bool DayFinder::inClass(WeekdayClasses classes, Day d) const
{
    spend();
    const int wd = weekdayOf(d);
    const bool weekend = wd == 0 || wd == 6;
    if (classes & (1u << wd))
        return true;
    if ((classes & kWeekdaysMonToFri) && !weekend)
        return true;
    if ((classes & kWeekendDays) && weekend)
        return true;
    if (classes & (kBusinessDays | kNonBusinessDays)) {
        const bool holiday = m_rules.holidays && m_rules.holidays->holiday(d);
        if ((classes & kBusinessDays) && !weekend && !holiday)
            return true;
        if ((classes & kNonBusinessDays) && (weekend || holiday))
            return true;
    }
    return false;
}

Day DayFinder::nextInClass(WeekdayClasses cls, Day d) const
{
    if (cls & kSingleDays) // one weekday: jump
        return d + (std::countr_zero(cls) - weekdayOf(d) + 7) % 7;
    while (!inClass(cls, d))
        ++d;
    return d;
}

Day DayFinder::prevInClass(WeekdayClasses cls, Day d) const
{
    if (cls & kSingleDays)
        return d - (weekdayOf(d) - std::countr_zero(cls) + 7) % 7;
    while (!inClass(cls, d))
        --d;
    return d;
}

Day DayFinder::nearestInClass(WeekdayClasses cls, Day d) const
{
    // At each distance the later day first: a tie goes to it.
    for (Day dist = 0;; ++dist) {
        if (inClass(cls, d + dist))
            return d + dist;
        if (inClass(cls, d - dist))
            return d - dist;
    }
}

int DayFinder::mostHolidaysInAMonth() const
{
    if (!m_mostHolidays)
        m_mostHolidays = m_rules.holidays ? m_rules.holidays->mostHolidaysInAMonth() : 0;
    return *m_mostHolidays;
}

Day DayFinder::horizon(std::size_t i, Day x) const
{
    if (m_easterBelow[i])
        return kLastDay + m_margin[i]; // Easter does not repeat every 400 years
    Day settled = x;
    // Holidays make the days irregular up to the end of their coverage, so the full cycle is
    // counted from there if that is later than x.
    if (m_rules.holidays)
        settled = std::max(settled, m_rules.holidays->coverageEnd() + m_margin[i]);
    return settled + kCycle + m_margin[i];
}

std::optional<Day> DayFinder::nextAt(std::size_t i, Day from) const
{
    const DayRule& r = m_rules.chain[i];
    if (from > kLastDay)
        return std::nullopt;
    switch (*r.kind) {
    case DayKind::DaysOfMonth: {
        if (r.months == 0 || r.days == 0 || !anyDayOccurs(r))
            return std::nullopt;
        Civil c = civilFromDay(from);
        int startDay = c.day;
        for (;;) {
            spend();
            if (monthSelected(r.months, c.month)) {
                const std::uint32_t mask =
                    daysInMonthMask(r.days, daysInMonth(c.year, c.month)) >> (startDay - 1);
                if (mask) {
                    const Day d = dayFromCivil(c.year, c.month, startDay + std::countr_zero(mask));
                    return d <= kLastDay ? std::optional<Day>(d) : std::nullopt;
                }
            }
            if (++c.month > 12) {
                c.month = 1;
                if (++c.year > 9999)
                    return std::nullopt;
            }
            startDay = 1;
        }
    }
    case DayKind::Weekdays: {
        if (r.months == 0 || r.weekdays == 0)
            return std::nullopt;
        Day d = from;
        while (d <= kLastDay) {
            spend();
            const Civil c = civilFromDay(d);
            const Day nextMonth = firstOfNextMonth(c.year, c.month);
            if (monthSelected(r.months, c.month)) {
                for (; d < nextMonth; ++d)
                    if (inClass(r.weekdays, d))
                        return d;
            }
            d = nextMonth;
        }
        return std::nullopt;
    }
    case DayKind::NthWeekday:
        return nextFloating(i, from);
    case DayKind::EndOfMonth: {
        if (r.months == 0)
            return std::nullopt;
        // Only last days inside the range count, as only Easters inside it do.
        const Day x = std::max(from - r.offset, kFirstDay);
        if (x > kLastDay)
            return std::nullopt;
        Civil c = civilFromDay(x);
        for (int n = 0; n < 13; ++n) {
            if (monthSelected(r.months, c.month)) {
                const Day last = dayFromCivil(c.year, c.month, daysInMonth(c.year, c.month));
                if (last > kLastDay)
                    return std::nullopt;
                if (last >= x) {
                    const Day d = last + r.offset;
                    return d <= kLastDay ? std::optional<Day>(d) : std::nullopt;
                }
            }
            if (++c.month > 12) {
                c.month = 1;
                ++c.year;
            }
        }
        return std::nullopt;
    }
    case DayKind::Easter: {
        const Day x = from - r.offset;
        std::int64_t year = std::max<std::int64_t>(civilFromDay(x).year, 100);
        for (; year <= 9999; ++year) {
            const Day easter = easterSunday(year);
            if (easter >= x) {
                const Day d = easter + r.offset;
                return d <= kLastDay ? std::optional<Day>(d) : std::nullopt;
            }
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<Day> DayFinder::countInMonth(const DayRule& r, std::int64_t year, int month) const
{
    const Day first = dayFromCivil(year, month, 1);
    const Day last = first + daysInMonth(year, month) - 1;
    const Occurrence& o = *r.occurrence;
    if (o.kind == Occurrence::Kind::Nearest)
        return nearestInClass(r.weekdays, first);
    if (o.kind == Occurrence::Kind::Last) {
        const Day d = prevInClass(r.weekdays, last);
        return d >= first ? std::optional<Day>(d) : std::nullopt;
    }
    // A month with too few days of the class (holidays aside, or with all its holidays) is
    // passed over without counting its days.
    const int k = o.n;
    const int length = static_cast<int>(last - first + 1);
    const int plain = countInMonthOf(plainWeekMask(r.weekdays), weekdayOf(first), length);
    if (plain < k) {
        if (!(r.weekdays & kNonBusinessDays) || !m_rules.holidays ||
            plain + static_cast<int>(m_rules.holidays->holidaysBetween(first, last)) < k)
            return std::nullopt;
    }
    Day d = nextInClass(r.weekdays, first);
    for (int n = 1; n < k && d <= last; ++n)
        d = nextInClass(r.weekdays, d + 1);
    return d <= last ? std::optional<Day>(d) : std::nullopt;
}

std::optional<Day> DayFinder::nextFloating(std::size_t i, Day from) const
{
    const DayRule& r = m_rules.chain[i];
    if (r.months == 0)
        return std::nullopt;
    const Occurrence& o = *r.occurrence;
    Day limit = horizon(i, from - r.offset);
    if (o.kind == Occurrence::Kind::Nth && !kthCanOccur(r, o.n)) {
        // Only holidays could add the missing days, and only within the coverage.
        if (!(r.weekdays & kNonBusinessDays) || !m_rules.holidays ||
            !kthCanOccurWith(r, o.n, mostHolidaysInAMonth()))
            return std::nullopt;
        limit = std::min(limit, m_rules.holidays->coverageEnd() + 62);
    }
    const Day x = from - r.offset;
    // The nearest day may lie in the month before the one it is counted in.
    Civil c = civilFromDay(x - 62);
    for (;;) {
        spend();
        const Day first = dayFromCivil(c.year, c.month, 1);
        if (first > limit || first - 31 + r.offset > kLastDay)
            return std::nullopt;
        if (monthSelected(r.months, c.month)) {
            const auto counted = countInMonth(r, c.year, c.month);
            // Only days counted inside the range count; later months count later days.
            if (counted && *counted > kLastDay)
                return std::nullopt;
            if (counted && *counted >= x && *counted >= kFirstDay) {
                const Day d = *counted + r.offset;
                if (d > kLastDay)
                    return std::nullopt;
                if (d >= kFirstDay)
                    return d;
            }
        }
        if (++c.month > 12) {
            c.month = 1;
            ++c.year;
        }
    }
}

Day DayFinder::countFromBase(const DayRule& r, Day base) const
{
    const Occurrence& o = *r.occurrence;
    if (o.kind == Occurrence::Kind::Nearest)
        return nearestInClass(r.weekdays, base);
    if (o.kind == Occurrence::Kind::Last)
        return prevInClass(r.weekdays, base);
    Day d = nextInClass(r.weekdays, base);
    for (int k = 1; k < o.n; ++k)
        d = nextInClass(r.weekdays, d + 1);
    return d;
}

Day DayFinder::earliestBase(const DayRule& r, Day x) const
{
    if (x <= kFirstDay)
        return kFirstDay;
    const Occurrence& o = *r.occurrence;
    if (o.kind == Occurrence::Kind::Last)
        return nextInClass(r.weekdays, x);
    // With k days of the class in [base, x - 1], the k-th on or after base lies before x; the
    // nearest lies before x when a day of the class lies in [base, x - 1].
    const int k = o.kind == Occurrence::Kind::Nth ? o.n : 1;
    Day p = prevInClass(r.weekdays, x - 1);
    for (int n = 1; n < k && p >= kFirstDay; ++n)
        p = prevInClass(r.weekdays, p - 1);
    return std::max(p + 1, kFirstDay);
}

// A chain is evaluated bottom up, without recursion (chains may be very deep): each day of
// the last rule is carried up through the counting rules above it. Counting only moves
// forward with the base day, so the bottom days can start from a bound carried down.
std::optional<Day> DayFinder::nextFromChain(Day from) const
{
    const auto& chain = m_rules.chain;
    const std::size_t bottom = chain.size() - 1;
    for (std::size_t i = 0; i < bottom; ++i)
        if (chain[i].months == 0)
            return std::nullopt;
    Day need = from;
    for (std::size_t i = 0; i < bottom; ++i) {
        need = earliestBase(chain[i], need - chain[i].offset);
        if (need > kLastDay)
            return std::nullopt;
    }
    Day limit = kLastDay;
    if (!m_easterBelow[0]) {
        Day settled = from;
        if (m_rules.holidays)
            settled = std::max(settled, m_rules.holidays->coverageEnd());
        limit = settled + 2 * m_margin[0] + kCycle;
    }
    for (auto base = nextAt(bottom, need); base && *base <= limit;
         base = nextAt(bottom, *base + 1)) {
        spend(static_cast<std::int64_t>(bottom));
        Day v = *base;
        bool kept = true;
        for (std::size_t i = bottom; i-- > 0;) {
            const DayRule& r = chain[i];
            const Day counted = countFromBase(r, v);
            if (counted > kLastDay)
                return std::nullopt;
            if (counted < kFirstDay || !monthSelected(r.months, civilFromDay(counted).month)) {
                kept = false;
                break;
            }
            v = counted + r.offset;
            if (v > kLastDay)
                return std::nullopt;
            if (v < kFirstDay) {
                kept = false;
                break;
            }
        }
        if (kept && v >= from)
            return v;
    }
    return std::nullopt;
}

} // namespace zelvane::occ
