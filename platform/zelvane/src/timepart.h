// SPDX-License-Identifier: MIT
// The time part of a criterion, read through ITimeInterval / ITimeList so that objects of any
// implementation can be described, validated and copied.
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <vector>

namespace zelvane {

struct TimeIntervalFields
{
    LONG unit = kUnitHours;
    LONG interval = 1;
    DATE start = 0.0;           // 00:00
    DATE end = 1439.0 / 1440.0; // 23:59
};

struct TimePartFields
{
    enum class Kind
    {
        None,
        Interval,
        List
    };
    Kind kind = Kind::None;
    TimeIntervalFields interval;
    std::vector<DATE> times;
};

// Both throw com::Error when a member fails.
TimeIntervalFields readInterval(ITimeInterval* timeSpec);
std::vector<DATE> readTimes(ITimeList* timeSpec);
// Kind::None for an empty reference; E_INVALIDARG for an object of neither kind.
TimePartFields readTimePart(ITimeSpecification* timeSpec);
// A new object of this engine holding the fields (empty for Kind::None).
com::Ptr<ITimeSpecification> makeTimePart(const TimePartFields& fields);

} // namespace zelvane
