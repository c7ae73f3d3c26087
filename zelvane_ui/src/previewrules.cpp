// SPDX-License-Identifier: MIT
#include "previewrules_p.h"
#include "translation_p.h"

#include <com/api.h>
#include <com/error.h>
#include <com/variant.h>
#include <daychain.h>
#include <occurrences/numbers.h>
#include <ui/comstring.h>
#include <ui/datepicker.h>
#include <ui/oledate.h>
#include <zonedata.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>

namespace zelvane_ui {

namespace occ = zelvane::occ;

namespace {

// Host calendars that answer day by day are asked for this many years from the first month
// shown; the copy covers no further. A preview lists the next hundred occurrences at most.
constexpr int kHostCalendarYears = 50;
// A list of more days than this is copied up to it, and covers no further.
constexpr LONG kMostListedHolidays = 2000000;

QDate dateOfDay(occ::Day d)
{
    return QDate::fromJulianDay(d + 2415019); // day 0 is 1899-12-30
}

occ::Day dayOfDate(QDate d)
{
    return d.toJulianDay() - 2415019;
}

DATE dateValue(const VARIANT& v)
{
    com::Variant copy;
    if (FAILED(VariantChangeType(&copy, &v, 0, VT_DATE)))
        throw com::Error(DISP_E_TYPEMISMATCH, u"A time of the time part is not a time.");
    return copy.date;
}

// As the engine counts a time of day: the fraction of the day, rounded to the second.
int secondOfDay(DATE value)
{
    if (!std::isfinite(value))
        return 0;
    const long long s = std::llround(std::fabs(value - std::trunc(value)) * 86400.0);
    return static_cast<int>(std::min(s, 86399LL));
}

occ::TimeRule timeRuleOf(ITimeSpecification* part)
{
    occ::TimeRule rule;
    if (!part)
        return rule;
    com::Ptr<ITimeSpecification> p(part);
    if (auto interval = p.as<ITimeInterval>()) {
        LONG unit = 0, every = 0;
        com::Variant start, end;
        com::check(interval->get_IntervalUnit(&unit));
        com::check(interval->get_Interval(&every));
        com::check(interval->get_RangeStart(start.put()));
        com::check(interval->get_RangeEnd(end.put()));
        rule.kind = occ::TimeRule::Kind::Interval;
        rule.unit = occ::numbers::timeUnit(unit);
        rule.interval = every;
        rule.startSecond = secondOfDay(dateValue(start));
        rule.endSecond = secondOfDay(dateValue(end));
    } else if (auto list = p.as<ITimeList>()) {
        LONG count = 0;
        com::check(list->get_Count(&count));
        rule.kind = occ::TimeRule::Kind::List;
        for (LONG i = 1; i <= count; ++i) {
            com::Variant t;
            com::check(list->get_Item(i, t.put()));
            rule.seconds.push_back(secondOfDay(dateValue(t)));
        }
    } else {
        throw com::Error(E_INVALIDARG,
                         u"The time part is neither a time interval nor a list of times.");
    }
    return rule;
}

// Copies of the calendars a rule uses, each copied once.
class Calendars
{
public:
    Calendars(PreviewRules& rules, occ::Day firstShown) : m_rules(rules), m_firstShown(firstShown)
    {
    }

