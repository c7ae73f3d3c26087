#include "previewcontent_p.h"
#include "previewrules_p.h"
#include "translation_p.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/error.h>
#include <com/variant.h>
#include <ui/comstring.h>

#include <ui/oledate.h>

#include <QCoreApplication>
#include <QLocale>

namespace zelvane_ui {

using ui::toQString;

namespace {

DATE oleDay(QDate day)
{
    return ui::oleFromDateTime(QDateTime(day, QTime(0, 0), Qt::UTC));
}

} // namespace

QDate monthOf(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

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
    const QDate from = std::max(first, ui::dateTimeFromOle(coverageStart).date());
    const QDate to = std::min(last, ui::dateTimeFromOle(coverageEnd).date());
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

PreviewContent criterionPreview(IDateTimeCriterion* criterion, const QDateTime& now, int count,
                                QDate firstMonth)
{
    const PreviewJob job = criterionPreviewJob(criterion, now, count, firstMonth);
    return job.ready ? *job.ready : job.finish(computePreview(*job.rules, nullptr));
}

PreviewContent daySpecPreview(IDaySpecification* daySpec, QDate today, int count, QDate firstMonth)
{
    const PreviewJob job = daySpecPreviewJob(daySpec, today, count, firstMonth);
    return job.ready ? *job.ready : job.finish(computePreview(*job.rules, nullptr));
}

} // namespace zelvane_ui
