// SPDX-License-Identifier: MIT
// FromICalendar: a criterion from iCalendar text. Our own export carries the criterion file's
// JSON and is restored from it; anything else is mapped back where the export's table says
// how, and refused whole, with the part named, where it cannot be.
#include "icalendarexchange.h"
#include "icalendartext.h"
#include "icalscan.h"
#include "zonedata.h"

#include <com/bstr.h>
#include <com/error.h>
#include <com/variant.h>

#include <criterionfile.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace zelvane::ical {

namespace {

using occ::Day;
using occ::Seconds;

[[noreturn]] void refuse(const std::u16string& what)
{
    throw com::Error(E_INVALIDARG, u"The calendar cannot be imported: " + what);
}

std::u16string u16(const std::string& s)
{
    return com::utf8ToUtf16(s);
}

struct ComponentFree
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

const char* kWeekdayNames[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

std::vector<int> listOf(const short* array, std::size_t size)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < size && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        out.push_back(array[i]);
    return out;
}

std::optional<Day> dayOf(const icaltimetype& t)
{
    if (icaltime_is_null_time(t) || t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 ||
        t.day < 1 || t.day > occ::daysInMonth(t.year, t.month))
        return std::nullopt;
    return occ::dayFromCivil(t.year, t.month, t.day);
}

// The wall-clock time of a value: floating, or in the zone of the event's DTSTART; a value in
// UTC is read in that zone.
Seconds wallClock(const icaltimetype& t, const std::u16string& what,
                  const occ::ZoneTable* zone = nullptr)
{
    const auto d = dayOf(t);
    if (!d)
        refuse(what + u" is not a date between the years 100 and 9999.");
    const Seconds s =
        *d * occ::kSecondsPerDay + (t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second);
    if (icaltime_is_utc(t) && !t.is_date) {
        if (!zone)
            refuse(what + u" is a time in UTC (ending in Z), and the event's DTSTART has no "
                          u"time zone.");
        return zone->localOf(s);
    }
    return s;
}

QString isoOf(Seconds s)
{
    const Day d = occ::dayOfSeconds(s);
    const occ::Civil c = occ::civilFromDay(d);
    const int sec = static_cast<int>(s - d * occ::kSecondsPerDay);
    return QString::asprintf("%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(c.year),
                             c.month, c.day, sec / 3600, sec / 60 % 60, sec % 60);
}

QString timeOf(int second)
{
    return QString::asprintf("%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
}

QJsonArray numbers(const std::vector<int>& v)
{
    QJsonArray a;
    for (int n : v)
        a.append(n);
    return a;
}

std::vector<int> monthsOf(const icalrecurrencetype& r, int fallback)
{
    std::vector<int> months = listOf(r.by_month, ICAL_BY_MONTH_SIZE);
    for (int m : months)
        if (m < 1 || m > 12)
            refuse(u"BYMONTH=" + u16(std::to_string(m)) + u" is not supported.");
    if (months.empty() && fallback)
        months.push_back(fallback);
    if (months.empty())
        for (int m = 1; m <= 12; ++m)
            months.push_back(m);
    return months;
}

QJsonObject daySpec(int kind, const std::vector<int>& months)
{
    return QJsonObject{{"kind", kind}, {"months", numbers(months)}};
}

// The days of the month, with -1 as the last day (the engine's day 31).
QJsonObject monthDays(const std::vector<int>& values, const std::vector<int>& months)
{
    std::set<int> days;
    for (int v : values) {
        if (v == -1)
            days.insert(31);
        else if (v >= 1 && v <= 30)
            days.insert(v);
        else if (v == 31) {
            // The 31st exists only in some months; the engine's day 31 is every month's last.
            for (int m : months)
                if (occ::daysInMonth(2001, m) != 31)
                    refuse(u"BYMONTHDAY=31 in months without a 31st is not supported; "
                           u"BYMONTHDAY=-1 is the last day of each month.");
            days.insert(31);
        } else
            refuse(u"BYMONTHDAY=" + u16(std::to_string(v)) + u" is not supported.");
    }
    QJsonObject spec = daySpec(1, months);
    spec["daysOfMonth"] = numbers(std::vector<int>(days.begin(), days.end()));
    return spec;
}

// The day specifications of a monthly (or yearly, within its months) rule.
QJsonArray monthlyDays(const icalrecurrencetype& r, const icaltimetype& start,
                       const std::vector<int>& months)
{
    const std::vector<int> monthDayValues = listOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const std::vector<int> byDay = listOf(r.by_day, ICAL_BY_DAY_SIZE);
    const std::vector<int> setPos = listOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (!monthDayValues.empty() && !byDay.empty())
        refuse(u"BYMONTHDAY together with BYDAY is not supported.");
    if (!setPos.empty() && byDay.empty())
        refuse(u"BYSETPOS without BYDAY is not supported.");
    QJsonArray specs;
    if (byDay.empty()) {
        specs.append(monthDays(
            monthDayValues.empty() ? std::vector<int>{start.day} : monthDayValues, months));
        return specs;
    }
    std::uint32_t plain = 0;
    for (int encoded : byDay) {
        const int weekday = icalrecurrencetype_day_day_of_week(static_cast<short>(encoded)) - 1;
        const int position = icalrecurrencetype_day_position(static_cast<short>(encoded));
        if (weekday < 0 || weekday > 6)
            refuse(u"a BYDAY value cannot be read.");
        if (position == 0) {
            plain |= 1u << weekday;
            continue;
        }
        if (!setPos.empty())
            refuse(u"BYSETPOS with numbered BYDAY values is not supported.");
        if (position < -1 || position > 5)
            refuse(u"BYDAY=" + u16(std::to_string(position)) + u16(kWeekdayNames[weekday]) +
                   u" is not supported; the 1st to 5th and the last (-1) are.");
        QJsonObject spec = daySpec(3, months);
        spec["weekdays"] = QJsonArray{weekday + 1};
        spec["occurrence"] = position == -1 ? 32 : position + 1;
        specs.append(spec);
    }
    if (plain == 0)
        return specs;
    if (!specs.isEmpty())
        refuse(u"BYDAY with numbered and plain weekdays together is not supported.");
    if (setPos.empty()) {
        QJsonObject spec = daySpec(2, months);
        std::vector<int> classes;
        for (int d = 0; d < 7; ++d)
            if (plain & (1u << d))
                classes.push_back(d + 1);
        spec["weekdays"] = numbers(classes);
        specs.append(spec);
        return specs;
    }
    int cls = 0;
    if (plain == 0x3E)
        cls = 8;
    else if (plain == 0x41)
        cls = 9;
    else if (std::has_single_bit(plain))
        cls = std::countr_zero(plain) + 1;
    else
        refuse(u"BYSETPOS is supported with one weekday, MO to FR or SA and SU only.");
    for (int p : setPos) {
        if (p != -1 && (p < 1 || p > 31))
            refuse(u"BYSETPOS=" + u16(std::to_string(p)) + u" is not supported.");
        QJsonObject spec = daySpec(3, months);
        spec["weekdays"] = QJsonArray{cls};
        spec["occurrence"] = p == -1 ? 32 : p + 1;
        specs.append(spec);
    }
    return specs;
}

// Plain BYDAY values as weekday classes 1 to 7 in the months; `fallback` without any.
QJsonObject weekdaysSpec(const std::vector<int>& byDay, const std::vector<int>& months,
                         std::set<int> fallback, const char16_t* freq)
{
    std::set<int> classes;
    for (int encoded : byDay) {
        if (icalrecurrencetype_day_position(static_cast<short>(encoded)) != 0)
            refuse(u"numbered BYDAY values with FREQ=" + std::u16string(freq) +
                   u" are not supported.");
        classes.insert(icalrecurrencetype_day_day_of_week(static_cast<short>(encoded)));
    }
    if (classes.empty())
        classes = std::move(fallback);
    QJsonObject spec = daySpec(2, months);
    spec["weekdays"] = numbers(std::vector<int>(classes.begin(), classes.end()));
    return spec;
}

// What one event says: its days as criterion members, its times, its range.
struct Mapped
{
    std::u16string timeZone; // of DTSTART; empty: floating
    bool single = false;     // no RRULE
    QJsonObject days;        // "kind" and "dayInterval" or "days"
    std::vector<int> times;
    bool allDay = false;
    Seconds start = 0;
    std::optional<Seconds> until;
    int count = 0;
    std::set<Day> excluded;
};

Mapped mapEvent(icalcomponent* event, std::size_t index)
{
    const std::u16string name = u"event " + u16(std::to_string(index + 1));
    Mapped m;
    icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        refuse(name + u" has no DTSTART.");
    const icaltimetype start = icalproperty_get_dtstart(startProperty);
    // The zone: DTSTART's TZID (a name of the tz database, as calendar programs write it, or
    // libical's own form of one), or UTC for a time ending in Z.
    std::shared_ptr<const occ::ZoneTable> zone;
    if (icaltime_is_utc(start) && !start.is_date) {
        m.timeZone = u"UTC";
    } else if (icalparameter* tzid =
                   icalproperty_get_first_parameter(startProperty, ICAL_TZID_PARAMETER)) {
        std::string id = icalparameter_get_tzid(tzid) ? icalparameter_get_tzid(tzid) : "";
        const std::string prefix = "/freeassociation.sourceforge.net/";
        if (id.rfind(prefix, 0) == 0)
            id.erase(0, prefix.size());
        m.timeZone = u16(id);
    }
    if (!m.timeZone.empty()) {
        if (const std::u16string problem = zoneNameProblem(m.timeZone); !problem.empty())
            refuse(u"the TZID of " + name + u" is not supported: " + problem);
        zone = zoneTable(m.timeZone);
    }
    m.start = icaltime_is_utc(start) && !start.is_date
                  ? wallClock(start, u"the DTSTART of " + name, zone.get())
                  : wallClock(start, u"the DTSTART of " + name);
    m.allDay = start.is_date != 0;
    if (icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY))
        refuse(u"RDATE is not supported (" + name + u").");
    if (icalcomponent_get_first_property(event, ICAL_EXRULE_PROPERTY))
        refuse(u"EXRULE is not supported (" + name + u").");
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        m.excluded.insert(occ::dayOfSeconds(
            wallClock(icalproperty_get_exdate(p), u"an EXDATE of " + name, zone.get())));
    const int startSecond = static_cast<int>(m.start - occ::dayOfSeconds(m.start) * 86400);

    icalproperty* ruleProperty = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (ruleProperty && icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
        refuse(u"two RRULEs in one event are not supported (" + name + u").");
    const occ::Civil civil = occ::civilFromDay(occ::dayOfSeconds(m.start));
    if (!ruleProperty) {
        // One day: that day of its month, within an active range of that day.
        QJsonObject spec = daySpec(1, {civil.month});
        spec["daysOfMonth"] = QJsonArray{civil.day};
        m.days = QJsonObject{{"kind", "dayList"}, {"days", QJsonArray{spec}}};
        m.times = {startSecond};
        m.until = m.start;
        m.single = true;
        return m;
    }
    const icalrecurrencetype r = icalproperty_get_rrule(ruleProperty);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        refuse(u"FREQ=SECONDLY does not restart each day.");
    case ICAL_MINUTELY_RECURRENCE:
        refuse(u"FREQ=MINUTELY does not restart each day.");
    case ICAL_HOURLY_RECURRENCE:
        refuse(u"FREQ=HOURLY does not restart each day.");
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE:
        break;
    default:
        refuse(u"the RRULE of " + name + u" cannot be read.");
    }
    // A rule of another calendar (RFC 7529) would be read as a Gregorian one, and SKIP would move
    // days the criterion leaves out.
    if (r.rscale && ical::upper(r.rscale) != "GREGORIAN")
        refuse(u"RSCALE=" + u16(r.rscale) +
               u" is not supported; rules count in the Gregorian calendar.");
    if (r.skip == ICAL_SKIP_FORWARD || r.skip == ICAL_SKIP_BACKWARD)
        refuse(std::u16string(u"SKIP=") + (r.skip == ICAL_SKIP_FORWARD ? u"FORWARD" : u"BACKWARD") +
               u" is not supported; the days a month lacks are left out.");
    if (!listOf(r.by_week_no, ICAL_BY_WEEKNO_SIZE).empty())
        refuse(u"BYWEEKNO is not supported.");
    if (!listOf(r.by_year_day, ICAL_BY_YEARDAY_SIZE).empty())
        refuse(u"BYYEARDAY is not supported.");
    if (r.count > 0)
        m.count = r.count;
    if (!icaltime_is_null_time(r.until))
        m.until =
            wallClock(r.until, u"the UNTIL of " + name, zone.get()) + (r.until.is_date ? 86399 : 0);

    // Times: BYHOUR, BYMINUTE and BYSECOND give their cross product; what they leave out
    // comes from DTSTART.
    std::vector<int> hours = listOf(r.by_hour, ICAL_BY_HOUR_SIZE);
    std::vector<int> minutes = listOf(r.by_minute, ICAL_BY_MINUTE_SIZE);
    std::vector<int> seconds = listOf(r.by_second, ICAL_BY_SECOND_SIZE);
    if (m.allDay && (!hours.empty() || !minutes.empty() || !seconds.empty()))
        refuse(u"BYHOUR, BYMINUTE and BYSECOND need a DTSTART with a time of day.");
    if (hours.empty())
        hours.push_back(startSecond / 3600);
    if (minutes.empty())
        minutes.push_back(startSecond / 60 % 60);
    if (seconds.empty())
        seconds.push_back(startSecond % 60);
    for (int h : hours)
        for (int mi : minutes)
            for (int s : seconds) {
                if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
                    refuse(u"BYHOUR, BYMINUTE or BYSECOND is out of range.");
                m.times.push_back(h * 3600 + mi * 60 + s);
            }

    const std::vector<int> byDay = listOf(r.by_day, ICAL_BY_DAY_SIZE);
    const std::vector<int> monthDayValues = listOf(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const bool setPos = !listOf(r.by_set_pos, ICAL_BY_SETPOS_SIZE).empty();
    if (r.interval > 1 &&
        (r.freq != ICAL_DAILY_RECURRENCE || !byDay.empty() || !monthDayValues.empty() || setPos ||
         !listOf(r.by_month, ICAL_BY_MONTH_SIZE).empty()))
        refuse(u"INTERVAL=" + u16(std::to_string(r.interval)) +
               u" is supported with a plain FREQ=DAILY only.");
    QJsonArray specs;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        if (byDay.empty() && monthDayValues.empty() && !setPos &&
            listOf(r.by_month, ICAL_BY_MONTH_SIZE).empty()) {
            m.days =
                QJsonObject{{"kind", "dayInterval"}, {"dayInterval", std::max<int>(1, r.interval)}};
            return m;
        }
        if (setPos)
            refuse(u"BYSETPOS with FREQ=DAILY is not supported.");
        if (!monthDayValues.empty()) {
            if (!byDay.empty())
                refuse(u"BYMONTHDAY together with BYDAY is not supported.");
            specs.append(monthDays(monthDayValues, monthsOf(r, 0)));
        } else {
            specs.append(weekdaysSpec(byDay, monthsOf(r, 0), {1, 2, 3, 4, 5, 6, 7}, u"DAILY"));
        }
        break;
    case ICAL_WEEKLY_RECURRENCE: {
        if (!monthDayValues.empty() || setPos)
            refuse(u"BYMONTHDAY and BYSETPOS with FREQ=WEEKLY are not supported.");
        specs.append(weekdaysSpec(byDay, monthsOf(r, 0),
                                  {occ::weekdayOf(occ::dayOfSeconds(m.start)) + 1}, u"WEEKLY"));
        break;
    }
    case ICAL_MONTHLY_RECURRENCE:
        specs = monthlyDays(r, start, monthsOf(r, 0));
        break;
    default: // yearly
        if (listOf(r.by_month, ICAL_BY_MONTH_SIZE).empty() && !byDay.empty())
            for (int encoded : byDay)
                if (icalrecurrencetype_day_position(static_cast<short>(encoded)) != 0)
                    refuse(u"a numbered BYDAY in a whole year is not supported; with BYMONTH it "
                           u"counts within the month.");
        specs = monthlyDays(r, start,
                            monthsOf(r, monthDayValues.empty() && byDay.empty() ? civil.month : 0));
        break;
    }
    m.days = QJsonObject{{"kind", "dayList"}, {"days", specs}};
    return m;
}

std::vector<Seconds> secondsOf(const com::Variant& answer)
{
    std::vector<Seconds> out;
    if (answer.vt != (VT_ARRAY | VT_DATE) || !answer.parray)
        return out;
    LONG lower = 0, upper = -1;
    com::check(SafeArrayGetLBound(answer.parray, 1, &lower));
    com::check(SafeArrayGetUBound(answer.parray, 1, &upper));
    void* data = nullptr;
    com::check(SafeArrayAccessData(answer.parray, &data));
    const DATE* first = static_cast<const DATE*>(data);
    for (LONG i = 0; i <= upper - lower; ++i)
        out.push_back(occ::secondsFromDate(first[i]));
    SafeArrayUnaccessData(answer.parray);
    return out;
}

com::Ptr<IOccurrences> occurrences(ICriterion* criterion)
{
    com::Ptr<IOccurrences> o;
    com::check(criterion->QueryInterface(IOccurrences::iid, o.putVoid()));
    return o;
}

std::vector<Seconds> occurrencesOf(ICriterion* criterion, Seconds from, Seconds to)
{
    com::Variant answer;
    com::check(occurrences(criterion)->OccurrencesBetween(
        occ::dateFromSeconds(from), occ::dateFromSeconds(to), 4000000, answer.put()));
    return secondsOf(answer);
}

std::vector<Seconds> nextOccurrencesOf(ICriterion* criterion, Seconds after, LONG count)
{
    com::Variant answer;
    com::check(
        occurrences(criterion)->NextOccurrences(occ::dateFromSeconds(after), count, answer.put()));
    return secondsOf(answer);
}

com::Ptr<IDateTimeCriterion> dateTime(ICriterion* criterion)
{
    com::Ptr<IDateTimeCriterion> dt;
    com::check(criterion->QueryInterface(IDateTimeCriterion::iid, dt.putVoid()));
    return dt;
}

com::Ptr<ICriterion> build(const QJsonObject& o)
{
    try {
        return zelvane_edit::criterionFromJson(QJsonDocument(o).toJson());
    } catch (const zelvane_edit::FileError& e) {
        refuse(e.text().toStdU16String() + u".");
    }
}

void useCalendar(ICriterion* criterion, IHolidayCalendar* calendar)
{
    com::Ptr<IOccurrences> o;
    if (calendar && SUCCEEDED(criterion->QueryInterface(IOccurrences::iid, o.putVoid())) && o)
        com::check(o->putref_Holidays(calendar));
}

com::Ptr<ICriterion> mapCalendar(const std::vector<icalcomponent*>& events,
                                 IHolidayCalendar* calendar)
{
    std::vector<Mapped> mapped;
    for (std::size_t i = 0; i < events.size(); ++i)
        mapped.push_back(mapEvent(events[i], i));
    const Mapped& first = mapped.front();
    const bool singles =
        std::all_of(mapped.begin(), mapped.end(), [](const Mapped& m) { return m.single; });
    std::set<int> times;
    std::set<Day> excluded;
    std::set<Day> singleDays;
    Seconds activeStart = first.start;
    std::optional<Seconds> activeEnd = first.until;
    for (const Mapped& m : mapped) {
        if (m.allDay != first.allDay)
            refuse(u"all-day events and events at a time of day in one calendar are not "
                   u"supported.");
        if (m.timeZone != first.timeZone)
            refuse(u"two different rules in one calendar (their time zones differ).");
        if (singles)
            singleDays.insert(occ::dayOfSeconds(m.start));
        else if (m.single || m.days != first.days || m.count != first.count ||
                 m.until.has_value() != first.until.has_value() ||
                 (m.until && occ::dayOfSeconds(*m.until) != occ::dayOfSeconds(*first.until)))
            refuse(u"two different rules in one calendar.");
        times.insert(m.times.begin(), m.times.end());
        excluded.insert(m.excluded.begin(), m.excluded.end());
        activeStart = std::min(activeStart, m.start);
        if (m.until && activeEnd)
            activeEnd = std::max(*activeEnd, *m.until);
    }

    QJsonObject o = first.days;
    if (singles) {
        // Single events: one day of its month each, all within a year so that none comes
        // round again before the active end.
        if (*singleDays.rbegin() - *singleDays.begin() >= 365)
            refuse(u"two different rules in one calendar (single events more than a year "
                   u"apart).");
        QJsonArray specs;
        for (Day d : singleDays) {
            const occ::Civil c = occ::civilFromDay(d);
            QJsonObject spec = daySpec(1, {c.month});
            spec["daysOfMonth"] = QJsonArray{c.day};
            specs.append(spec);
        }
        o["days"] = specs;
    }
    o["activeStart"] = isoOf(activeStart);
    o["activeEnd"] = activeEnd ? QJsonValue(isoOf(*activeEnd)) : QJsonValue();
    if (!first.allDay || times.size() > 1 || *times.begin() != 0) {
        QJsonArray list;
        for (int t : times)
            list.append(timeOf(t));
        o["time"] = QJsonObject{{"times", list}};
    }
    o["holidayTreatment"] = 0;
    if (!first.timeZone.empty())
        o["timeZone"] = QString::fromStdU16String(first.timeZone);
    com::Ptr<ICriterion> criterion = build(o);
    useCalendar(criterion.get(), calendar);
    const com::Ptr<IDateTimeCriterion> dt = dateTime(criterion.get());

    if (singles) {
        // Each day at each of the times, nothing else.
        std::set<Seconds> wanted;
        for (const Mapped& m : mapped)
            wanted.insert(m.start);
        const std::vector<Seconds> got = occurrencesOf(criterion.get(), activeStart, *activeEnd);
        if (std::set<Seconds>(got.begin(), got.end()) != wanted)
            refuse(u"two different rules in one calendar (the single events do not share "
                   u"their times of day).");
    }

    // COUNT ends the range at the COUNT-th instance of each event (EXDATE does not count).
    if (first.count > 0) {
        const std::size_t want =
            std::min<std::size_t>((std::size_t(first.count) + 1) * times.size(), 4000000);
        const std::vector<Seconds> all =
            nextOccurrencesOf(criterion.get(), activeStart - 1, static_cast<LONG>(want));
        Seconds end = activeStart;
        for (const Mapped& m : mapped) {
            int seen = 0;
            for (Seconds s : all) {
                const int t = static_cast<int>(s - occ::dayOfSeconds(s) * occ::kSecondsPerDay);
                if (s >= m.start && std::find(m.times.begin(), m.times.end(), t) != m.times.end() &&
                    ++seen == first.count) {
                    end = std::max(end, s);
                    break;
                }
            }
            if (seen < first.count)
                refuse(u"the COUNT of an event reaches beyond what the engine can list.");
        }
        com::check(dt->put_ActiveEnd(com::Variant::fromDate(occ::dateFromSeconds(end))));
    }

    // EXDATE: exactly the holidays the rule meets, which become the holiday treatment.
    if (!excluded.empty()) {
        if (!calendar)
            refuse(u"EXDATE is supported only on the holidays of a calendar, and there is none.");
        for (Day d : excluded) {
            VARIANT_BOOL holiday = VARIANT_FALSE;
            com::check(calendar->IsHoliday(static_cast<DATE>(d), &holiday));
            if (!holiday)
                refuse(u"EXDATE on " + isoOf(d * occ::kSecondsPerDay).left(10).toStdU16String() +
                       u", which is not a holiday of the calendar, is not supported.");
        }
        DATE coverageEnd = 0;
        com::check(calendar->get_CoverageEnd(&coverageEnd));
        com::Variant endValue;
        com::check(dt->get_ActiveEnd(endValue.put()));
        Seconds last = (static_cast<Seconds>(coverageEnd) + 1) * occ::kSecondsPerDay - 1;
        if (endValue.vt == VT_DATE)
            last = std::min(last, occ::secondsFromDate(endValue.date));
        last = std::min(last, std::max(activeStart, *excluded.rbegin() * occ::kSecondsPerDay +
                                                        occ::kSecondsPerDay - 1));
        std::set<Day> met;
        for (Seconds s : occurrencesOf(criterion.get(), activeStart, last)) {
            const Day d = occ::dayOfSeconds(s);
            VARIANT_BOOL holiday = VARIANT_FALSE;
            com::check(calendar->IsHoliday(static_cast<DATE>(d), &holiday));
            if (holiday)
                met.insert(d);
        }
        if (met != excluded)
            refuse(u"the EXDATEs are not exactly the holidays of the calendar that the rule "
                   u"meets.");
        com::check(dt->put_HolidayTreatment(kHolidaysSkip));
    }

    // DTSTART is an occurrence in RFC 5545 whatever the rule says: it must be one here too.
    for (const Mapped& m : mapped) {
        const std::vector<Seconds> at = occurrencesOf(criterion.get(), m.start, m.start);
        const bool excludedStart = excluded.count(occ::dayOfSeconds(m.start)) > 0;
        if (at.empty() && !excludedStart)
            refuse(u"a DTSTART that its RRULE does not give is not supported.");
    }
    return criterion;
}

std::optional<std::string> criterionOf(icalcomponent* c)
{
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        if (name && std::string_view(name) == "X-ZELVANE-CRITERION") {
            const char* value = icalproperty_get_x(p);
            return std::string(value ? value : "");
        }
    }
    return std::nullopt;
}

} // namespace