    const occ::HolidayOracle* add(IHolidayCalendar* calendar)
    {
        if (!calendar)
            return nullptr;
        com::Ptr<IUnknown> identity;
        com::check(calendar->QueryInterface(IUnknown::iid, identity.putVoid()));
        if (auto it = m_copies.find(identity.get()); it != m_copies.end())
            return it->second;
        auto copy = copyOf(calendar);
        m_rules.calendars.push_back(copy);
        m_copies[identity.get()] = copy.get();
        m_kept.push_back(identity);
        return copy.get();
    }

private:
    std::shared_ptr<const occ::HolidaySet> copyOf(IHolidayCalendar* calendar) const
    {
        DATE start = 0, end = 0;
        com::check(calendar->get_CoverageStart(&start));
        com::check(calendar->get_CoverageEnd(&end));
        if (std::isnan(start) || std::isnan(end))
            return std::make_shared<occ::HolidaySet>(std::vector<occ::Day>(), 1, 0);
        auto dayOf = [](DATE d) {
            return std::clamp<occ::Day>(
                occ::dayOfSeconds(occ::secondsFromDate(std::clamp(d, DATE_MIN, DATE_MAX))),
                occ::kFirstDay, occ::kLastDay);
        };
        occ::Day first = dayOf(start), last = dayOf(end);
        std::vector<occ::Day> days;
        com::Ptr<IHolidayList> list;
        LONG count = 0;
        // A list whose rules take too much work to count is asked day by day, as a host's.
        if (SUCCEEDED(calendar->QueryInterface(IHolidayList::iid, list.putVoid())) && list &&
            SUCCEEDED(list->get_Count(&count))) {
            days.reserve(static_cast<std::size_t>(std::clamp<LONG>(count, 0, kMostListedHolidays)));
            for (LONG i = 1; i <= count && i <= kMostListedHolidays; ++i) {
                DATE d = 0;
                com::check(list->get_Item(i, &d));
                days.push_back(dayOf(std::floor(d)));
            }
            if (count > kMostListedHolidays && !days.empty())
                last = std::min(last, *std::max_element(days.begin(), days.end()));
        } else {
            first = std::max(first, m_firstShown - 366);
            last = std::min(last, m_firstShown + 366 * kHostCalendarYears);
            for (occ::Day d = first; d <= last; ++d) {
                VARIANT_BOOL is = VARIANT_FALSE;
                com::check(calendar->IsHoliday(static_cast<DATE>(d), &is));
                if (is != VARIANT_FALSE)
                    days.push_back(d);
            }
        }
        return std::make_shared<occ::HolidaySet>(std::move(days), first, last);
    }

