// SPDX-License-Identifier: MIT
// The engine's interfaces give kinds as numbers; here they become the core's kinds. A number
// without a meaning becomes an empty value: the rule is then not usable and has no occurrences,
// while the object keeps the number and Validate reports it.
#pragma once

#include "days.h"
#include "schedule.h"
#include "zoned.h"

#include <optional>

namespace zelvane::occ::numbers {

// 1 days of the month, 2 weekdays, 3 n-th weekday, 4 end of month, 5 Easter.
constexpr std::optional<DayKind> dayKind(long number)
{
    constexpr DayKind kinds[] = {DayKind::DaysOfMonth, DayKind::Weekdays, DayKind::NthWeekday,
                                 DayKind::EndOfMonth, DayKind::Easter};
    if (number < 1 || number > 5)
        return std::nullopt;
    return kinds[number - 1];
}

// 1 the nearest, k + 1 the k-th (k up to 30), 32 the last.
constexpr std::optional<Occurrence> occurrence(long number)
{
    if (number == 1)
        return Occurrence{Occurrence::Kind::Nearest, 1};
    if (number == 32)
        return Occurrence{Occurrence::Kind::Last, 1};
    if (number >= 2 && number <= 31)
        return Occurrence{Occurrence::Kind::Nth, static_cast<int>(number - 1)};
    return std::nullopt;
}

// Class n (1 Sunday .. 7 Saturday, 8 Monday to Friday, 9 Saturday and Sunday, 10 business days,
// 11 non-business days) is bit n - 1; higher bits have no meaning and are dropped.
constexpr WeekdayClasses weekdayClasses(unsigned long bits)
{
    // WeekdayClass follows the interface's order, so the bits are the same.
    static_assert(classBit(WeekdayClass::Sunday) == 1u << 0);
    static_assert(classBit(WeekdayClass::NonBusinessDays) == 1u << 10);
    return static_cast<WeekdayClasses>(bits & 0x7FFu);
}

// 2 minutes, 3 hours.
constexpr std::optional<TimeUnit> timeUnit(long number)
{
    if (number == 2)
        return TimeUnit::Minutes;
    if (number == 3)
        return TimeUnit::Hours;
    return std::nullopt;
}

// 0 keep, 1 skip holidays, 2 holidays only.
constexpr std::optional<HolidayTreatment> holidayTreatment(long number)
{
    constexpr HolidayTreatment treatments[] = {HolidayTreatment::Keep, HolidayTreatment::Skip,
                                               HolidayTreatment::Only};
    if (number < 0 || number > 2)
        return std::nullopt;
    return treatments[number];
}

// 0 times in a gap move forward, 1 they are skipped.
constexpr std::optional<ClockChanges> clockChanges(long number)
{
    if (number == 0)
        return ClockChanges::Move;
    if (number == 1)
        return ClockChanges::Skip;
    return std::nullopt;
}

} // namespace zelvane::occ::numbers
