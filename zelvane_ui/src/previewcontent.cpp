// SPDX-License-Identifier: MIT
#include "createobject_p.h"
#include "previewcontent_p.h"
#include "previewrules_p.h"
#include "translation_p.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/error.h>
#include <com/variant.h>
#include <ui/comstring.h>

#include <ui/datepicker.h>
#include <ui/oledate.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

#include <cmath>
#include <vector>

namespace zelvane_ui {

using ui::toQString;

namespace {

// One second: NextOccurrence answers what lies strictly after its argument, and the engine
// counts in whole seconds, so this makes "at or after".
constexpr DATE kJustBefore = 1.0 / 86400.0;
// The most days three months can have.
constexpr LONG kMaxDaysShown = 93;
// Occurrences asked for at once when marking the months.
constexpr LONG kBatch = 2048;
// Batches a list of days asks for at most: a treatment may pass over many days.
constexpr int kMaxBatches = 64;

// The locale's short date with four-digit years, as the date pickers show it.
QString shortDateFormat(const QLocale& locale)
{
    return ui::DatePicker::shortDateFormat(locale);
}

DATE oleDay(QDate day)
{
    return ui::oleFromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC));
}

QDateTime fromOle(DATE value)
{
    return ui::dateTimeFromOle(value);
}

// The elements of a VT_ARRAY | VT_DATE result.
std::vector<DATE> datesOf(const VARIANT& value)
{
    std::vector<DATE> dates;
    if (value.vt != (VT_ARRAY | VT_DATE) || !value.parray)
        return dates;
    SAFEARRAY* array = value.parray;
    LONG lower = 0, upper = -1;
    com::check(SafeArrayGetLBound(array, 1, &lower));
    com::check(SafeArrayGetUBound(array, 1, &upper));
    for (LONG i = lower; i <= upper; ++i) {
        DATE d = 0;
        com::check(SafeArrayGetElement(array, &i, &d));
        dates.push_back(d);
    }
    return dates;
}

template <class Occurrences> com::Ptr<IHolidayCalendar> holidaysOf(Occurrences* occurrences)
{
    com::Ptr<IHolidayCalendar> calendar;
    com::check(occurrences->get_Holidays(calendar.put()));
    return calendar;
}

// The first occurrence at or after `from`, if any.
template <class Occurrences> std::optional<DATE> firstFrom(Occurrences* occurrences, DATE from)
{
    com::Variant next;
    com::check(occurrences->NextOccurrence(from - kJustBefore, next.put()));
    if (next.vt != VT_DATE)
        return std::nullopt;
    return next.date;
}

template <class Occurrences>
void fillEntries(Occurrences* occurrences, DATE from, int count, bool withTimes,
                 IHolidayCalendar* calendar, PreviewContent& content)
{
    com::Variant list;
    com::check(occurrences->NextOccurrences(from - kJustBefore, count, list.put()));
    const QLocale locale;
    for (const DATE d : datesOf(list)) {
        const QDateTime at = fromOle(d);
        const QString holiday = calendar ? holidayName(calendar, at.date()) : QString();
        content.entries << entryText(locale, at, withTimes, holiday);
    }
}

// An occurrence on its day in the months; the first one gives the day its time.
void markFires(PreviewContent& content, const QDateTime& at)
{
    DayMark& mark = content.days[at.date()];
    if (!mark.fires) {
        mark.fires = true;
        mark.firstTime = at.time();
    }
}

