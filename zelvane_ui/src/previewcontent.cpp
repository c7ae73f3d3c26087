#include "previewcontent_p.h"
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

} // namespace

QDate monthOf(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

PreviewContent criterionPreview(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                                QDate firstMonth)
{
    PreviewContent content;
    com::Bstr description;
    if (auto interval = com::Ptr<IDateTimeCriterion>(criterion).as<IDayIntervalCriterion>())
        com::check(interval->get_Description(description.put()));
    else if (auto list = com::Ptr<IDateTimeCriterion>(criterion).as<IDayListCriterion>())
        com::check(list->get_Description(description.put()));
    content.description = toQString(description);

    DATE start = ui::oleFromDateTime(now);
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
    while (from < end) {
        com::Variant batch;
        com::check(occurrences->OccurrencesBetween(from, end - kJustBefore, kBatch, batch.put()));
        const std::vector<DATE> dates = datesOf(batch);
        for (const DATE d : dates) {
            const QDateTime at = fromOle(d);
            DayMark& mark = content.days[at.date()];
            if (!mark.fires) {
                mark.fires = true;
                mark.firstTime = at.time();
            }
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

} // namespace zelvane_ui