    PreviewRules& m_rules;
    occ::Day m_firstShown;
    std::map<IUnknown*, const occ::HolidayOracle*> m_copies;
    std::vector<com::Ptr<IUnknown>> m_kept;
};

occ::DayRules dayRulesOf(IDaySpecification* daySpec, const occ::HolidayOracle* holidays)
{
    const zelvane::DayChain chain = zelvane::walkChain(daySpec, zelvane::Follow::UsedBases);
    occ::DayRules rules;
    for (const zelvane::ChainNode& node : chain.nodes) {
        const zelvane::DayFields& f = node.fields;
        rules.chain.push_back({occ::numbers::dayKind(f.kind), f.months, f.days,
                               occ::numbers::weekdayClasses(f.weekdays), f.offset,
                               occ::numbers::occurrence(f.occurrence)});
    }
    rules.loops = chain.loopsTo.has_value();
    rules.holidays = holidays;
    return rules;
}

// True when at least one selected day occurs in a selected month (day 31 is the last day,
// which every month has).
bool anyDayOccurs(const occ::DayRule& r)
{
    static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m < 12; ++m)
        for (int d = 0; d < 31; ++d)
            if ((r.months >> m & 1) && (r.days >> d & 1) && (d == 30 || d < kDaysIn[m]))
                return true;
    return false;
}

// Fields the engine reports as errors although its rules can run them (they select no day):
// the engine's findings say which, and finding them is cheap.
bool hasEmptyFields(const occ::Schedule& s)
{
    for (const occ::DayRules& rules : s.specifications)
        for (const occ::DayRule& r : rules.chain)
            if ((r.kind && *r.kind != occ::DayKind::Easter && r.months == 0) ||
                (r.kind == occ::DayKind::DaysOfMonth && (r.days == 0 || !anyDayOccurs(r))) ||
                (r.kind == occ::DayKind::Weekdays && r.weekdays == 0))
                return true;
    return false;
}

template <class Occurrences> com::Ptr<IHolidayCalendar> holidaysOf(Occurrences* occurrences)
{
    com::Ptr<IHolidayCalendar> calendar;
    com::check(occurrences->get_Holidays(calendar.put()));
    return calendar;
}

// A job whose rules cannot be worked out: the reason and the holidays, at once.
PreviewJob readyJob(PreviewContent content, IHolidayCalendar* calendar, QDate firstMonth)
{
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;
    markHolidays(calendar, firstMonth, firstMonth.addMonths(kPreviewMonths).addDays(-1), content);
    PreviewJob job;
    job.ready = std::move(content);
    return job;
}

// The schedules that tell why a holiday is left out: with no treatment (those the treatment
// took out), and with no holidays at all (those its days themselves leave out, such as business
// days).
void addPlainSchedules(PreviewRules& rules)
{
    const occ::Schedule& s = rules.schedule;
    if (s.holidayTreatment == occ::HolidayTreatment::Skip) {
        rules.untreated = s;
        rules.untreated->holidayTreatment = occ::HolidayTreatment::Keep;
    }
    if (s.holidayTreatment != occ::HolidayTreatment::Only) {
        rules.noHolidays = s;
        rules.noHolidays->holidayTreatment = occ::HolidayTreatment::Keep;
        rules.noHolidays->holidays = nullptr;
        for (occ::DayRules& r : rules.noHolidays->specifications)
            r.holidays = nullptr;
    }
}

// What is asked of the rules, and the job that works them out.
struct Question
{
    occ::Seconds from;
    int count;
    QDate firstMonth;
    bool withTimes;
};

PreviewJob workJob(PreviewContent known, std::shared_ptr<PreviewRules> rules,
                   com::Ptr<IHolidayCalendar> names, const Question& q)
{
    rules->from = q.from;
    rules->count = q.count;
    rules->firstMonth = q.firstMonth;
    rules->withTimes = q.withTimes;
    PreviewJob job;
    job.known = std::move(known);
    job.rules = std::move(rules);
    job.names = std::move(names);
    return job;
}

using Entry = PreviewResult::Entry;
using ClockChange = PreviewResult::ClockChange;

// Instants within a day and a half of a wall-clock time: offsets are less than a day.
constexpr occ::Seconds kDayAndAHalf = occ::kSecondsPerDay * 3 / 2;
// Wall-clock times looked at inside one gap of a zone.
constexpr std::size_t kMostInAGap = 2048;
// Up to a day of a rule firing every minute may lie before the start, where the offsets differ.
constexpr std::size_t kMinutesOfADay = 1440;

// A wall-clock time of the rule that a clock change moved or skipped, by the instant it stands
// at in the list (for a skipped one, where the offset before its gap would have put it).
struct GapMark
{
    occ::Seconds instant = 0;
    Entry entry; // moved: the wall-clock time it fires at; skipped: the time that does not exist
};

std::vector<GapMark> clockChangeMarks(const occ::Occurrences& wallClock, const occ::ZoneTable& zone,
                                      occ::ClockChanges policy, occ::Seconds fromUtc,
                                      occ::Seconds toUtc)
{
    std::vector<GapMark> marks;
    for (occ::Seconds at = fromUtc;;) {
        const std::optional<occ::ZoneTable::Change> change = zone.nextChange(at);
        if (!change || change->utc > toUtc)
            break;
        at = change->utc;
        if (change->after <= change->before)
            continue;
        const occ::Seconds low = change->utc + change->before;
        const occ::Seconds high = change->utc + change->after;
        for (const occ::Seconds wall : wallClock.between(low, high - 1, kMostInAGap)) {
            if (policy == occ::ClockChanges::Skip) {
                marks.push_back({wall - zone.offsetAt(wall), {wall, {}, ClockChange{true, {}}}});
                continue;
            }
            const occ::Seconds moved = wall + (high - low);
            // Landing on an occurrence of its own, it fires once, as that one.
            if (wallClock.next(moved - 1) == moved)
                continue;
            marks.push_back({wall - change->before,
                             {moved, {}, ClockChange{false, change->abbreviationAfter}}});
        }
    }
    return marks;
}

// The list of a rule read in a zone: its instants from the wall-clock start on, in the zone's
// wall-clock time, the zone's abbreviation wherever it changes, and the times clock changes
// move or skip where they stand.
void listZoned(const occ::ZonedOccurrences& zoned, const PreviewRules& rules, PreviewResult& result)
{
    const occ::ZoneTable& zone = zoned.zone();
    const occ::Seconds start = rules.from;
    // The first instant whose wall-clock time is the start or later lies no earlier than the
    // start read with the larger offset of the days around it.
    const int larger = std::max(zone.offsetAt(start - occ::kSecondsPerDay),
                                zone.offsetAt(start + occ::kSecondsPerDay));
    const auto count = static_cast<std::size_t>(rules.count);
    std::vector<occ::Seconds> instants;
    for (const occ::Seconds u : zoned.next(start - larger - 1, count + kMinutesOfADay))
        if (zone.localOf(u) >= start && instants.size() < count)
            instants.push_back(u);
    if (instants.empty())
        return;
    const std::vector<GapMark> marks = clockChangeMarks(
        zoned.occurrences(), zone, rules.clockChanges, start - kDayAndAHalf, instants.back());
    std::vector<GapMark> entries;
    std::string abbreviation;
    for (const occ::Seconds u : instants) {
        Entry entry{zone.localOf(u), {}, std::nullopt};
        const std::string& name = zone.at(u).abbreviation;
        if (name != abbreviation)
            entry.abbreviation = name;
        abbreviation = name;
        for (const GapMark& mark : marks)
            if (!mark.entry.change->skipped && mark.instant == u)
                entry = mark.entry;
        entries.push_back({u, std::move(entry)});
    }
    // A skipped time stands where the clocks changed.
    for (const GapMark& mark : marks)
        if (mark.entry.change->skipped && mark.entry.wall >= start &&
            mark.instant <= instants.back())
            entries.push_back(mark);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const GapMark& a, const GapMark& b) { return a.instant < b.instant; });
    for (GapMark& e : entries)
        if (result.entries.size() < count)
            result.entries.push_back(std::move(e.entry));
}

