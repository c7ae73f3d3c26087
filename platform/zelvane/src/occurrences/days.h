// SPDX-License-Identifier: MIT
// The days of a day specification and its chain of base days. Every search jumps from month to
// month (or year to year, or base day to base day) and ends: a rule that cannot fire at all is
// recognised from its fields, and any other search stops one 400-year cycle after the last day
// on which holidays can matter, since beyond that the calendar only repeats itself.
#pragma once

#include "calendar.h"
#include "holidays.h"
#include "steps.h"

#include <optional>
#include <vector>

namespace zelvane::occ {

enum class DayKind
{
    DaysOfMonth,
    Weekdays,
    NthWeekday, // counted in the month, or from a base day
    EndOfMonth,
    Easter,
};

// The classes a day of the week may belong to; a set of them is a WeekdayClasses mask.
enum class WeekdayClass
{
    Sunday,
    Monday,
    Tuesday,
    Wednesday,
    Thursday,
    Friday,
    Saturday,
    MondayToFriday,
    SaturdayAndSunday,
    BusinessDays,    // Monday to Friday but holidays
    NonBusinessDays, // Saturday, Sunday and holidays
};
using WeekdayClasses = std::uint32_t;
constexpr WeekdayClasses classBit(WeekdayClass c)
{
    return WeekdayClasses{1} << static_cast<int>(c);
}
// The seven classes of one day each, Sunday to Saturday, as bits by weekdayOf().
inline constexpr WeekdayClasses kSingleDays = 0x7Fu;
inline constexpr WeekdayClasses kBusinessDays = classBit(WeekdayClass::BusinessDays);
inline constexpr WeekdayClasses kNonBusinessDays = classBit(WeekdayClass::NonBusinessDays);
static_assert(classBit(WeekdayClass::Saturday) == 1u << 6, "bit d is weekdayOf() == d");

// Which day of a class an n-th weekday rule takes, in its month or from its base day.
struct Occurrence
{
    enum class Kind
    {
        Nearest, // the day of the class nearest to the first of the month (or the base day)
        Nth,     // the n-th day of the class from it on
        Last,    // the last of the month (or the last up to the base day)
    };
    Kind kind = Kind::Nearest;
    int n = 1; // Kind::Nth: 1..30
};

struct DayRule
{
    std::optional<DayKind> kind = DayKind::DaysOfMonth; // empty: a kind the core does not know
    std::uint32_t months = 0xFFF;                       // bit m-1 for month m
    std::uint32_t days = 0;                             // bit d-1 for day d, day 31 = the last
    WeekdayClasses weekdays = 0;
    std::int64_t offset = 0;
    std::optional<Occurrence> occurrence = Occurrence{}; // empty: an occurrence not known
};

struct DayRules
{
    // chain[0] is the day specification, chain[i + 1] the base day chain[i] is counted from
    // (only n-th weekdays have one that counts).
    std::vector<DayRule> chain;
    bool loops = false; // the last rule's base is one of the chain again
    const HolidayOracle* holidays = nullptr;
    const StepBudget* steps = nullptr; // no bound when null
};

class DayFinder
{
public:
    explicit DayFinder(DayRules rules);

    // False when the fields say nothing the engine can compute: an unknown kind, an n-th
    // weekday without exactly one class or with an unknown occurrence, a loop.
    bool usable() const { return m_usable; }
    // True when a rule that counts uses classes 10 or 11.
    bool usesHolidays() const { return m_usesHolidays; }
    const HolidayOracle* holidays() const { return m_rules.holidays; }

    // The first day on or after `from`, up to 9999-12-31.
    std::optional<Day> next(Day from) const;
    bool contains(Day day) const;

private:
    std::optional<Day> nextAt(std::size_t i, Day from) const;
    std::optional<Day> nextFloating(std::size_t i, Day from) const;
    std::optional<Day> nextFromChain(Day from) const;
    Day countFromBase(const DayRule& r, Day base) const;
    Day earliestBase(const DayRule& r, Day x) const;
    // The day rule i counts in one month, or none.
    std::optional<Day> countInMonth(const DayRule& r, std::int64_t year, int month) const;
    // The last reference day a search of rule i for days on or after `x` must look at.
    Day horizon(std::size_t i, Day x) const;

    void spend(std::int64_t n = 1) const
    {
        if (m_rules.steps)
            m_rules.steps->spend(n);
    }
    bool inClass(WeekdayClasses classes, Day d) const;
    Day nextInClass(WeekdayClasses cls, Day d) const;
    Day prevInClass(WeekdayClasses cls, Day d) const;
    Day nearestInClass(WeekdayClasses cls, Day d) const;

    // The most holidays any month of the coverage has (asked when first needed).
    int mostHolidaysInAMonth() const;

    DayRules m_rules;
    mutable std::optional<int> m_mostHolidays;
    bool m_usable = true;
    bool m_usesHolidays = false;
    std::vector<std::int64_t> m_margin; // per rule: offsets and counting spans below it
    std::vector<bool> m_easterBelow;    // per rule: an Easter rule is among its base days
};

} // namespace zelvane::occ
