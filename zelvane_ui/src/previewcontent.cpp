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

#include <cmath>
#include <vector>

namespace zelvane_ui {

using ui::toQString;

namespace {

// The locale's short date with four-digit years, as the date pickers show it.
QString shortDateFormat(const QLocale& locale)
{
    return ui::DatePicker::shortDateFormat(locale);
}

DATE oleDay(QDate day)
{
    // Midnight is taken in UTC because a local zone can skip midnight when its clocks change,
    // which would leave no valid time for that day.
    return ui::oleFromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC));
}

QDateTime fromOle(DATE value)
{
    return ui::dateTimeFromOle(value);
}

} // namespace

// The first error among the findings, else the first "never fires" warning; empty when neither.
QString validationReason(IUnknown* object)
{
    com::Ptr<ISelfValidating> validating;
    // An object without this interface is a failure here, not a rule without findings.
    com::check(object->QueryInterface(ISelfValidating::iid, validating.putVoid()));
    com::Ptr<ErrorItems> findings;
    com::check(com::createInstance(CLSID_ErrorItems, findings));
    LONG added = 0;
    com::check(validating->Validate(findings.get(), &added));
    LONG count = 0;
    com::check(findings->get_Count(&count));
    QString neverFires;
    // The collection counts from 1.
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
        // An error wins even over a warning found earlier, so the warning is only remembered and
        // returned once every finding has been looked at.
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
    // An empty result means "no holiday" to the callers, so a holiday without a name gets a
    // general word instead.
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
    // Only days the calendar covers are asked about. With June to August shown and coverage ending
    // on 15 July, the loop runs from 1 June to 15 July; without any overlap `from` lies after `to`
    // and nothing is marked.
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

QDate monthOf(QDate day)
{
    return QDate(day.year(), day.month(), 1);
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
    const PreviewJob job = daySpecPreviewJob(daySpec, today, count, firstMonth, treatment);
    return job.ready ? *job.ready : job.finish(computePreview(*job.rules, nullptr));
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