// The days of the months on which a rule read in a zone fires, by its instants' wall-clock
// days, and the times clock changes move or skip on them.
void markZoned(const occ::ZonedOccurrences& zoned, const PreviewRules& rules, occ::Day first,
               occ::Day last, PreviewResult& result)
{
    const occ::ZoneTable& zone = zoned.zone();
    const occ::Seconds from = first * occ::kSecondsPerDay - kDayAndAHalf;
    const occ::Seconds until = (last + 1) * occ::kSecondsPerDay + kDayAndAHalf;
    zoned.walk(from - 1, [&](occ::Seconds u) {
        if (u > until)
            return false;
        const occ::Seconds local = zone.localOf(u);
        const occ::Day day = occ::dayOfSeconds(local);
        if (day >= first && day <= last) {
            DayMark& mark = result.days[dateOfDay(day)];
            if (!mark.fires) {
                mark.fires = true;
                mark.firstTime = QTime::fromMSecsSinceStartOfDay(
                    static_cast<int>(local - day * occ::kSecondsPerDay) * 1000);
            }
        }
        return true;
    });
    for (GapMark& mark :
         clockChangeMarks(zoned.occurrences(), zone, rules.clockChanges, from, until)) {
        const occ::Day day = occ::dayOfSeconds(mark.entry.wall);
        if (day >= first && day <= last)
            result.dayChanges.push_back(std::move(mark.entry));
    }
}

} // namespace

