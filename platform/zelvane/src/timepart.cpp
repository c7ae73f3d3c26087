// SPDX-License-Identifier: MIT
#include "timepart.h"

#include "dates.h"
#include "timeinterval.h"
#include "timelist.h"

#include <com/error.h>

namespace zelvane {

namespace {

// The getter is passed as a pointer to member, so both ends of the range share the error check and
// the conversion.
DATE readDate(HRESULT (ITimeInterval::*get)(VARIANT*), ITimeInterval* timeSpec)
{
    com::Variant value;
    com::check((timeSpec->*get)(value.put()));
    return dates::fromVariant(value);
}

} // namespace

TimeIntervalFields readInterval(ITimeInterval* timeSpec)
{
    TimeIntervalFields f;
    com::check(timeSpec->get_IntervalUnit(&f.unit));
    com::check(timeSpec->get_Interval(&f.interval));
    f.start = readDate(&ITimeInterval::get_RangeStart, timeSpec);
    f.end = readDate(&ITimeInterval::get_RangeEnd, timeSpec);
    return f;
}

std::vector<DATE> readTimes(ITimeList* timeSpec)
{
    LONG count = 0;
    com::check(timeSpec->get_Count(&count));
    std::vector<DATE> times;
    // A negative count would turn into a huge size in the cast; here it reserves nothing, and the
    // loop below does not run either.
    times.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (LONG i = 1; i <= count; ++i) {
        com::Variant value;
        com::check(timeSpec->get_Item(i, value.put()));
        times.push_back(dates::fromVariant(value));
    }
    return times;
}

TimePartFields readTimePart(ITimeSpecification* timeSpec)
{
    TimePartFields f;
    if (!timeSpec)
        return f;
    com::Ptr<ITimeSpecification> part(timeSpec);
    // An object that supports both interfaces is read as an interval, because that one is asked
    // for first.
    if (auto interval = part.as<ITimeInterval>()) {
        f.kind = TimePartFields::Kind::Interval;
        f.interval = readInterval(interval.get());
    } else if (auto list = part.as<ITimeList>()) {
        f.kind = TimePartFields::Kind::List;
        f.times = readTimes(list.get());
    } else {
        throw com::Error(E_INVALIDARG,
                         u"The time part is neither a time interval nor a list of times.");
    }
    return f;
}

com::Ptr<ITimeSpecification> makeTimePart(const TimePartFields& fields)
{
    com::Ptr<ITimeSpecification> part;
    switch (fields.kind) {
    case TimePartFields::Kind::None:
        break;
    case TimePartFields::Kind::Interval: {
        auto interval = TimeIntervalSpecification::create();
        // The new object gets its fields before any caller can see it.
        interval->setFields(fields.interval);
        part = interval.as<ITimeSpecification>();
        break;
    }
    case TimePartFields::Kind::List: {
        auto list = TimeListSpecification::create();
        list->setTimes(fields.times);
        part = list.as<ITimeSpecification>();
        break;
    }
    }
    return part;
}

} // namespace zelvane
