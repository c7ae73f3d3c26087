// What both kinds of criterion share: the active range, the time part, the holiday treatment
// and ISelfValidating.
#pragma once

#include "dates.h"
#include "description.h"
#include "facet.h"
#include "findings.h"
#include "text.h"
#include "timepart.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <optional>

namespace zelvane {

template <class Derived, class Interface>
class CriterionObject : public com::Object<Derived, Interface, com::SupportsErrorInfo<Derived>>
{
public:
    bool queryExtra(REFIID riid, void** ppv) { return m_validating.answer(riid, ppv); }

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

protected:
    CriterionObject() = default;
    ~CriterionObject() = default;

    struct Core
    {
        DATE activeStart = dates::today();
        std::optional<DATE> activeEnd;
        com::Ptr<ITimeSpecification> timePart;
        LONG holidayTreatment = kHolidaysNormal;
    };

    // The shared fields for a clone, with a time part of its own.
    Core copyCore() const
    {
        return {m_core.activeStart, m_core.activeEnd, makeTimePart(timePartFields()),
                m_core.holidayTreatment};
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

    // The shared rules, after the date part's own.
    void validateCore(LazyText& appliesTo, Findings& out) const
    {
        validateCriterionRange(m_core.activeStart, m_core.activeEnd, m_core.holidayTreatment,
                               appliesTo, out);
        validateTimePart(timePartFields(), out);
    }

    Core m_core;

private:
    ValidatingFacet<Derived, CriterionObject> m_validating{*this};
};

} // namespace zelvane
