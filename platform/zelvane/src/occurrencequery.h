// Between the COM objects and the occurrence rules: the objects' fields as rules, arguments
// checked, results as VARIANTs, and the facets that answer IOccurrences and IDayOccurrences.
#pragma once

#include "daychain.h"
#include "facet.h"
#include "holidaycalendar.h"
#include "occurrences/schedule.h"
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

// Keeps the calendars a schedule points at alive while it is used.
struct HolidayHold
{
    std::vector<std::shared_ptr<const occ::HolidayOracle>> oracles;
    const occ::HolidayOracle* add(IHolidayCalendar* calendar)
    {
        auto oracle = holidayOracle(calendar);
        oracles.push_back(oracle);
        return oracle.get();
    }
};

// The days of a day specification with its base days, and the calendar they use.
struct PreparedDays
{
    HolidayHold hold;
    std::optional<occ::DayFinder> finder;
};
// `inherited` is used when the day specification has no calendar of its own.
std::unique_ptr<PreparedDays> prepareDays(IDaySpecification* daySpec, IHolidayCalendar* inherited);

// E_INVALIDARG for a negative count.
std::size_t countArgument(LONG count);
com::Variant timeOrNull(const std::optional<occ::Seconds>& t);
com::Variant timesArray(const std::vector<occ::Seconds>& times);
com::Variant dayOrNull(const std::optional<occ::Day>& d);
com::Variant daysArray(const std::vector<occ::Day>& days);

// The first day whose midnight lies strictly after `after`, and the days whose midnight lies
// within [from, to].
occ::Day firstDayAfter(DATE after);
std::vector<occ::Day> daysFrom(const occ::DayFinder& finder, occ::Day first, occ::Day last,
                               std::size_t count);

template <class Owner, class Holder = Owner>
class OccurrencesFacet final : public Facet<Owner, IOccurrences, Holder>
{
public:
    using Facet<Owner, IOccurrences, Holder>::Facet;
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

template <class Owner> class DayOccurrencesFacet final : public Facet<Owner, IDayOccurrences>
{
public:
    using Facet<Owner, IDayOccurrences>::Facet;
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

} // namespace zelvane
