// SPDX-License-Identifier: MIT
// A criterion as iCalendar text and back (ICalendarExchange). The export plans its events from
// the occurrence rules alone, then hands them to libical, which writes and checks the text; the
// import reads through libical and builds the criterion through the engine's interfaces.
#pragma once

#include "occurrences/schedule.h"
#include "occurrences/zoned.h"

#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <optional>
#include <string>
#include <vector>

namespace zelvane::ical {

// One event of the export: an RRULE (as its parts) or none, the first occurrence, and the
// instants written out as RDATE and EXDATE.
struct PlannedEvent
{
    struct Rule
    {
        enum class Freq
        {
            Daily,
            Weekly,
            Monthly,
        };
        Freq freq = Freq::Daily;
        int interval = 1;
        std::vector<int> monthDays; // 1..30, -1 for the last day
        std::vector<int> weekdays;  // 0 Sunday .. 6 Saturday
        int ordinal = 0;            // with one weekday: BYDAY=2TU; -1 the last
        int setPosition = 0;        // BYSETPOS, for the weekday classes 8 and 9
        std::uint32_t months = 0xFFF;
        std::vector<int> hours, minutes, seconds; // BYHOUR, BYMINUTE, BYSECOND; empty: none
    };
    std::optional<Rule> rule;
    occ::Seconds start = 0;
    std::optional<occ::Seconds> until;
    std::vector<occ::Seconds> rdates;
    std::vector<occ::Seconds> exdates;
    // Which day specification (0 for every N days), its first time of day (seconds) and how
    // many times of day it has: they name the event in its UID.
    std::size_t group = 0;
    int month = 0; // a rule of one month, when the day specification's rule is split by month
    int time = 0;
    std::size_t times = 1;
};

// The events that fire exactly at the occurrences of `schedule` from its active start up to
// its active end or `horizonEnd`, whichever comes first (wall-clock times). With a zone, the
// wall-clock times that clock changes take away (in a gap with ClockChanges::Skip, or moved
// onto another occurrence) are left out too. Throws com::Error for a schedule the engine
// cannot use or one with too many instants to write out.
std::vector<PlannedEvent> planEvents(const occ::Schedule& schedule, occ::Seconds horizonEnd,
                                     const occ::ZoneTable* zone = nullptr,
                                     occ::ClockChanges policy = occ::ClockChanges::Move);

struct Texts
{
    std::string summary;     // UTF-8
    std::string description; // UTF-8
    std::string criterion;   // the criterion file's JSON, one line
    std::string timeZone;    // the zone of the tz database the times are in; empty: floating
};

// The VCALENDAR of the planned events, written by libical.
std::string writeCalendar(const std::vector<PlannedEvent>& events, occ::Seconds horizonEnd,
                          const Texts& texts);

// A new criterion from iCalendar text; nothing is returned unless all of it maps.
com::Ptr<ICriterion> readCalendar(const std::u16string& text, IHolidayCalendar* calendar);

} // namespace zelvane::ical