PreviewResult computePreview(const PreviewRules& rules, const std::atomic<bool>* cancelled,
                             std::int64_t budget)
{
    PreviewResult result;
    occ::StepBudget steps(budget, cancelled);
    occ::Schedule schedule = rules.schedule;
    schedule.steps = &steps;
    const occ::Occurrences occurrences(std::move(schedule));
    std::optional<occ::ZonedOccurrences> zoned;
    std::optional<occ::Day> firstDay;
    if (rules.zone) {
        zoned.emplace(occurrences, rules.zone, rules.clockChanges);
        listZoned(*zoned, rules, result);
        // The months begin with the first wall-clock time from the start.
        if (const auto t = occurrences.next(rules.from - 1))
            firstDay = occ::dayOfSeconds(*t);
    } else {
        for (const occ::Seconds t :
             occurrences.next(rules.from - 1, static_cast<std::size_t>(rules.count)))
            result.entries.push_back({t, {}, std::nullopt});
        if (!result.entries.empty())
            firstDay = occ::dayOfSeconds(result.entries.front().wall);
    }
    result.fires = !result.entries.empty() || occurrences.reachedLimit();
    // Days that never occur at all, as the engine's findings tell them apart.
    if (!rules.withTimes && !result.fires) {
        occ::Schedule plainSchedule = rules.schedule;
        plainSchedule.holidayTreatment = occ::HolidayTreatment::Keep;
        plainSchedule.steps = &steps;
        const occ::Occurrences plain(std::move(plainSchedule));
        result.neverOccurs = !plain.next(occ::kFirstDay * occ::kSecondsPerDay - 1).has_value() &&
                             !plain.reachedLimit();
    }

    result.startMonth = monthOf(dateOfDay(firstDay.value_or(occ::dayOfSeconds(rules.from))));
    result.firstMonth = rules.firstMonth.isValid() ? rules.firstMonth : result.startMonth;
    const occ::Day first = dayOfDate(result.firstMonth);
    const occ::Day last = dayOfDate(result.firstMonth.addMonths(kPreviewMonths)) - 1;
    std::vector<occ::Day> holidays;
    if (rules.marked)
        for (auto d = rules.marked->nextHoliday(first, last); d;
             d = rules.marked->nextHoliday(*d + 1, last))
            holidays.push_back(*d);
    for (occ::Day d : holidays)
        result.days[dateOfDay(d)].holiday = QStringLiteral("?"); // named on the GUI thread
    if (zoned) {
        markZoned(*zoned, rules, first, last, result);
    } else {
        // The first occurrence of each day of the months: one question a day at most.
        for (occ::Day d = first; d <= last;) {
            const auto t = occurrences.next(d * occ::kSecondsPerDay - 1);
            if (!t || occ::dayOfSeconds(*t) > last)
                break;
            const occ::Day day = occ::dayOfSeconds(*t);
            DayMark& mark = result.days[dateOfDay(day)];
            mark.fires = true;
            if (rules.withTimes)
                mark.firstTime = QTime::fromMSecsSinceStartOfDay(
                    static_cast<int>(*t - day * occ::kSecondsPerDay) * 1000);
            d = day + 1;
        }
    }
    // Holidays the treatment took out: on them the rule with no special treatment fires.
    bool untreatedLimit = false;
    if (rules.untreated) {
        occ::Schedule plainSchedule = *rules.untreated;
        plainSchedule.steps = &steps;
        const occ::Occurrences plain(std::move(plainSchedule));
        for (occ::Day d : holidays) {
            DayMark& mark = result.days[dateOfDay(d)];
            if (mark.fires)
                continue;
            const auto t = plain.next(d * occ::kSecondsPerDay - 1);
            mark.removed = t && occ::dayOfSeconds(*t) == d;
        }
        untreatedLimit = plain.reachedLimit();
    }
    if (rules.noHolidays) {
        occ::Schedule bareSchedule = *rules.noHolidays;
        bareSchedule.steps = &steps;
        const occ::Occurrences bare(std::move(bareSchedule));
        for (occ::Day d : holidays) {
            DayMark& mark = result.days[dateOfDay(d)];
            if (mark.fires || mark.removed)
                continue;
            const auto t = bare.next(d * occ::kSecondsPerDay - 1);
            mark.removedByDays = t && occ::dayOfSeconds(*t) == d;
        }
        untreatedLimit = untreatedLimit || bare.reachedLimit();
    }
    result.reachedLimit = occurrences.reachedLimit() || untreatedLimit;
    return result;
}

