// SPDX-License-Identifier: MIT
// Between the COM objects and the occurrence rules: the objects' fields as rules, arguments
// checked, results as VARIANTs, and the facets that answer IOccurrences and IDayOccurrences.
#pragma once

#include "daychain.h"
#include "editcounted.h"
#include "facet.h"
#include "holidaycalendar.h"
#include "occurrences/schedule.h"
#include "occurrences/zoned.h"
#include "timepart.h"

#include <com/variant.h>

#include <memory>
#include <optional>
#include <vector>

namespace zelvane {

occ::DayRules dayRules(const DayChain& chain, const occ::HolidayOracle* holidays);
occ::TimeRule timeRule(const TimePartFields& part);
// The calendar a day specification has of its own (through IDayOccurrences), if any.
com::Ptr<IHolidayCalendar> ownHolidays(IDaySpecification* daySpec);

// Keeps the calendars a schedule points at alive while it is used, and notes the objects it
// was read from with their edit counts: while none of them has changed, the schedule still
// says what they say. A host's own object (a calendar, a time part, a day) has no count, and
// such a schedule is built anew each time.
struct HolidayHold
{
    struct Stamp
    {
        com::Ptr<IUnknown> object; // keeps the identity that `counter` belongs to
        const EditCounted* counter;
        std::uint64_t edits;
    };
    std::vector<std::shared_ptr<const occ::HolidayOracle>> oracles;
    std::vector<Stamp> stamps;
    bool keepable = true;
    // The query's budget, which the work of the calendars' rules is charged to.
    const occ::StepBudget* steps = nullptr;

    const occ::HolidayOracle* add(IHolidayCalendar* calendar)
    {
        auto oracle = holidayOracle(calendar, steps);
        oracles.push_back(oracle);
        if (calendar)
            note(calendar);
        return oracle.get();
    }
    void note(IUnknown* object)
    {
        if (!object)
            return;
        if (const EditCounted* counter = editCounted(object))
            stamps.push_back({com::Ptr<IUnknown>(object), counter, counter->edits()});
        else
            keepable = false;
    }
    // True while every object noted is unchanged.
    bool current() const
    {
        if (!keepable)
            return false;
        for (const Stamp& s : stamps)
            if (s.counter->edits() != s.edits)
                return false;
        return true;
    }
};

// The days of a day specification with its base days, and the calendar they use.
struct PreparedDays
{
    HolidayHold hold;
    occ::StepBudget steps{kQuerySteps};
    std::optional<occ::DayFinder> finder;
    bool reachedLimit = false;
    HRESULT answer() const { return reachedLimit ? SearchLimitReached : S_OK; }
};
// `inherited` is used when the day specification has no calendar of its own.
std::unique_ptr<PreparedDays> prepareDays(IDaySpecification* daySpec, IHolidayCalendar* inherited);

// The most occurrences one call hands out (an array of 128 MB).
inline constexpr std::size_t kMostAtOnce = std::size_t(1) << 24;
// E_INVALIDARG for a negative count; a count beyond kMostAtOnce is cut to kMostAtOnce + 1, so
// that checkedSize can tell when more were asked for than one array holds.
std::size_t countArgument(LONG count);
// E_OUTOFMEMORY when more than kMostAtOnce occurrences were found.
template <class V> const V& checkedSize(const V& list)
{
    if (list.size() > kMostAtOnce)
        throw com::Error(E_OUTOFMEMORY,
                         u"More than 16,777,216 occurrences were asked for at once.");
    return list;
}
com::Variant timeOrNull(const std::optional<occ::Seconds>& t);
com::Variant timesArray(const std::vector<occ::Seconds>& times);
com::Variant dayOrNull(const std::optional<occ::Day>& d);
com::Variant daysArray(const std::vector<occ::Day>& days);

// The zone of floating wall-clock time: one offset, 0.
std::shared_ptr<const occ::ZoneTable> floatingZone();

// The first day whose midnight lies strictly after `after`, and the days whose midnight lies
// within [from, to].
occ::Day firstDayAfter(DATE after);
// Both stop when the step budget runs out, with what they found, and set reachedLimit.
std::vector<occ::Day> daysFrom(PreparedDays& prepared, occ::Day first, occ::Day last,
                               std::size_t count);
std::optional<occ::Day> nextDayOf(PreparedDays& prepared, occ::Day first);

// IOccurrences and IDayOccurrences have the same members: one facet serves either, forwarding
// to the owner's members of the same names.
template <class Interface, class Owner, class Holder = Owner>
class OccurrenceQueryFacet final : public Facet<Owner, Interface, Holder>
{
public:
    using Facet<Owner, Interface, Holder>::Facet;
    HRESULT NextOccurrence(DATE after, VARIANT* result) override
    {
        return this->owner().NextOccurrence(after, result);
    }
    HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result) override
    {
        return this->owner().NextOccurrences(after, count, result);
    }
    HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result) override
    {
        return this->owner().OccurrencesBetween(from, to, maxCount, result);
    }
    HRESULT get_Holidays(IHolidayCalendar** value) override
    {
        return this->owner().get_Holidays(value);
    }
    HRESULT putref_Holidays(IHolidayCalendar* value) override
    {
        return this->owner().putref_Holidays(value);
    }
};

template <class Owner, class Holder = Owner>
using OccurrencesFacet = OccurrenceQueryFacet<IOccurrences, Owner, Holder>;
template <class Owner> using DayOccurrencesFacet = OccurrenceQueryFacet<IDayOccurrences, Owner>;

template <class Owner, class Holder = Owner>
class ZonedOccurrencesFacet final : public Facet<Owner, IZonedOccurrences, Holder>
{
public:
    using Facet<Owner, IZonedOccurrences, Holder>::Facet;
    HRESULT get_TimeZone(BSTR* value) override { return this->owner().get_TimeZone(value); }
    HRESULT put_TimeZone(BSTR value) override { return this->owner().put_TimeZone(value); }
    HRESULT get_ClockChanges(LONG* value) override { return this->owner().get_ClockChanges(value); }
    HRESULT put_ClockChanges(LONG value) override { return this->owner().put_ClockChanges(value); }
    HRESULT NextInstant(DATE afterUtc, VARIANT* result) override
    {
        return this->owner().NextInstant(afterUtc, result);
    }
    HRESULT NextInstants(DATE afterUtc, LONG count, VARIANT* result) override
    {
        return this->owner().NextInstants(afterUtc, count, result);
    }
    HRESULT InstantsBetween(DATE fromUtc, DATE toUtc, LONG maxCount, VARIANT* result) override
    {
        return this->owner().InstantsBetween(fromUtc, toUtc, maxCount, result);
    }
    HRESULT UtcOffsetAt(DATE instantUtc, LONG* minutes) override
    {
        return this->owner().UtcOffsetAt(instantUtc, minutes);
    }
};

} // namespace zelvane