// The zone a criterion is read in, when it has one.
std::optional<QTimeZone> zoneOf(IDateTimeCriterion* criterion, LONG& clockChanges)
{
    auto zoned = com::Ptr<IDateTimeCriterion>(criterion).as<IZonedOccurrences>();
    if (!zoned)
        return std::nullopt;
    com::Bstr name;
    com::check(zoned->get_TimeZone(name.put()));
    com::check(zoned->get_ClockChanges(&clockChanges));
    if (name.empty())
        return std::nullopt;
    QTimeZone zone(toQString(name).toLatin1());
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

// Instants are UTC date values; their wall-clock time in the zone.
QDateTime inZone(DATE instant, const QTimeZone& zone)
{
    QDateTime utc = fromOle(instant);
    utc.setTimeZone(QTimeZone::utc());
    return utc.toTimeZone(zone);
}

// A gap of a zone: the wall-clock times from `low` up to `high` do not exist.
struct Gap
{
    QDateTime low; // wall-clock, as UTC fields
    QDateTime high;
    int before = 0; // offsets around it
    QString abbreviationAfter;
};

std::vector<Gap> gapsBetween(const QTimeZone& zone, const QDateTime& from, const QDateTime& to)
{
    std::vector<Gap> gaps;
    QDateTime at = from;
    int before = zone.offsetFromUtc(from);
    while (at < to) {
        QTimeZone::OffsetData t = zone.nextTransition(at);
        // QTimeZone finds nothing when asked exactly at the last change of its explicit data.
        if (!t.atUtc.isValid())
            t = zone.nextTransition(at.addSecs(1));
        if (!t.atUtc.isValid() || t.atUtc <= at || t.atUtc > to)
            break;
        if (t.offsetFromUtc > before) {
            QDateTime wall = t.atUtc.toUTC();
            gaps.push_back(
                {wall.addSecs(before), wall.addSecs(t.offsetFromUtc), before, t.abbreviation});
        }
        before = t.offsetFromUtc;
        at = t.atUtc;
    }
    return gaps;
}

// What a gap does to the wall-clock occurrences inside it: by instant, the sentence for a time
// moved forward (its instant is not an occurrence of its own) or skipped.
struct ClockChangeMarks
{
    std::vector<std::pair<DATE, QString>> moved;        // instant, sentence
    std::vector<std::pair<QDateTime, QString>> skipped; // wall-clock (UTC fields), sentence
};

ClockChangeMarks clockChangeMarks(IOccurrences* occurrences, const QTimeZone& zone,
                                  LONG clockChanges, DATE fromUtc, DATE toUtc)
{
    ClockChangeMarks marks;
    QDateTime from = fromOle(fromUtc), to = fromOle(toUtc);
    from.setTimeZone(QTimeZone::utc());
    to.setTimeZone(QTimeZone::utc());
    const QLocale locale;
    for (const Gap& gap : gapsBetween(zone, from, to)) {
        com::Variant inside;
        com::check(occurrences->OccurrencesBetween(ui::oleFromDateTime(gap.low),
                                                   ui::oleFromDateTime(gap.high) - kJustBefore,
                                                   kBatch, inside.put()));
        for (const DATE wall : datesOf(inside)) {
            const QDateTime local = fromOle(wall);
            if (clockChanges == zelvane::kClockChangesSkip) {
                marks.skipped.push_back(
                    {local, translate("Preview", "%1, skipped by the clock change")
                                .arg(locale.toString(local.time(), QLocale::ShortFormat))});
                continue;
            }
            const QDateTime moved =
                local.addSecs(gap.high.toSecsSinceEpoch() - gap.low.toSecsSinceEpoch());
            // Landing on an occurrence of its own, it fires once, as that one.
            const std::optional<DATE> own = firstFrom(occurrences, ui::oleFromDateTime(moved));
            if (own && fromOle(*own) == moved)
                continue;
            marks.moved.push_back({ui::oleFromDateTime(local.addSecs(-gap.before)),
                                   translate("Preview", "%1, moved by the clock change")
                                       .arg(locale.toString(moved.time(), QLocale::ShortFormat) +
                                            QLatin1Char(' ') + gap.abbreviationAfter)});
        }
    }
    return marks;
}

// The instants of a zoned criterion from `start` (wall-clock) on, listed and marked in the
// zone's wall-clock time.
void fillZoned(IDateTimeCriterion* criterion, IOccurrences* occurrences, const QTimeZone& zone,
               LONG clockChanges, DATE start, int count, QDate firstMonth, QDate last,
               IHolidayCalendar* calendar, PreviewContent& content)
{
    auto zoned = com::Ptr<IDateTimeCriterion>(criterion).as<IZonedOccurrences>();
    // Instants within a day of a wall-clock time; offsets are less than that.
    const auto around = [](DATE wall, double days) { return wall + days; };
    // The first instant whose wall-clock time is `start` or later lies no earlier than `start`
    // read with the larger offset of the day around it.
    QDateTime wallStart = fromOle(start);
    wallStart.setTimeZone(QTimeZone::utc());
    const int larger = std::max(zone.offsetFromUtc(wallStart.addDays(-1)),
                                zone.offsetFromUtc(wallStart.addDays(1)));
    com::Variant list;
    // Up to a day of a rule firing every minute may lie before the start, where the offsets differ.
    com::check(
        zoned->NextInstants(start - larger / 86400.0 - kJustBefore, count + 1440, list.put()));
    std::vector<DATE> instants;
    for (const DATE u : datesOf(list))
        if (ui::oleFromDateTime(inZone(u, zone)) >= start - kJustBefore / 2)
            instants.push_back(u);
    if (instants.size() > static_cast<std::size_t>(count))
        instants.resize(count);
    const QLocale locale;
    if (!instants.empty()) {
        const ClockChangeMarks marks =
            clockChangeMarks(occurrences, zone, clockChanges, around(start, -1.5), instants.back());
        // Entries by instant; a skipped time stands where the clocks changed.
        std::vector<std::pair<DATE, QString>> entries;
        QString abbreviation;
        for (const DATE u : instants) {
            const QDateTime local = inZone(u, zone);
            const QDateTime wall(local.date(), local.time(), Qt::UTC);
            const QString holiday = calendar ? holidayName(calendar, local.date()) : QString();
            QString text = entryText(locale, wall, true, QString());
            const QString name = zone.abbreviation(local);
            if (name != abbreviation)
                text += QLatin1Char(' ') + name;
            abbreviation = name;
            for (const auto& [instant, sentence] : marks.moved)
                if (std::abs(instant - u) < kJustBefore / 2)
                    text = entryText(locale, wall, false, QString()) + QLatin1Char(' ') + sentence;
            if (!holiday.isEmpty())
                text += QStringLiteral(" \u2013 ") + holiday;
            entries.push_back({u, text});
        }
        for (const auto& [wall, sentence] : marks.skipped) {
            const DATE at = ui::oleFromDateTime(wall) - zone.offsetFromUtc(wall) / 86400.0;
            if (ui::oleFromDateTime(wall) < start || at > instants.back())
                continue;
            entries.push_back(
                {at, entryText(locale, wall, false, QString()) + QLatin1Char(' ') + sentence});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : entries)
            content.entries << entry.second;
        while (content.entries.size() > count)
            content.entries.removeLast();
    }

    // The months in the zone's wall-clock days, in batches as below.
    const DATE first = oleDay(firstMonth), end = oleDay(last.addDays(1));
    DATE from = around(first, -1.5);
    const DATE until = around(end, 1.5);
    while (from < until) {
        com::Variant batch;
        com::check(zoned->InstantsBetween(from, until, kBatch, batch.put()));
        const std::vector<DATE> dates = datesOf(batch);
        for (const DATE u : dates) {
            const QDateTime local = inZone(u, zone);
            if (local.date() < firstMonth || local.date() > last)
                continue;
            markFires(content, local);
        }
        if (dates.size() < static_cast<std::size_t>(kBatch))
            break;
        from = dates.back() + kJustBefore;
    }
    const ClockChangeMarks marks =
        clockChangeMarks(occurrences, zone, clockChanges, around(first, -1.5), until);
    for (const auto& [instant, sentence] : marks.moved) {
        const QDate day = inZone(instant, zone).date();
        if (day >= firstMonth && day <= last)
            content.days[day].clockChange = sentence;
    }
    for (const auto& [wall, sentence] : marks.skipped)
        if (wall.date() >= firstMonth && wall.date() <= last)
            content.days[wall.date()].clockChange = sentence;
}

} // namespace