PreviewContent PreviewJob::finish(const PreviewResult& result) const
{
    if (ready)
        return *ready;
    PreviewContent content = known;
    content.days = result.days;
    for (auto it = content.days.begin(); it != content.days.end(); ++it)
        if (!it->holiday.isEmpty())
            it->holiday = names ? holidayName(names.get(), it.key()) : QString();
    const QLocale locale;
    auto wallClock = [](occ::Seconds t) { return ui::dateTimeFromOle(occ::dateFromSeconds(t)); };
    auto changeText = [&](const Entry& e) {
        const QString time = locale.toString(wallClock(e.wall).time(), QLocale::ShortFormat);
        return e.change->skipped ? translate("Preview", "%1, skipped by the clock change").arg(time)
                                 : translate("Preview", "%1, moved by the clock change")
                                       .arg(time + QLatin1Char(' ') +
                                            QString::fromStdString(e.change->abbreviation));
    };
    for (const Entry& e : result.entries) {
        const QDateTime at = wallClock(e.wall);
        if (e.change) {
            QString text =
                entryText(locale, at, false, QString()) + QLatin1Char(' ') + changeText(e);
            // A skipped time is no occurrence: no holiday is named on it.
            const QString holiday =
                names && !e.change->skipped ? holidayName(names.get(), at.date()) : QString();
            if (!holiday.isEmpty())
                text += QStringLiteral(" \u2013 ") + holiday;
            content.entries << text;
            continue;
        }
        const QString holiday = names ? holidayName(names.get(), at.date()) : QString();
        QString text = entryText(locale, at, rules->withTimes, QString());
        if (!e.abbreviation.empty())
            text += QLatin1Char(' ') + QString::fromStdString(e.abbreviation);
        if (!holiday.isEmpty())
            text += QStringLiteral(" \u2013 ") + holiday;
        content.entries << text;
    }
    for (const Entry& e : result.dayChanges)
        content.days[wallClock(e.wall).date()].clockChange = changeText(e);
    // The months begin where the list does.
    if (result.startMonth.isValid())
        content.startMonth = result.startMonth;
    const QDateTime from = wallClock(rules->from);
    QString fromText = locale.toString(from.date(), ui::DatePicker::shortDateFormat(locale));
    if (rules->withTimes)
        fromText += QLatin1Char(' ') + locale.toString(from.time(), QLocale::ShortFormat);
    if (result.neverOccurs)
        content.reason = translate("Preview", "Each setting is valid, but together they select no "
                                              "day: these days never occur.");
    else if (result.entries.empty() && result.reachedLimit)
        content.reason = translate("Preview", "The next occurrence lies after %1, too far ahead to "
                                              "work out.")
                             .arg(fromText);
    else if (!result.fires)
        content.reason =
            rules->withTimes
                ? translate("Preview", "The rule does not fire on or after %1.").arg(fromText)
                : translate("Preview", "These days do not occur on or after %1.").arg(fromText);
    return content;
}

