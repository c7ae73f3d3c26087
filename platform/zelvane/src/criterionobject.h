// What both kinds of criterion share: the active range, the time part, the holiday treatment
// and ISelfValidating.
#pragma once

#include "dates.h"
#include "description.h"
#include "facet.h"
#include "findings.h"
#include "icalendarexchange.h"
#include "occurrencequery.h"
#include "sentences.h"
#include "timepart.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <criterionfile.h>

#include <QJsonDocument>

#include <optional>

namespace zelvane {

template <class Derived, class Interface>
class CriterionObject : public com::Object<Derived, Interface, com::SupportsErrorInfo<Derived>>
{
public:
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_validating.answer(riid, ppv) || m_occurrences.answer(riid, ppv) ||
               m_exchange.answer(riid, ppv);
    }

    HRESULT get_ActiveStart(VARIANT* value) override
    {
        return this->call([&] {
            VariantInit(com::out(value));
            *value = dates::toVariant(m_core.activeStart).detach();
        });
    }
    HRESULT put_ActiveStart(VARIANT value) override
    {
        return this->call([&] { m_core.activeStart = dates::fromVariant(value); });
    }
    HRESULT get_ActiveEnd(VARIANT* value) override
    {
        return this->call([&] {
            VariantInit(com::out(value));
            if (m_core.activeEnd)
                *value = dates::toVariant(*m_core.activeEnd).detach();
            else
                value->vt = VT_NULL;
        });
    }
    HRESULT put_ActiveEnd(VARIANT value) override
    {
        return this->call([&] {
            const VARIANT* v = &value;
            if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
                v = v->pvarVal;
            if (v->vt == VT_NULL)
                m_core.activeEnd.reset();
            else
                m_core.activeEnd = dates::fromVariant(*v);
        });
    }
    HRESULT get_TimePart(ITimeSpecification** value) override
    {
        return this->call([&] {
            *com::out(value) = nullptr;
            *value = com::Ptr<ITimeSpecification>(m_core.timePart).detach();
        });
    }
    HRESULT putref_TimePart(ITimeSpecification* value) override
    {
        return this->call([&] {
            com::Ptr<ITimeSpecification> part(value);
            if (part && !part.template as<ITimeInterval>() && !part.template as<ITimeList>())
                throw com::Error(E_INVALIDARG,
                                 u"The time part must be a time interval or a list of times.");
            m_core.timePart = std::move(part);
        });
    }
    HRESULT get_HolidayTreatment(LONG* value) override
    {
        return this->call([&] { *com::out(value) = m_core.holidayTreatment; });
    }
    HRESULT put_HolidayTreatment(LONG value) override
    {
        return this->call([&] { m_core.holidayTreatment = value; });
    }

    // IOccurrences (through its facet).
    HRESULT NextOccurrence(DATE after, VARIANT* result)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds from = timeArgument(after);
            const auto prepared = prepare();
            *result = timeOrNull(prepared->occurrences->next(from)).detach();
        });
    }
    HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds from = timeArgument(after);
            const std::size_t n = countArgument(count);
            const auto prepared = prepare();
            *result = timesArray(checkedSize(prepared->occurrences->next(from, n))).detach();
        });
    }
    HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result)
    {
        return this->call([&] {
            VariantInit(com::out(result));
            const occ::Seconds first = timeArgument(from);
            const occ::Seconds last = timeArgument(to);
            const std::size_t n = countArgument(maxCount);
            const auto prepared = prepare();
            *result =
                timesArray(checkedSize(prepared->occurrences->between(first, last, n))).detach();
        });
    }
    HRESULT get_Holidays(IHolidayCalendar** value)
    {
        return this->call([&] {
            *com::out(value) = nullptr;
            *value = com::Ptr<IHolidayCalendar>(m_core.holidays).detach();
        });
    }
    HRESULT putref_Holidays(IHolidayCalendar* value)
    {
        return this->call([&] { m_core.holidays = com::Ptr<IHolidayCalendar>(value); });
    }

    // ICalendarExchange (through its facet).
    HRESULT ToICalendar(DATE horizonEnd, BSTR summary, BSTR* result)
    {
        return this->call([&] {
            *com::out(result) = nullptr;
            const occ::Seconds horizon = timeArgument(horizonEnd);
            auto* self = static_cast<Derived*>(this);
            ical::Texts texts;
            com::Bstr description;
            com::check(self->get_Description(description.put()));
            texts.description = com::utf16ToUtf8(description.view());
            texts.summary = com::view(summary).empty() ? texts.description
                                                       : com::utf16ToUtf8(com::view(summary));
            const QByteArray json = zelvane_edit::criterionToJson(static_cast<Interface*>(self));
            texts.criterion =
                QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact).toStdString();
            HolidayHold hold;
            const occ::Schedule s = schedule(hold);
            const std::string text =
                ical::writeCalendar(ical::planEvents(s, horizon), horizon, texts);
            // Qt's conversion: a calendar runs to hundreds of kilobytes.
            const QString converted =
                QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            *result =
                com::Bstr(std::u16string_view(reinterpret_cast<const char16_t*>(converted.utf16()),
                                              static_cast<std::size_t>(converted.size())))
                    .detach();
        });
    }
    HRESULT FromICalendar(BSTR text, IHolidayCalendar* calendar, ICriterion** result)
    {
        return this->call([&] {
            *com::out(result) = nullptr;
            *result = ical::readCalendar(std::u16string(com::view(text)), calendar).detach();
        });
    }

