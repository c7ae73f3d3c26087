// SPDX-License-Identifier: MIT
#include "occurrencequery.h"

#include "dates.h"
#include "occurrences/numbers.h"

#include <com/error.h>

#include <limits>

namespace zelvane {

namespace numbers = occ::numbers;
// The core reads the interface's numbers so.
static_assert(numbers::dayKind(KindDaysOfMonth) == occ::DayKind::DaysOfMonth);
static_assert(numbers::dayKind(KindWeekdays) == occ::DayKind::Weekdays);
static_assert(numbers::dayKind(KindFloating) == occ::DayKind::NthWeekday);
static_assert(numbers::dayKind(KindEndOfMonth) == occ::DayKind::EndOfMonth);
static_assert(numbers::dayKind(KindEaster) == occ::DayKind::Easter);
static_assert(numbers::timeUnit(kUnitMinutes) == occ::TimeUnit::Minutes);
static_assert(numbers::timeUnit(kUnitHours) == occ::TimeUnit::Hours);
static_assert(numbers::holidayTreatment(kHolidaysNormal) == occ::HolidayTreatment::Keep);
static_assert(numbers::holidayTreatment(kHolidaysSkip) == occ::HolidayTreatment::Skip);
static_assert(numbers::holidayTreatment(kHolidaysOnly) == occ::HolidayTreatment::Only);
static_assert(numbers::clockChanges(kClockChangesMove) == occ::ClockChanges::Move);
static_assert(numbers::clockChanges(kClockChangesSkip) == occ::ClockChanges::Skip);
static_assert(numbers::weekdayClasses(1u << (Sunday - 1)) ==
              occ::classBit(occ::WeekdayClass::Sunday));
static_assert(numbers::weekdayClasses(1u << (Saturday - 1)) ==
              occ::classBit(occ::WeekdayClass::Saturday));
static_assert(numbers::weekdayClasses(1u << (AnyWeekday - 1)) ==
              occ::classBit(occ::WeekdayClass::MondayToFriday));
static_assert(numbers::weekdayClasses(1u << (AnyNonBusinessDay - 1)) ==
              occ::classBit(occ::WeekdayClass::NonBusinessDays));

occ::DayRules dayRules(const DayChain& chain, const occ::HolidayOracle* holidays)
{
    occ::DayRules rules;
    rules.chain.reserve(chain.nodes.size());
    for (const ChainNode& node : chain.nodes) {
        const DayFields& f = node.fields;
        rules.chain.push_back({numbers::dayKind(f.kind), f.months, f.days,
                               numbers::weekdayClasses(f.weekdays), f.offset,
                               numbers::occurrence(f.occurrence)});
    }
    rules.loops = chain.loopsTo.has_value();
    rules.holidays = holidays;
    return rules;
}

occ::TimeRule timeRule(const TimePartFields& part)
{
    occ::TimeRule rule;
    switch (part.kind) {
    case TimePartFields::Kind::None:
        break;
    case TimePartFields::Kind::Interval:
        rule.kind = occ::TimeRule::Kind::Interval;
        rule.unit = numbers::timeUnit(part.interval.unit);
        rule.interval = part.interval.interval;
        rule.startSecond = dates::secondOfDay(part.interval.start);
        rule.endSecond = dates::secondOfDay(part.interval.end);
        break;
    case TimePartFields::Kind::List:
        rule.kind = occ::TimeRule::Kind::List;
        for (DATE t : part.times)
            rule.seconds.push_back(dates::secondOfDay(t));
        break;
    }
    return rule;
}

com::Ptr<IHolidayCalendar> ownHolidays(IDaySpecification* daySpec)
{
    com::Ptr<IHolidayCalendar> calendar;
    com::Ptr<IDayOccurrences> occurrences;
    // A specification without IDayOccurrences is no error: the calendar stays null and prepareDays
    // falls back to the inherited one.
    if (SUCCEEDED(daySpec->QueryInterface(IDayOccurrences::iid, occurrences.putVoid())) &&
        occurrences)
        com::check(occurrences->get_Holidays(calendar.put()));
    return calendar;
}

std::unique_ptr<PreparedDays> prepareDays(IDaySpecification* daySpec, IHolidayCalendar* inherited)
{
    auto prepared = std::make_unique<PreparedDays>();
    prepared->hold.steps = &prepared->steps;
    com::Ptr<IHolidayCalendar> own = ownHolidays(daySpec);
    const occ::HolidayOracle* holidays = prepared->hold.add(own ? own.get() : inherited);
    occ::DayRules rules = dayRules(walkChain(daySpec, Follow::UsedBases), holidays);
    rules.steps = &prepared->steps;
    prepared->finder.emplace(std::move(rules));
    return prepared;
}

std::size_t countArgument(LONG count)
{
    if (count < 0)
        throw com::Error(E_INVALIDARG, u"The number of occurrences must not be negative.");
    return std::min(static_cast<std::size_t>(count), kMostAtOnce + 1);
}

namespace {

com::Variant datesVariant(std::size_t n, auto&& dateAt)
{
    if (n > std::numeric_limits<ULONG>::max())
        throw com::Error(E_OUTOFMEMORY, u"Too many occurrences for one array.");
    SAFEARRAY* array = SafeArrayCreateVector(VT_DATE, 0, static_cast<ULONG>(n));
    if (!array)
        throw std::bad_alloc();
    DATE* data = nullptr;
    if (const HRESULT hr = SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        FAILED(hr)) {
        SafeArrayDestroy(array);
        throw com::Error(hr, u"The array of occurrences cannot be filled.");
    }
    for (std::size_t i = 0; i < n; ++i)
        data[i] = dateAt(i);
    SafeArrayUnaccessData(array);
    com::Variant v;
    v.vt = VT_ARRAY | VT_DATE;
    v.parray = array;
    return v;
}

} // namespace

com::Variant timeOrNull(const std::optional<occ::Seconds>& t)
{
    return t ? com::Variant::fromDate(occ::dateFromSeconds(*t)) : com::Variant::null();
}

com::Variant timesArray(const std::vector<occ::Seconds>& times)
{
    return datesVariant(times.size(),
                        [&](std::size_t i) { return occ::dateFromSeconds(times[i]); });
}

com::Variant dayOrNull(const std::optional<occ::Day>& d)
{
    return d ? com::Variant::fromDate(static_cast<DATE>(*d)) : com::Variant::null();
}

com::Variant daysArray(const std::vector<occ::Day>& days)
{
    return datesVariant(days.size(), [&](std::size_t i) { return static_cast<DATE>(days[i]); });
}

std::shared_ptr<const occ::ZoneTable> floatingZone()
{
    static const auto floating = std::make_shared<const occ::ZoneTable>(
        occ::ZoneTransition{0, 0, 0, "UTC"}, std::vector<occ::ZoneTransition>{}, 0);
    return floating;
}

occ::Day firstDayAfter(DATE after)
{
    // Adding a day even when after is itself a midnight makes the bound strict: 45292.0 and
    // 45292.75 both give 45293.
    return occ::dayOfSeconds(timeArgument(after)) + 1;
}

std::vector<occ::Day> daysFrom(PreparedDays& prepared, occ::Day first, occ::Day last,
                               std::size_t count)
{
    std::vector<occ::Day> days;
    days.reserve(std::min<std::size_t>(count, 4096));
    try {
        const occ::DayFinder& finder = *prepared.finder;
        for (auto d = finder.next(first); d && *d <= last && days.size() < count;
             d = finder.next(*d + 1))
            days.push_back(*d);
    } catch (const occ::StepLimitReached&) {
        prepared.reachedLimit = true;
    }
    return days;
}

std::optional<occ::Day> nextDayOf(PreparedDays& prepared, occ::Day first)
{
    try {
        return prepared.finder->next(first);
    } catch (const occ::StepLimitReached&) {
        prepared.reachedLimit = true;
        return std::nullopt;
    }
}

} // namespace zelvane