// The first error among the findings, else the first "never fires" warning; empty when neither.
QString validationReason(IUnknown* object)
{
    com::Ptr<ISelfValidating> validating;
    com::check(object->QueryInterface(ISelfValidating::iid, validating.putVoid()));
    com::Ptr<ErrorItems> findings;
    com::check(com::createInstance(CLSID_ErrorItems, findings));
    LONG added = 0;
    com::check(validating->Validate(findings.get(), &added));
    LONG count = 0;
    com::check(findings->get_Count(&count));
    QString neverFires;
    for (LONG i = 1; i <= count; ++i) {
        com::Ptr<ErrorItem> item;
        com::check(findings->get_Item(i, item.put()));
        if (!item)
            continue;
        LONG severity = 0, code = 0;
        com::check(item->get_Severity(&severity));
        com::check(item->get_ErrorCode(&code));
        com::Bstr message;
        com::check(item->get_Message(message.put()));
        if (severity == faultkit::kError)
            return toQString(message);
        if (code == zelvane::findings::NeverFires && neverFires.isEmpty())
            neverFires = toQString(message);
    }
    return neverFires;
}

QString holidayName(IHolidayCalendar* calendar, QDate day)
{
    VARIANT_BOOL is = VARIANT_FALSE;
    const DATE d = oleDay(day);
    com::check(calendar->IsHoliday(d, &is));
    if (is == VARIANT_FALSE)
        return {};
    com::Bstr name;
    com::check(calendar->HolidayName(d, name.put()));
    QString text = toQString(name);
    return text.isEmpty() ? translate("Preview", "Holiday") : text;
}