protected:
    CriterionObject() = default;
    ~CriterionObject() = default;

    struct Core
    {
        DATE activeStart = dates::today();
        std::optional<DATE> activeEnd;
        com::Ptr<ITimeSpecification> timePart;
        LONG holidayTreatment = kHolidaysNormal;
        com::Ptr<IHolidayCalendar> holidays; // shared with clones, not copied
    };

    struct Prepared
    {
        HolidayHold hold;
        std::optional<occ::Occurrences> occurrences;
    };
    // The rules of the criterion as it is now. Derived adds its days with
    // `void addDays(occ::Schedule&, HolidayHold&) const`.
    std::unique_ptr<Prepared> prepare() const
    {
        auto prepared = std::make_unique<Prepared>();
        prepared->occurrences.emplace(schedule(prepared->hold));
        return prepared;
    }
    // The fields as rules; `hold` keeps the calendars they point at.
    occ::Schedule schedule(HolidayHold& hold) const
    {
        occ::Schedule s;
        s.holidays = hold.add(m_core.holidays.get());
        s.time = timeRule(timePartFields());
        s.activeStart = occ::secondsFromDate(m_core.activeStart);
        if (m_core.activeEnd)
            s.activeEnd = occ::secondsFromDate(*m_core.activeEnd);
        s.holidayTreatment = m_core.holidayTreatment;
        static_cast<const Derived*>(this)->addDays(s, hold);
        return s;
    }

    // The shared fields for a clone, with a time part of its own.
    Core copyCore() const
    {
        return {m_core.activeStart, m_core.activeEnd, makeTimePart(timePartFields()),
                m_core.holidayTreatment, m_core.holidays};
    }
    TimePartFields timePartFields() const { return readTimePart(m_core.timePart.get()); }

    // The date part followed by the time part, the holiday treatment and the end of the
    // active range, when there are.
    std::u16string describe(std::u16string datePart, bool specificDays) const
    {
        return text::capitalized(joinCriterionParts(
            {std::move(datePart), describeTimePart(timePartFields()),
             describeHolidays(m_core.holidayTreatment), describeActiveEnd(m_core.activeEnd)},
            specificDays));
    }

    // The shared rules, after the date part's own; then, when no field is wrong, whether the
    // criterion fires at all and how far its holidays reach.
    void validateCore(LazyText& appliesTo, Findings& out) const
    {
        validateCriterionRange(m_core.activeStart, m_core.activeEnd, m_core.holidayTreatment,
                               appliesTo, out);
        validateTimePart(timePartFields(), out);
        if (out.hasErrors())
            return;
        const auto prepared = prepare();
        const occ::Occurrences& o = *prepared->occurrences;
        if (!o.usable())
            return;
        if (!o.next(occ::secondsFromDate(m_core.activeStart) - 1)) {
            // Only on holidays without a calendar waits for the one a host sets later.
            if (m_core.holidayTreatment != kHolidaysOnly || m_core.holidays)
                out.warning(findings::NeverFires, occurrenceTexts::neverFires(true),
                            appliesTo.get(), u"ActiveStart");
            return;
        }
        validateHolidayCoverage(
            o.firstEndingCalendar(),
            [&](occ::Day d) { return o.next((d + 1) * occ::kSecondsPerDay - 1).has_value(); },
            appliesTo.get(), out);
    }

    Core m_core;

private:
    ValidatingFacet<Derived, CriterionObject> m_validating{*this};
    OccurrencesFacet<Derived, CriterionObject> m_occurrences{*this};
    CalendarExchangeFacet<Derived, CriterionObject> m_exchange{*this};
};

} // namespace zelvane
