// The English descriptions of day specifications, time parts and criteria. Texts are built in
// their running form ("the 1st Monday of every month"); callers capitalise what starts a
// sentence.
#pragma once

#include "daychain.h"
#include "timepart.h"

#include <string>

namespace zelvane {

// A day specification with the base days it is counted from.
std::u16string describeChain(const DayChain& chain);
// nodes[i] alone; a base day it is counted from is named ("counted from base day 2").
std::u16string describeNode(const DayChain& chain, std::size_t i);
// "the day specification" for 0, "base day i" otherwise.
std::u16string chainNodeName(std::size_t i);

// "every hour from 12:00 AM to 11:59 PM"
std::u16string describeInterval(const TimeIntervalFields& fields);
// "at 08:00 AM and 05:15 PM"
std::u16string describeTimes(const std::vector<DATE>& times);
// Either of the two above, empty without a time part.
std::u16string describeTimePart(const TimePartFields& fields);
// "except on holidays", "only on holidays", empty for no special treatment.
std::u16string describeHolidays(LONG treatment);

} // namespace zelvane