// The holidays among the three months, by day.
void markHolidays(IHolidayCalendar* calendar, QDate first, QDate last, PreviewContent& content)
{
    if (!calendar)
        return;
    DATE coverageStart = 0, coverageEnd = 0;
    com::check(calendar->get_CoverageStart(&coverageStart));
    com::check(calendar->get_CoverageEnd(&coverageEnd));
    const QDate from = std::max(first, fromOle(coverageStart).date());
    const QDate to = std::min(last, fromOle(coverageEnd).date());
    for (QDate day = from; day.isValid() && day <= to; day = day.addDays(1)) {
        const QString name = holidayName(calendar, day);
        if (!name.isEmpty())
            content.days[day].holiday = name;
    }
}

QString entryText(const QLocale& locale, const QDateTime& at, bool withTime, const QString& holiday)
{
    QString text = locale.dayName(at.date().dayOfWeek(), QLocale::LongFormat) +
                   QLatin1String(", ") + locale.toString(at.date(), shortDateFormat(locale));
    if (withTime)
        text += QLatin1Char(' ') + locale.toString(at.time(), QLocale::ShortFormat);
    if (!holiday.isEmpty())
        text += QStringLiteral(" \u2013 ") + holiday;
    return text;
}

bool readInZone(IDateTimeCriterion* criterion)
{
    LONG clockChanges = 0;
    return zoneOf(criterion, clockChanges).has_value();
}

