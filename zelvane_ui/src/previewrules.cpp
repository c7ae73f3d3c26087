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

// Fields the engine reports as errors although its rules can run them (they select no day):
// the engine's findings say which, and finding them is cheap.
bool hasEmptyFields(const occ::Schedule& s)
{
    for (const occ::DayRules& rules : s.specifications)
        for (const occ::DayRule& r : rules.chain)
            if ((r.kind && *r.kind != occ::DayKind::Easter && r.months == 0) ||
                (r.kind == occ::DayKind::DaysOfMonth && r.days == 0) ||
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
    markHolidays(calendar, firstMonth, firstMonth.addMonths(kPreviewMonths).addDays(-1), content);
    PreviewJob job;
    job.ready = std::move(content);
    return job;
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

} // namespace

PreviewResult computePreview(const PreviewRules& rules, const std::atomic<bool>* cancelled,
                             std::int64_t budget)
{
    PreviewResult result;
    occ::StepBudget steps(budget, cancelled);
    occ::Schedule schedule = rules.schedule;
    schedule.steps = &steps;
    const occ::Occurrences occurrences(std::move(schedule));
    result.entries = occurrences.next(rules.from - 1, static_cast<std::size_t>(rules.count));
    result.fires = !result.entries.empty() || occurrences.reachedLimit();

    const occ::Day first = dayOfDate(rules.firstMonth);
    const occ::Day last = dayOfDate(rules.firstMonth.addMonths(kPreviewMonths)) - 1;
    std::vector<occ::Day> holidays;
    if (rules.marked)
        for (auto d = rules.marked->nextHoliday(first, last); d;
             d = rules.marked->nextHoliday(*d + 1, last))
            holidays.push_back(*d);
    for (occ::Day d : holidays)
        result.days[dateOfDay(d)].holiday = QStringLiteral("?"); // named on the GUI thread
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
    for (const occ::Seconds t : result.entries) {
        const QDateTime at = ui::dateTimeFromOle(occ::dateFromSeconds(t));
        const QString holiday = names ? holidayName(names.get(), at.date()) : QString();
        content.entries << entryText(locale, at, rules->withTimes, holiday);
    }
    const QDateTime from = ui::dateTimeFromOle(occ::dateFromSeconds(rules->from));
    // The months begin where the list does.
    if (!result.entries.empty())
        content.startMonth =
            monthOf(ui::dateTimeFromOle(occ::dateFromSeconds(result.entries.front())).date());
    const QString fromText = locale.toString(from.date(), ui::DatePicker::shortDateFormat(locale)) +
                             QLatin1Char(' ') + locale.toString(from.time(), QLocale::ShortFormat);
    if (result.entries.empty() && result.reachedLimit)
        content.reason = translate("Preview", "The next occurrence lies after %1, too far ahead to "
                                              "work out.")
                             .arg(locale.toString(from, QLocale::ShortFormat));
    else if (!result.fires)
        content.reason = rules->withTimes
                             ? translate("Preview", "The rule does not fire on or after %1.")
                                   .arg(locale.toString(from, QLocale::ShortFormat))
                             : translate("Preview", "These days do not occur on or after %1.")
                                   .arg(locale.toString(from.date(), QLocale::ShortFormat));
    return content;
}

PreviewJob criterionPreviewJob(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                               QDate firstMonth)
{
    // Instants in a zone come from the engine's zone layer, through its interfaces.
    if (readInZone(criterion)) {
        PreviewJob job;
        job.ready = criterionPreviewHere(criterion, now, count, firstMonth);
        return job;
    }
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

    DATE start = ui::oleFromDateTime(now);
    com::Variant activeStart, activeEnd;
    com::check(criterion->get_ActiveStart(activeStart.put()));
    com::check(criterion->get_ActiveEnd(activeEnd.put()));
    if (activeStart.vt == VT_DATE && activeStart.date > start)
        start = activeStart.date;
    content.startMonth = monthOf(ui::dateTimeFromOle(start).date());
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;

    const com::Ptr<IOccurrences> occurrences = c.as<IOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The criterion cannot tell when it fires.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());

    auto rules = std::make_shared<PreviewRules>();
    Calendars calendars(*rules, dayOfDate(firstMonth));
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
                    .arg(QLocale().toString(ui::dateTimeFromOle(start), QLocale::ShortFormat));
        return readyJob(std::move(content), calendar.get(), firstMonth);
    }
    if (treatment == zelvane::kHolidaysSkip) {
        rules->untreated = s;
        rules->untreated->holidayTreatment = occ::HolidayTreatment::Keep;
    }
    // With no holidays at all, for the holidays its days themselves leave out (business days).
    if (treatment != zelvane::kHolidaysOnly) {
        rules->noHolidays = s;
        rules->noHolidays->holidayTreatment = occ::HolidayTreatment::Keep;
        rules->noHolidays->holidays = nullptr;
        for (occ::DayRules& r : rules->noHolidays->specifications)
            r.holidays = nullptr;
    }
    return workJob(std::move(content), std::move(rules), calendar,
                   {occ::secondsFromDate(start), count, firstMonth, true});
}

PreviewJob daySpecPreviewJob(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth)
{
    PreviewContent content;
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    content.description = ui::toQString(description);
    content.startMonth = monthOf(today);
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;
    const com::Ptr<IDayOccurrences> occurrences =
        com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The day specification cannot tell its days.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());

    auto rules = std::make_shared<PreviewRules>();
    Calendars calendars(*rules, dayOfDate(firstMonth));
    occ::Schedule& s = rules->schedule;
    s.days = occ::Schedule::Days::List;
    rules->marked = calendars.add(calendar.get());
    s.specifications.push_back(dayRulesOf(daySpec, rules->marked));
    s.activeStart = occ::kFirstDay * occ::kSecondsPerDay;
    if (!occ::Occurrences(s).usable() || hasEmptyFields(s)) {
        content.reason = validationReason(daySpec);
        if (content.reason.isEmpty())
            content.reason = translate("Preview", "These days do not occur on or after %1.")
                                 .arg(QLocale().toString(today, QLocale::ShortFormat));
        return readyJob(std::move(content), calendar.get(), firstMonth);
    }
    return workJob(std::move(content), std::move(rules), calendar,
                   {dayOfDate(today) * occ::kSecondsPerDay, count, firstMonth, false});
}

} // namespace zelvane_ui