PreviewJob criterionPreviewJob(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                               QDate firstMonth)
{
    PreviewContent content;
    com::Ptr<IDateTimeCriterion> c(criterion);
    com::Bstr description;
    const auto interval = c.as<IDayIntervalCriterion>();
    const auto list = c.as<IDayListCriterion>();
    if (interval)
        com::check(interval->get_Description(description.put()));
    else if (list)
        com::check(list->get_Description(description.put()));
    content.description = ui::toQString(description);

    // A criterion read in a time zone: its wall-clock times are listed by their instants, from
    // the engine's own table of the zone.
    std::shared_ptr<const occ::ZoneTable> zone;
    occ::ClockChanges clockChanges = occ::ClockChanges::Move;
    if (const auto zoned = c.as<IZonedOccurrences>()) {
        com::Bstr name;
        LONG policy = zelvane::kClockChangesMove;
        com::check(zoned->get_TimeZone(name.put()));
        com::check(zoned->get_ClockChanges(&policy));
        if (!name.empty()) {
            zone = zelvane::zoneTable(name.view());
            if (!zone)
                throw com::Error(E_FAIL, zelvane::zoneNameProblem(name.view()));
            clockChanges = occ::numbers::clockChanges(policy).value_or(occ::ClockChanges::Move);
        }
    }
    // Now as the zone's wall clock reads it.
    DATE start = ui::oleFromDateTime(now);
    if (zone)
        start = occ::dateFromSeconds(
            zone->localOf(occ::secondsFromDate(ui::oleFromDateTime(now.toUTC()))));
    com::Variant activeStart, activeEnd;
    com::check(criterion->get_ActiveStart(activeStart.put()));
    com::check(criterion->get_ActiveEnd(activeEnd.put()));
    if (activeStart.vt == VT_DATE && activeStart.date > start)
        start = activeStart.date;
    content.startMonth = monthOf(ui::dateTimeFromOle(start).date());

    const com::Ptr<IOccurrences> occurrences = c.as<IOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The criterion cannot tell when it fires.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());

    auto rules = std::make_shared<PreviewRules>();
    rules->zone = std::move(zone);
    rules->clockChanges = clockChanges;
    Calendars calendars(*rules, dayOfDate(firstMonth.isValid() ? firstMonth : content.startMonth));
    occ::Schedule& s = rules->schedule;
    s.holidays = calendars.add(calendar.get());
    rules->marked = s.holidays;
    com::Ptr<ITimeSpecification> timePart;
    com::check(criterion->get_TimePart(timePart.put()));
    s.time = timeRuleOf(timePart.get());
    s.activeStart = occ::secondsFromDate(activeStart.vt == VT_DATE ? activeStart.date : 0);
    if (activeEnd.vt == VT_DATE)
        s.activeEnd = occ::secondsFromDate(activeEnd.date);
    LONG treatment = 0;
    com::check(criterion->get_HolidayTreatment(&treatment));
    s.holidayTreatment = occ::numbers::holidayTreatment(treatment);
    if (interval) {
        LONG every = 0;
        com::check(interval->get_DayInterval(&every));
        s.days = occ::Schedule::Days::Interval;
        s.dayInterval = every;
    } else if (list) {
        s.days = occ::Schedule::Days::List;
        com::Ptr<IDaySpecifications> specs;
        com::check(list->get_DaySpecifications(specs.put()));
        LONG n = 0;
        if (specs)
            com::check(specs->get_Count(&n));
        for (LONG i = 1; i <= n; ++i) {
            com::Ptr<IDaySpecification> spec;
            com::check(specs->get_Item(i, spec.put()));
            if (!spec)
                continue;
            com::Ptr<IHolidayCalendar> own;
            if (auto dayOccurrences = spec.as<IDayOccurrences>())
                own = holidaysOf(dayOccurrences.get());
            s.specifications.push_back(
                dayRulesOf(spec.get(), own ? calendars.add(own.get()) : s.holidays));
        }
    } else {
        throw com::Error(E_NOINTERFACE, u"The criterion is of no kind the preview knows.");
    }
    // A rule with a field the engine cannot use: the first finding says why, at once (the
    // engine stops looking for occurrences at such a field).
    if (!occ::Occurrences(s).usable() || hasEmptyFields(s) ||
        (s.activeEnd && *s.activeEnd < s.activeStart)) {
        content.reason = validationReason(criterion);
        if (content.reason.isEmpty())
            content.reason =
                translate("Preview", "The rule does not fire on or after %1.")
                    .arg(QLocale().toString(ui::dateTimeFromOle(start).date(),
                                            ui::DatePicker::shortDateFormat(QLocale())) +
                         QLatin1Char(' ') +
                         QLocale().toString(ui::dateTimeFromOle(start).time(),
                                            QLocale::ShortFormat));
        return readyJob(std::move(content), calendar.get(), firstMonth);
    }
    addPlainSchedules(*rules);
    return workJob(std::move(content), std::move(rules), calendar,
                   {occ::secondsFromDate(start), count, firstMonth, true});
}

PreviewJob daySpecPreviewJob(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth,
                             LONG treatment)
{
    PreviewContent content;
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    content.description = ui::toQString(description);
    content.startMonth = monthOf(today);
    const com::Ptr<IDayOccurrences> occurrences =
        com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The day specification cannot tell its days.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());

    // The days as a criterion of them alone fires them, with the treatment lent.
    auto rules = std::make_shared<PreviewRules>();
    Calendars calendars(*rules, dayOfDate(firstMonth.isValid() ? firstMonth : content.startMonth));
    occ::Schedule& s = rules->schedule;
    s.days = occ::Schedule::Days::List;
    s.holidays = rules->marked = calendars.add(calendar.get());
    s.specifications.push_back(dayRulesOf(daySpec, rules->marked));
    s.activeStart = occ::kFirstDay * occ::kSecondsPerDay;
    s.holidayTreatment =
        occ::numbers::holidayTreatment(treatment).value_or(occ::HolidayTreatment::Keep);
    if (!occ::Occurrences(s).usable() || hasEmptyFields(s)) {
        content.reason = validationReason(daySpec);
        if (content.reason.isEmpty())
            content.reason =
                translate("Preview", "These days do not occur on or after %1.")
                    .arg(QLocale().toString(today, ui::DatePicker::shortDateFormat(QLocale())));
        return readyJob(std::move(content), calendar.get(), firstMonth);
    }
    addPlainSchedules(*rules);
    return workJob(std::move(content), std::move(rules), calendar,
                   {dayOfDate(today) * occ::kSecondsPerDay, count, firstMonth, false});
}

} // namespace zelvane_ui
