// SPDX-License-Identifier: MIT
// The descriptions of day specifications, time parts and criteria: one whole-sentence
// template per shape of rule, the fields as its arguments. Texts are built in their running
// form ("the 1st Monday of every month"); callers capitalise what starts a sentence.
#pragma once

#include "daychain.h"
#include "timepart.h"

#include <optional>
#include <string>

namespace zelvane {

// A day specification with the base days it is counted from.
std::u16string describeChain(const DayChain& chain);
// nodes[i] alone; a base day it is counted from is named ("counted from base day 2").
std::u16string describeNode(const DayChain& chain, std::size_t i);

// "every hour from 12:00 AM to 11:59 PM"
std::u16string describeInterval(const TimeIntervalFields& fields);
// "at 8:00 AM and 5:15 PM"
std::u16string describeTimes(const std::vector<DATE>& times);
// Either of the two above, empty without a time part.
std::u16string describeTimePart(const TimePartFields& fields);
// "except on holidays", "only on holidays", empty for no special treatment.
std::u16string describeHolidays(LONG treatment);
// "until December 31, 2030 at 5:00 PM", empty without an end.
std::u16string describeActiveEnd(const std::optional<DATE>& end);
// The time part read in a zone: "at 2:30 AM, New York time"; the time part alone without one.
std::u16string describeZone(std::u16string timePart, std::u16string_view zone);
// "every day", "every 3 days"
std::u16string describeDayInterval(LONG days);
// "no days", for a specific-days criterion without day specifications.
std::u16string describeNoDays();
// The parts of a criterion joined: ", " after a day interval, "; " after day specifications.
std::u16string joinCriterionParts(const std::vector<std::u16string>& parts, bool specificDays);

// A time of day as descriptions and findings write it ("8:00 AM").
std::u16string timeText(DATE value);

} // namespace zelvane
