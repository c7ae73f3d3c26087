#include "createobject_p.h"
#include "previewcontent_p.h"
#include "translation_p.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/error.h>
#include <com/variant.h>
#include <ui/comstring.h>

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
                   QLatin1String(", ") + locale.toString(at.date(), QLocale::ShortFormat);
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
    content.startMonth = monthOf(fromOle(start).date());
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;

    content.reason = validationReason(criterion);
    const bool hasErrors = !content.reason.isEmpty();

    com::Ptr<IOccurrences> occurrences = com::Ptr<IDateTimeCriterion>(criterion).as<IOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The criterion cannot tell when it fires.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());
    const QDate last = firstMonth.addMonths(kPreviewMonths).addDays(-1);
    markHolidays(calendar.get(), firstMonth, last, content);
    if (hasErrors)
        return content;

    fillEntries(occurrences.get(), start, count, true, calendar.get(), content);
    if (content.entries.isEmpty())
        content.reason = translate("Preview", "The rule does not fire on or after %1.")
                             .arg(QLocale().toString(fromOle(start), QLocale::ShortFormat));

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

    // Holidays the treatment took out: on them the rule with no special treatment fires.
    LONG treatment = 0;
    com::check(criterion->get_HolidayTreatment(&treatment));
    bool anyHoliday = false;
    for (const DayMark& mark : std::as_const(content.days))
        anyHoliday = anyHoliday || (!mark.holiday.isEmpty() && !mark.fires);
    if (treatment == zelvane::kHolidaysSkip && anyHoliday) {
        com::Ptr<ICriterionBase> copy;
        com::check(criterion->Clone(copy.put()));
        auto plain = copy.as<IDateTimeCriterion>();
        auto plainOccurrences = copy.as<IOccurrences>();
        if (plain && plainOccurrences) {
            com::check(plain->put_HolidayTreatment(zelvane::kHolidaysNormal));
            for (auto it = content.days.begin(); it != content.days.end(); ++it) {
                if (it->holiday.isEmpty() || it->fires)
                    continue;
                const std::optional<DATE> next =
                    firstFrom(plainOccurrences.get(), oleDay(it.key()));
                it->removed = next && fromOle(*next).date() == it.key();
            }
        }
    }
    return content;
}

PreviewContent daySpecPreview(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth)
{
    PreviewContent content;
    com::Bstr description;
    com::check(daySpec->get_Description(description.put()));
    content.description = toQString(description);
    content.startMonth = monthOf(today);
    if (!firstMonth.isValid())
        firstMonth = content.startMonth;

    content.reason = validationReason(daySpec);
    com::Ptr<IDayOccurrences> occurrences =
        com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>();
    if (!occurrences)
        throw com::Error(E_NOINTERFACE, u"The day specification cannot tell its days.");
    const com::Ptr<IHolidayCalendar> calendar = holidaysOf(occurrences.get());
    const QDate last = firstMonth.addMonths(kPreviewMonths).addDays(-1);
    markHolidays(calendar.get(), firstMonth, last, content);
    if (!content.reason.isEmpty())
        return content;

    fillEntries(occurrences.get(), oleDay(today), count, false, calendar.get(), content);
    if (content.entries.isEmpty())
        content.reason = translate("Preview", "These days do not occur on or after %1.")
                             .arg(QLocale().toString(today, QLocale::ShortFormat));

    com::Variant days;
    com::check(occurrences->OccurrencesBetween(oleDay(firstMonth), oleDay(last), kMaxDaysShown,
                                               days.put()));
    for (const DATE d : datesOf(days))
        content.days[fromOle(d).date()].fires = true;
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
