// What both kinds of criterion share: the active range, the time part, the holiday treatment
// and ISelfValidating.
#pragma once

#include "dates.h"
#include "description.h"
#include "facet.h"
#include "findings.h"
#include "occurrencequery.h"
#include "occurrences/numbers.h"
#include "sentences.h"
#include "timepart.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>

namespace zelvane {

template <class Derived, class Interface>
class CriterionObject : public com::Object<Derived, Interface, com::SupportsErrorInfo<Derived>>
{
public:
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_validating.answer(riid, ppv) || m_occurrences.answer(riid, ppv);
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

protected:
    CriterionObject() = default;
    ~CriterionObject() = default;

    // The dispatch table of a criterion: the members both kinds share, then its own.
    template <std::size_t N>
    static constexpr auto dispatchEntriesWith(const com::disp::Entry (&own)[N])
    {
        using B = com::disp::Builder<Derived>;
        using I = Interface;
        const com::disp::Entry shared[] = {
            B::template methodRet<&I::Clone>(u"Clone", DISPID_Clone),
            B::template get<&I::get_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
            B::template put<&I::put_ActiveStart>(u"ActiveStart", DISPID_ActiveStart),
            B::template get<&I::get_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
            B::template put<&I::put_ActiveEnd>(u"ActiveEnd", DISPID_ActiveEnd),
            B::template get<&I::get_TimePart>(u"TimePart", DISPID_TimePart),
            B::template putRef<&I::putref_TimePart>(u"TimePart", DISPID_TimePart),
            B::template get<&I::get_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
            B::template put<&I::put_HolidayTreatment>(u"HolidayTreatment", DISPID_HolidayTreatment),
            B::template get<&I::get_Description>(u"Description", DISPID_Description),
            B::template methodRet<&Derived::Validate>(u"Validate", DISPID_Validate),
            B::template methodRet<&Derived::NextOccurrence>(u"NextOccurrence",
                                                            DISPID_NextOccurrence, VT_DATE),
            B::template methodRet<&Derived::NextOccurrences>(u"NextOccurrences",
                                                             DISPID_NextOccurrences, VT_DATE),
            B::template methodRet<&Derived::OccurrencesBetween>(u"OccurrencesBetween",
                                                                DISPID_OccurrencesBetween, VT_DATE),
            B::template get<&Derived::get_Holidays>(u"Holidays", DISPID_Holidays),
            B::template putRef<&Derived::putref_Holidays>(u"Holidays", DISPID_Holidays),
        };
        std::array<com::disp::Entry, std::size(shared) + N> all{};
        std::copy(std::begin(shared), std::end(shared), all.begin());
        std::copy(std::begin(own), std::end(own), all.begin() + std::size(shared));
        return all;
    }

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
        occ::Schedule s;
        s.holidays = prepared->hold.add(m_core.holidays.get());
        s.time = timeRule(timePartFields());
        s.activeStart = occ::secondsFromDate(m_core.activeStart);
        if (m_core.activeEnd)
            s.activeEnd = occ::secondsFromDate(*m_core.activeEnd);
        s.holidayTreatment = occ::numbers::holidayTreatment(m_core.holidayTreatment);
        static_cast<const Derived*>(this)->addDays(s, prepared->hold);
        prepared->occurrences.emplace(std::move(s));
        return prepared;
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
};

} // namespace zelvane
