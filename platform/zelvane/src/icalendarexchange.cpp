// SPDX-License-Identifier: MIT
#include "icalendarexchange.h"

#include <com/bstr.h>
#include <com/error.h>

#include <libical/ical.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>

namespace zelvane::ical {

namespace {

using occ::Day;
using occ::Seconds;
using Rule = PlannedEvent::Rule;

// Beyond this many RDATE and EXDATE values a horizon is not a calendar any program can show.
constexpr std::size_t kMostInstants = 1000000;

// Weekdays 0 (Sunday) .. 6 of weekday classes 1 to 9.
std::vector<int> weekdaysOf(std::uint32_t classes)
{
    std::uint32_t week = classes & 0x7F;
    if (classes & (1u << 7))
        week |= 0x3E; // Monday to Friday
    if (classes & (1u << 8))
        week |= 0x41; // Saturday and Sunday
    std::vector<int> days;
    for (int d = 0; d < 7; ++d)
        if (week & (1u << d))
            days.push_back(d);
    return days;
}

// The RRULE of a day specification, where RFC 5545 can say what it says.
std::optional<Rule> ruleOf(const occ::DayRules& rules)
{
    if (rules.chain.size() != 1 || rules.loops)
        return std::nullopt;
    const occ::DayRule& r = rules.chain.front();
    if ((r.months & 0xFFF) == 0)
        return std::nullopt;
    Rule out;
    out.months = r.months & 0xFFF;
    if (!r.kind)
        return std::nullopt;
    switch (*r.kind) {
    case occ::DayKind::DaysOfMonth:
        if ((r.days & 0x7FFFFFFF) == 0)
            return std::nullopt;
        out.freq = Rule::Freq::Monthly;
        for (int d = 1; d <= 30; ++d)
            if (r.days & (1u << (d - 1)))
                out.monthDays.push_back(d);
        if (r.days & (1u << 30))
            out.monthDays.push_back(-1);
        return out;
    case occ::DayKind::Weekdays:
        if ((r.weekdays & 0x1FF) == 0 ||
            (r.weekdays & (occ::kBusinessDays | occ::kNonBusinessDays)))
            return std::nullopt;
        out.freq = Rule::Freq::Weekly;
        out.weekdays = weekdaysOf(r.weekdays);
        return out;
    case occ::DayKind::NthWeekday: {
        if (r.offset != 0 || std::popcount(r.weekdays & 0x7FF) != 1 || !r.occurrence ||
            r.occurrence->kind == occ::Occurrence::Kind::Nearest)
            return std::nullopt;
        const int k = r.occurrence->kind == occ::Occurrence::Kind::Last ? -1 : r.occurrence->n;
        const int cls = std::countr_zero(r.weekdays) + 1;
        out.freq = Rule::Freq::Monthly;
        out.weekdays = weekdaysOf(1u << (cls - 1));
        if (cls <= 7) {
            if (k > 5)
                return std::nullopt; // no month has a 6th one: no dates either
            out.ordinal = k;
            return out;
        }
        if (cls <= 9) {
            out.setPosition = k;
            return out;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// The times of day in blocks that BYHOUR, BYMINUTE and BYSECOND can say: hours that share
// their minutes and seconds, when those are a cross product themselves. A block of one time
// needs none of them.
struct TimeBlock
{
    std::vector<int> times;
    std::vector<int> hours, minutes, seconds; // empty for a block of one time
};

std::vector<TimeBlock> timeBlocks(const std::vector<int>& times)
{
    std::map<std::vector<int>, std::vector<int>> hoursByOffsets;
    std::map<int, std::vector<int>> offsetsByHour;
    for (int t : times)
        offsetsByHour[t / 3600].push_back(t % 3600);
    for (const auto& [hour, offsets] : offsetsByHour)
        hoursByOffsets[offsets].push_back(hour);
    std::vector<TimeBlock> blocks;
    for (const auto& [offsets, hours] : hoursByOffsets) {
        std::set<int> m, sec;
        for (int o : offsets) {
            m.insert(o / 60);
            sec.insert(o % 60);
        }
        const bool cross = m.size() * sec.size() == offsets.size();
        if (cross && hours.size() * offsets.size() > 1) {
            TimeBlock b;
            for (int h : hours)
                for (int o : offsets)
                    b.times.push_back(h * 3600 + o);
            std::sort(b.times.begin(), b.times.end());
            b.hours = hours;
            b.minutes.assign(m.begin(), m.end());
            b.seconds.assign(sec.begin(), sec.end());
            blocks.push_back(std::move(b));
        } else {
            for (int h : hours)
                for (int o : offsets)
                    blocks.push_back(TimeBlock{{h * 3600 + o}, {}, {}, {}});
        }
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const TimeBlock& x, const TimeBlock& y) { return x.times < y.times; });
    return blocks;
}

// Several months: the yearly form that calendar programs write, since ical.js repeats and
// reorders days of a monthly rule with several BYMONTH values. Not for BYSETPOS, which counts
// within the year then, nor for the 29th to 31st, which ical.js runs into the next month in a
// yearly rule (partsOf gives those one rule per month).
bool writtenYearly(const Rule& rule)
{
    return rule.freq == Rule::Freq::Monthly && std::popcount(rule.months) > 1 &&
           rule.months != 0xFFF && rule.setPosition == 0 &&
           std::all_of(rule.monthDays.begin(), rule.monthDays.end(),
                       [](int d) { return d >= 1 && d <= 28; });
}

struct Group
{
    std::optional<Rule> rule;
    std::vector<Day> ruleDays; // what the rule gives within the range
    std::vector<Day> days;     // what fires of them, after holidays and earlier groups
};

// One rule of a group's events, with its days. Days of the month in some months, the 29th or
// later among them, become one rule per month: the monthly form with several months repeats or
// reorders days in ical.js, and the yearly one runs the 29th to 31st into the next month.
struct Part
{
    std::optional<Rule> rule;
    std::vector<Day> ruleDays;
    std::vector<Day> days;
    int month = 0; // 1..12 for a rule of one month
};

std::vector<Part> partsOf(Group&& g)
{
    const bool split = g.rule && g.rule->freq == Rule::Freq::Monthly && g.rule->months != 0xFFF &&
                       std::any_of(g.rule->monthDays.begin(), g.rule->monthDays.end(),
                                   [](int d) { return d < 0 || d >= 29; });
    std::vector<Part> parts;
    if (!split) {
        parts.push_back(Part{std::move(g.rule), std::move(g.ruleDays), std::move(g.days), 0});
        return parts;
    }
    auto inMonth = [](const std::vector<Day>& days, int m) {
        std::vector<Day> out;
        for (Day d : days)
            if (occ::civilFromDay(d).month == m)
                out.push_back(d);
        return out;
    };
    for (int m = 1; m <= 12; ++m) {
        if (!(g.rule->months & (1u << (m - 1))))
            continue;
        Rule r = *g.rule;
        r.months = 1u << (m - 1);
        parts.push_back(Part{r, inMonth(g.ruleDays, m), inMonth(g.days, m), m});
    }
    return parts;
}

// The instants of days at times within [first, last]; `budget` bounds how many may be written.
std::vector<Seconds> instants(const std::vector<Day>& days, const std::vector<int>& times,
                              Seconds first, Seconds last, std::size_t& budget)
{
    std::vector<Seconds> out;
    for (Day d : days)
        for (int t : times) {
            const Seconds s = d * occ::kSecondsPerDay + t;
            if (s < first || s > last)
                continue;
            if (budget == 0)
                throw com::Error(E_INVALIDARG,
                                 u"The horizon lies too far ahead: the calendar would list more "
                                 u"than 1,000,000 dates.");
            --budget;
            out.push_back(s);
        }
    return out;
}

// The first instant of days at times within [first, last].
std::optional<Seconds> firstInstant(const std::vector<Day>& days, const std::vector<int>& times,
                                    Seconds first, Seconds last)
{
    for (Day d : days)
        for (int t : times) {
            const Seconds s = d * occ::kSecondsPerDay + t;
            if (s > last)
                return std::nullopt;
            if (s >= first)
                return s;
        }
    return std::nullopt;
}

} // namespace

std::vector<PlannedEvent> planEvents(const occ::Schedule& schedule, occ::Seconds horizonEnd,
                                     const occ::ZoneTable* zone, occ::ClockChanges policy)
{
    const occ::Occurrences check(schedule);
    if (!check.usable())
        throw com::Error(E_INVALIDARG,
                         u"The criterion has fields the engine cannot use, so it has no "
                         u"occurrences to write as iCalendar; Validate names them.");
    const std::vector<int> times = *occ::timesOfDay(schedule.time);
    const Seconds first = schedule.activeStart;
    const Seconds last =
        schedule.activeEnd ? std::min(*schedule.activeEnd, horizonEnd) : horizonEnd;
    if (last < first)
        return {};
    const Day firstDay = occ::dayOfSeconds(first);
    const Day lastDay = occ::dayOfSeconds(last);

    std::vector<Group> groups;
    if (schedule.days == occ::Schedule::Days::Interval) {
        Group g;
        Rule r;
        r.freq = Rule::Freq::Daily;
        r.interval = static_cast<int>(std::min<std::int64_t>(schedule.dayInterval, INT32_MAX));
        g.rule = r;
        for (Day d = firstDay; d <= lastDay; d += schedule.dayInterval)
            g.ruleDays.push_back(d);
        groups.push_back(std::move(g));
    } else {
        for (const occ::DayRules& rules : schedule.specifications) {
            Group g;
            g.rule = ruleOf(rules);
            const occ::DayFinder finder(rules);
            for (auto d = finder.next(firstDay); d && *d <= lastDay; d = finder.next(*d + 1))
                g.ruleDays.push_back(*d);
            groups.push_back(std::move(g));
        }
    }

    const occ::HolidayOracle* holidays = schedule.holidays;
    auto keep = [&](Day d) {
        switch (*schedule.holidayTreatment) {
        case occ::HolidayTreatment::Skip:
            return !(holidays && holidays->holiday(d));
        case occ::HolidayTreatment::Only:
            return holidays && holidays->holiday(d);
        default:
            return true;
        }
    };
    // Only on holidays: the rule's days stay, as dates.
    const bool datesOnly = schedule.holidayTreatment == occ::HolidayTreatment::Only;
    std::unordered_set<Day> taken;
    for (Group& g : groups) {
        if (datesOnly)
            g.rule.reset();
        for (Day d : g.ruleDays)
            if (keep(d) && taken.insert(d).second)
                g.days.push_back(d);
    }

    // Clock changes: the wall-clock times that do not fire although the rule says them (in a
    // gap with ClockChanges::Skip, or moved out of a gap onto another occurrence). The rest
    // are read as RFC 5545 reads them, as the engine does: a time in a gap with the offset
    // before it, a repeated time at its first instant.
    std::vector<Seconds> lost;
    if (zone && !zone->fixed()) {
        const std::unordered_set<int> timeSet(times.begin(), times.end());
        auto fires = [&](Seconds wall) {
            const Day d = occ::dayOfSeconds(wall);
            return wall >= first && wall <= last && taken.count(d) &&
                   timeSet.count(static_cast<int>(wall - d * occ::kSecondsPerDay));
        };
        const Seconds firstUtc = first - 2 * occ::kSecondsPerDay;
        const Seconds lastUtc = last + 2 * occ::kSecondsPerDay;
        for (auto change = zone->nextChange(firstUtc); change && change->utc <= lastUtc;
             change = zone->nextChange(change->utc)) {
            if (change->after <= change->before)
                continue;
            const Seconds from = change->utc + change->before;
            const Seconds to = change->utc + change->after;
            for (Day d = occ::dayOfSeconds(from); d <= occ::dayOfSeconds(to); ++d)
                for (int t : times) {
                    const Seconds wall = d * occ::kSecondsPerDay + t;
                    if (wall < from || wall >= to || !fires(wall))
                        continue;
                    const Seconds moved = wall + (change->after - change->before);
                    if (policy == occ::ClockChanges::Skip || fires(moved))
                        lost.push_back(wall);
                }
        }
        std::sort(lost.begin(), lost.end());
    }
    const std::vector<Seconds>& removed = lost;
    auto withoutLost = [&](std::vector<Seconds> v) {
        if (removed.empty())
            return v;
        std::vector<Seconds> out;
        std::set_difference(v.begin(), v.end(), removed.begin(), removed.end(),
                            std::back_inserter(out));
        return out;
    };
    auto inEvent = [](Seconds wall, const std::vector<Day>& days,
                      const std::vector<int>& blockTimes) {
        const Day d = occ::dayOfSeconds(wall);
        return std::binary_search(days.begin(), days.end(), d) &&
               std::find(blockTimes.begin(), blockTimes.end(),
                         static_cast<int>(wall - d * occ::kSecondsPerDay)) != blockTimes.end();
    };
    auto lostOf = [&](const std::vector<Day>& days, const std::vector<int>& blockTimes) {
        std::vector<Seconds> out;
        for (Seconds wall : removed)
            if (inEvent(wall, days, blockTimes))
                out.push_back(wall);
        return out;
    };

    const std::vector<TimeBlock> blocks = timeBlocks(times);
    std::vector<TimeBlock> single;
    for (int t : times)
        single.push_back(TimeBlock{{t}, {}, {}, {}});
    std::vector<PlannedEvent> events;
    std::size_t budget = kMostInstants;
    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        Group& g = groups[gi];
        if (g.days.empty())
            continue;
        for (const Part& part : partsOf(std::move(g))) {
            // The days the rule gives that do not fire: holidays, and days of earlier groups.
            std::vector<Day> excluded;
            if (part.rule)
                std::set_difference(part.ruleDays.begin(), part.ruleDays.end(), part.days.begin(),
                                    part.days.end(), std::back_inserter(excluded));
            // Times by BYHOUR and BYMINUTE in daily and weekly rules, and in monthly
            // days-of-the-month rules of every month on days every month has: BYSETPOS counts
            // instants, not days, and ical.js expands BYHOUR wrongly with numbered weekdays,
            // with BYMONTH, on the 29th to 31st and in yearly rules.
            const auto everyMonthHas = [](int d) { return d == -1 || (d >= 1 && d <= 28); };
            const bool byParts =
                part.rule &&
                (part.rule->freq == Rule::Freq::Daily || part.rule->freq == Rule::Freq::Weekly ||
                 (part.rule->weekdays.empty() && part.rule->months == 0xFFF &&
                  std::all_of(part.rule->monthDays.begin(), part.rule->monthDays.end(),
                              everyMonthHas)));
            for (const TimeBlock& block : byParts ? blocks : single) {
                if (!firstInstant(part.days, block.times, first, last))
                    continue;
                const std::vector<Seconds> lostHere = lostOf(part.days, block.times);
                PlannedEvent e;
                e.group = gi;
                e.month = part.month;
                e.time = block.times.front();
                e.times = block.times.size();
                bool any = true;
                if (part.rule) {
                    e.rule = *part.rule;
                    e.rule->hours = block.hours;
                    e.rule->minutes = block.minutes;
                    e.rule->seconds = block.seconds;
                    e.start = *firstInstant(part.ruleDays, block.times, first, last);
                    e.until = last;
                    std::vector<Seconds> days =
                        instants(excluded, block.times, first, last, budget);
                    std::merge(days.begin(), days.end(), lostHere.begin(), lostHere.end(),
                               std::back_inserter(e.exdates));
                } else {
                    const std::vector<Seconds> all =
                        instants(part.days, block.times, first, last, budget);
                    const std::vector<Seconds> fires = withoutLost(all);
                    any = !fires.empty();
                    // DTSTART is the first instance, and an RDATE as well: RFC 5545 counts it
                    // once, and readers that take an RDATE-only event's instances from its
                    // RDATEs alone (ical.js) see it too. One a clock change takes is excluded.
                    e.start = all.front();
                    e.rdates = fires;
                    if (any && fires.front() != all.front())
                        e.exdates.push_back(all.front());
                }
                if (!any)
                    continue;
                events.push_back(std::move(e));
            }
        }
    }
    return events;
}

namespace {

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype floating(Seconds s, const icaltimezone* zone = nullptr)
{
    const Day d = occ::dayOfSeconds(s);
    const occ::Civil c = occ::civilFromDay(d);
    const int second = static_cast<int>(s - d * occ::kSecondsPerDay);
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(c.year);
    t.month = c.month;
    t.day = c.day;
    t.hour = second / 3600;
    t.minute = second / 60 % 60;
    t.second = second % 60;
    t.is_date = 0;
    t.zone = zone;
    return t;
}

std::string basicText(Seconds s)
{
    char buffer[32];
    const icaltimetype t = floating(s);
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02dT%02d%02d%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

template <std::size_t N> void fill(short (&array)[N], const std::vector<int>& values)
{
    std::size_t i = 0;
    for (int v : values)
        if (i < N - 1)
            array[i++] = static_cast<short>(v);
    array[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

icalrecurrencetype recurrence(const Rule& rule, const std::optional<Seconds>& until,
                              icaltimezone* zone)
{
    icalrecurrencetype r;
    icalrecurrencetype_clear(&r);
    switch (rule.freq) {
    case Rule::Freq::Daily:
        r.freq = ICAL_DAILY_RECURRENCE;
        break;
    case Rule::Freq::Weekly:
        r.freq = ICAL_WEEKLY_RECURRENCE;
        break;
    case Rule::Freq::Monthly: {
        r.freq = writtenYearly(rule) ? ICAL_YEARLY_RECURRENCE : ICAL_MONTHLY_RECURRENCE;
        break;
    }
    }
    r.interval = static_cast<short>(std::min(rule.interval, 32767));
    // With a zone, UNTIL is in UTC (RFC 5545): the first instant of the last wall-clock time.
    if (until)
        r.until =
            zone ? icaltime_convert_to_zone(floating(*until, zone), icaltimezone_get_utc_timezone())
                 : floating(*until);
    fill(r.by_month_day, rule.monthDays);
    std::vector<int> days;
    for (int d : rule.weekdays) {
        // libical's encoding: the weekday (1 Sunday .. 7) plus 8 times the position, signed.
        const int position = rule.ordinal;
        const int encoded = (d + 1) + 8 * std::abs(position);
        days.push_back(position < 0 ? -encoded : encoded);
    }
    fill(r.by_day, days);
    if (rule.setPosition != 0)
        fill(r.by_set_pos, {rule.setPosition});
    if (rule.months != 0xFFF) {
        std::vector<int> months;
        for (int m = 1; m <= 12; ++m)
            if (rule.months & (1u << (m - 1)))
                months.push_back(m);
        fill(r.by_month, months);
    }
    fill(r.by_hour, rule.hours);
    fill(r.by_minute, rule.minutes);
    fill(r.by_second, rule.seconds);
    return r;
}

void addX(icalcomponent* event, const char* name, const std::string& value)
{
    icalproperty* p = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(p, name);
    icalcomponent_add_property(event, p);
}

// The part of the criterion's JSON that names it among others: 16 hex digits of FNV-1a.
std::string fingerprint(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
    return buffer;
}

bool hasErrors(icalcomponent* c)
{
    if (icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        if (hasErrors(child))
            return true;
    return false;
}

} // namespace

std::string writeCalendar(const std::vector<PlannedEvent>& events, occ::Seconds horizonEnd,
                          const Texts& texts)
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(),
                               icalproperty_new_prodid("-//Zelvane//Scheduling engine 1.0//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // Also on the calendar, so that one without events in its range still comes back.
    addX(calendar.get(), "X-ZELVANE-CRITERION", texts.criterion);
    icaltimezone* zone = nullptr;
    bool utc = false; // times in UTC are written with Z, without a VTIMEZONE
    if (!texts.timeZone.empty()) {
        zone = icaltimezone_get_builtin_timezone(texts.timeZone.c_str());
        if (zone == icaltimezone_get_utc_timezone() || texts.timeZone == "UTC" ||
            texts.timeZone == "Etc/UTC")
            utc = true;
        if (utc)
            zone = icaltimezone_get_utc_timezone();
        if (!zone)
            throw com::Error(E_FAIL, u"libical knows no time zone \"" +
                                         com::utf8ToUtf16(texts.timeZone) + u"\".");
        icalcomponent* definition = utc ? nullptr : icaltimezone_get_component(zone);
        if (!definition && !utc)
            throw com::Error(E_FAIL, u"libical has no VTIMEZONE for \"" +
                                         com::utf8ToUtf16(texts.timeZone) + u"\".");
        // TZID is the zone's name in the tz database, as calendar programs write it, not
        // libical's own "/freeassociation.sourceforge.net/...".
        if (definition) {
            icalcomponent* copy = icalcomponent_new_clone(definition);
            if (icalproperty* tzid = icalcomponent_get_first_property(copy, ICAL_TZID_PROPERTY))
                icalproperty_set_tzid(tzid, texts.timeZone.c_str());
            icalcomponent_add_component(calendar.get(), copy);
        }
    }
    const icaltimetype stamp = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
    const std::string id = fingerprint(texts.criterion);
    const std::string expandedUntil = basicText(horizonEnd);

    for (const PlannedEvent& e : events) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        icalcomponent_add_component(calendar.get(), event);
        const std::string uid = id + "-" + std::to_string(e.group + 1) +
                                (e.month ? "-m" + std::to_string(e.month) : std::string()) + "-" +
                                basicText(e.time).substr(9) +
                                (e.times > 1 ? "-" + std::to_string(e.times) : std::string()) +
                                "@zelvane";
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
        // A time with a zone: libical writes its TZID parameter.
        icaltimezone* eventZone = zone;
        auto zoned = [&](icalproperty* p) {
            if (zone && !utc)
                icalproperty_add_parameter(p, icalparameter_new_tzid(texts.timeZone.c_str()));
            return p;
        };
        icalcomponent_add_property(event,
                                   zoned(icalproperty_new_dtstart(floating(e.start, eventZone))));
        if (e.rule)
            icalcomponent_add_property(event,
                                       icalproperty_new_rrule(recurrence(*e.rule, e.until, zone)));
        for (Seconds s : e.rdates) {
            icaldatetimeperiodtype value;
            value.time = floating(s, eventZone);
            value.period = icalperiodtype_null_period();
            icalcomponent_add_property(event, zoned(icalproperty_new_rdate(value)));
        }
        for (Seconds s : e.exdates)
            icalcomponent_add_property(event, zoned(icalproperty_new_exdate(floating(s, zone))));
        icalcomponent_add_property(event, icalproperty_new_summary(texts.summary.c_str()));
        icalcomponent_add_property(event, icalproperty_new_description(texts.description.c_str()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        addX(event, "X-ZELVANE-CRITERION", texts.criterion);
        if (!e.rule || !e.exdates.empty())
            addX(event, "X-ZELVANE-EXPANDED-UNTIL", expandedUntil);
    }

    // Every value came from libical's own constructors; what it flags, it would write wrongly.
    // (The suite parses every exported calendar again and runs icalrestriction_check on it:
    // that costs several times the export itself, so it is not done on each call.)
    if (hasErrors(calendar.get()))
        throw com::Error(E_FAIL, u"libical refused the calendar the engine wrote.");
    char* raw = icalcomponent_as_ical_string_r(calendar.get());
    if (!raw)
        throw com::Error(E_OUTOFMEMORY, u"libical could not write the calendar.");
    std::string text(raw);
    icalmemory_free_buffer(raw);
    return text;
}

} // namespace zelvane::ical