com::Ptr<ICriterion> readCalendar(const std::u16string& text, IHolidayCalendar* calendar)
{
    // Qt's conversion: a calendar runs to hundreds of kilobytes.
    const std::string utf8 = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                                  static_cast<qsizetype>(text.size()))
                                 .toUtf8()
                                 .toStdString();
    checkCalendarText(utf8);
    std::unique_ptr<icalcomponent, ComponentFree> root(icalparser_parse_string(utf8.c_str()));
    if (!root)
        throw com::Error(E_INVALIDARG, u"The iCalendar text cannot be read.");
    std::vector<icalcomponent*> calendars;
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        calendars.push_back(root.get());
    else
        for (icalcomponent* c =
                 icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
             c; c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    if (calendars.empty())
        throw com::Error(E_INVALIDARG, u"The iCalendar text holds no VCALENDAR.");
    if (calendars.size() > 1)
        throw com::Error(E_INVALIDARG,
                         u"The iCalendar text holds several calendars; one is imported at a time.");
    std::vector<icalcomponent*> events;
    for (icalcomponent* e = icalcomponent_get_first_component(calendars[0], ICAL_VEVENT_COMPONENT);
         e; e = icalcomponent_get_next_component(calendars[0], ICAL_VEVENT_COMPONENT)) {
        if (icalproperty* error = icalcomponent_get_first_property(e, ICAL_XLICERROR_PROPERTY))
            throw com::Error(E_INVALIDARG, u"The iCalendar text is damaged: " +
                                               u16(icalproperty_get_xlicerror(error)) + u".");
        events.push_back(e);
    }

    // Our own export: the criterion itself, restored exactly. The calendar carries it, and
    // so does each event; they must agree.
    std::optional<std::string> criterion = criterionOf(calendars[0]);
    for (icalcomponent* e : events) {
        const std::optional<std::string> own = criterionOf(e);
        if (!own && !criterion)
            continue;
        if (!own || (criterion && *own != *criterion))
            throw com::Error(E_INVALIDARG, u"The events do not all carry the same "
                                           u"X-ZELVANE-CRITERION.");
        criterion = own;
    }
    if (criterion) {
        com::Ptr<ICriterion> restored;
        try {
            restored = zelvane_edit::criterionFromJson(QByteArray::fromStdString(*criterion));
        } catch (const zelvane_edit::FileError& e) {
            throw com::Error(E_INVALIDARG, u"The X-ZELVANE-CRITERION of the calendar is damaged: " +
                                               e.text().toStdU16String());
        }
        useCalendar(restored.get(), calendar);
        return restored;
    }
    if (events.empty())
        throw com::Error(E_INVALIDARG, u"The calendar has no VEVENT.");
    return mapCalendar(events, calendar);
}

} // namespace zelvane::ical