QDate monthOf(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

PreviewContent criterionPreviewHere(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                                    QDate firstMonth)
{
    PreviewContent content;
    com::Bstr description;
    if (auto interval = com::Ptr<IDateTimeCriterion>(criterion).as<IDayIntervalCriterion>())
        com::check(interval->get_Description(description.put()));
    else if (auto list = com::Ptr<IDateTimeCriterion>(criterion).as<IDayListCriterion>())
        com::check(list->get_Description(description.put()));
    content.description = toQString(description);

    LONG clockChanges = zelvane::kClockChangesMove;
    const std::optional<QTimeZone> zone = zoneOf(criterion, clockChanges);
    // Now as the zone's wall clock reads it.
    DATE start = ui::oleFromDateTime(zone ? now.toTimeZone(*zone) : now);
    com::Variant activeStart;
    com::check(criterion->get_ActiveStart(activeStart.put()));
    if (activeStart.vt == VT_DATE && activeStart.date > start)
        start = activeStart.date;
    content.reason = validationReason(criterion);
    const bool hasErrors = !content.reason.isEmpty();

    com::Ptr<IOccurrences> occurrences = com::Ptr<IDateTimeCriterion>(criterion).as<IOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The criterion cannot tell when it fires.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());
    // The months begin where the list does.
    const std::optional<DATE> firstOccurrence =
        hasErrors ? std::nullopt : firstFrom(occurrences.get(), start);
    content.startMonth = monthOf(fromOle(firstOccurrence.value_or(start)).date());
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;
    const QDate last = firstMonth.addMonths(kPreviewMonths).addDays(-1);
    markHolidays(calendar.get(), firstMonth, last, content);
    if (hasErrors)
        return content;

    if (zone)
        fillZoned(criterion, occurrences.get(), *zone, clockChanges, start, count, firstMonth, last,
                  calendar.get(), content);
    else
        fillEntries(occurrences.get(), start, count, true, calendar.get(), content);
    if (content.entries.isEmpty())
        content.reason =
            translate("Preview", "The rule does not fire on or after %1.")
                .arg(QLocale().toString(fromOle(start).date(), shortDateFormat(QLocale())) +
                     QLatin1Char(' ') +
                     QLocale().toString(fromOle(start).time(), QLocale::ShortFormat));

    // The occurrences of the three months in batches: one call costs the engine about as much
    // as one NextOccurrence, and a dense rule is asked again from the day after the batch.
    const DATE end = oleDay(last.addDays(1));
    DATE from = oleDay(firstMonth);
    while (!zone && from < end) {
        com::Variant batch;
        com::check(occurrences->OccurrencesBetween(from, end - kJustBefore, kBatch, batch.put()));
        const std::vector<DATE> dates = datesOf(batch);
        for (const DATE d : dates) {
            markFires(content, fromOle(d));
        }
        if (dates.size() < static_cast<std::size_t>(kBatch))
            break;
        from = oleDay(fromOle(dates.back()).date().addDays(1));
    }

    // Holidays left out: on them the rule fires with no special treatment, or (left out by
    // its days, such as business days) with no holidays at all.
    LONG treatment = 0;
    com::check(criterion->get_HolidayTreatment(&treatment));
    bool anyHoliday = false;
    for (const DayMark& mark : std::as_const(content.days))
        anyHoliday = anyHoliday || (!mark.holiday.isEmpty() && !mark.fires);
    if (anyHoliday) {
        auto plainCopy = [&](bool withHolidays) -> com::Ptr<IOccurrences> {
            com::Ptr<ICriterionBase> copy;
            com::check(criterion->Clone(copy.put()));
            auto plain = copy.as<IDateTimeCriterion>();
            auto plainOccurrences = copy.as<IOccurrences>();
            if (!plain || !plainOccurrences)
                return nullptr;
            com::check(plain->put_HolidayTreatment(zelvane::kHolidaysNormal));
            if (!withHolidays)
                com::check(plainOccurrences->putref_Holidays(nullptr));
            return plainOccurrences;
        };
        const com::Ptr<IOccurrences> untreated =
            treatment == zelvane::kHolidaysSkip ? plainCopy(true) : nullptr;
        const com::Ptr<IOccurrences> noHolidays = plainCopy(false);
        auto firesOn = [](IOccurrences* plain, QDate day) {
            const std::optional<DATE> next = firstFrom(plain, oleDay(day));
            return next && fromOle(*next).date() == day;
        };
        for (auto it = content.days.begin(); it != content.days.end(); ++it) {
            if (it->holiday.isEmpty() || it->fires)
                continue;
            it->removed = untreated && firesOn(untreated.get(), it.key());
            it->removedByDays = !it->removed && noHolidays && treatment != zelvane::kHolidaysOnly &&
                                firesOn(noHolidays.get(), it.key());
        }
    }
    return content;
}

PreviewContent criterionPreview(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                                QDate firstMonth)
{
    const PreviewJob job = criterionPreviewJob(criterion, now, count, firstMonth);
    return job.ready ? *job.ready : job.finish(computePreview(*job.rules, nullptr));
}

PreviewContent daySpecPreview(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth,
                              LONG treatment)
{
    PreviewContent content;
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    content.description = toQString(description);
    content.reason = validationReason(daySpec);
    com::Ptr<IDayOccurrences> occurrences =
        com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The day specification cannot tell its days.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());
    auto markMonths = [&] {
        if (!firstMonth.isValid())
            firstMonth = content.startMonth;
        markHolidays(calendar.get(), firstMonth, firstMonth.addMonths(kPreviewMonths).addDays(-1),
                     content);
    };
    content.startMonth = monthOf(today);
    if (!content.reason.isEmpty()) {
        markMonths();
        return content;
    }

    // The days as the criterion fires them: without the holidays, or only on them.
    auto kept = [treatment](const QString& holiday) {
        if (treatment == zelvane::kHolidaysSkip)
            return holiday.isEmpty();
        if (treatment == zelvane::kHolidaysOnly)
            return !holiday.isEmpty();
        return true;
    };
    DATE coverageEnd = 0;
    if (calendar)
        com::check(calendar->get_CoverageEnd(&coverageEnd));
    const QLocale locale;
    DATE from = oleDay(today);
    // Beyond its calendar no day is a holiday: "only on holidays" looks no further.
    for (int batch = 0; content.entries.size() < count && batch < kMaxBatches; ++batch) {
        if (treatment == zelvane::kHolidaysOnly && (!calendar || from > coverageEnd))
            break;
        com::Variant list;
        com::check(occurrences->NextOccurrences(from - kJustBefore, kBatch, list.put()));
        const std::vector<DATE> dates = datesOf(list);
        for (const DATE d : dates) {
            const QDateTime at = fromOle(d);
            const QString holiday = calendar ? holidayName(calendar.get(), at.date()) : QString();
            if (kept(holiday)) {
                // The months begin where the list does.
                if (content.entries.isEmpty())
                    content.startMonth = monthOf(at.date());
                content.entries << entryText(locale, at, false, holiday);
            }
            if (content.entries.size() >= count)
                break;
        }
        if (dates.size() < static_cast<std::size_t>(kBatch))
            break;
        from = oleDay(fromOle(dates.back()).date().addDays(1));
    }
    if (content.entries.isEmpty())
        content.reason = translate("Preview", "These days do not occur on or after %1.")
                             .arg(locale.toString(today, shortDateFormat(locale)));

    markMonths();
    const QDate last = firstMonth.addMonths(kPreviewMonths).addDays(-1);
    com::Variant days;
    com::check(occurrences->OccurrencesBetween(oleDay(firstMonth), oleDay(last), kMaxDaysShown,
                                               days.put()));
    for (const DATE d : datesOf(days)) {
        DayMark& mark = content.days[fromOle(d).date()];
        mark.fires = kept(mark.holiday);
        mark.removed = !mark.fires && !mark.holiday.isEmpty();
    }
    // Holidays the days themselves leave out: they are days of the rule when no day is a
    // holiday.
    if (calendar) {
        com::Ptr<IDaySpecification> plain;
        com::check(daySpec->Clone(plain.put()));
        auto plainOccurrences = plain.as<IDayOccurrences>();
        if (plainOccurrences) {
            com::check(plainOccurrences->putref_Holidays(nullptr));
            com::Variant plainDays;
            com::check(plainOccurrences->OccurrencesBetween(oleDay(firstMonth), oleDay(last),
                                                            kMaxDaysShown, plainDays.put()));
            for (const DATE d : datesOf(plainDays)) {
                const auto it = content.days.find(fromOle(d).date());
                if (it != content.days.end() && !it->holiday.isEmpty() && !it->fires &&
                    !it->removed && treatment != zelvane::kHolidaysOnly)
                    it->removedByDays = true;
            }
        }
    }
    return content;
}

QString criterionCalendar(IDateTimeCriterion* criterion, QDate today)
{
    com::Ptr<ICalendarExchange> exchange =
        com::Ptr<IDateTimeCriterion>(criterion).as<ICalendarExchange>();
    if (!exchange)
        throw com::Error(E_NOINTERFACE, u"This engine writes no iCalendar.");
    com::Variant start;
    com::check(criterion->get_ActiveStart(start.put()));
    com::Variant date;
    com::check(VariantChangeType(date.put(), &start, 0, VT_DATE));
    const QDate epoch(1899, 12, 30);
    const QDate from = std::max(today, epoch.addDays(static_cast<qint64>(std::floor(date.date))));
    const DATE horizon = static_cast<DATE>(epoch.daysTo(from.addYears(2))) + 86399.0 / 86400.0;
    com::Bstr text;
    const com::Bstr summary;
    com::check(exchange->ToICalendar(horizon, summary.get(), text.put()));
    return QString::fromStdU16String(std::u16string(text.view()));
}

QString daySpecCalendar(IDaySpecification* daySpec, QDate today)
{
    com::Ptr<IDayListCriterion> criterion = createObject<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    com::check(criterion->get_DaySpecifications(specs.put()));
    com::check(specs->Add(daySpec));
    const QDate epoch(1899, 12, 30);
    com::check(
        criterion->put_ActiveStart(com::Variant::fromDate(static_cast<DATE>(epoch.daysTo(today)))));
    com::Ptr<IHolidayCalendar> calendar;
    if (auto own = com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>())
        com::check(own->get_Holidays(calendar.put()));
    if (auto occurrences = criterion.as<IOccurrences>(); occurrences && calendar)
        com::check(occurrences->putref_Holidays(calendar.get()));
    return criterionCalendar(criterion.as<IDateTimeCriterion>().get(), today);
}

} // namespace zelvane_ui
