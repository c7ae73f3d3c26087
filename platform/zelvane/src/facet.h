// SPDX-License-Identifier: MIT
// The engine's facets: interfaces that its objects answer besides their default one.
#pragma once

#include <com/facet.h>
#include <zelvane/zelvane.h>

namespace zelvane {

using com::Facet;

// ISelfValidating, forwarded to the owner's Validate.
template <class Owner, class Holder = Owner>
class ValidatingFacet final : public Facet<Owner, ISelfValidating, Holder>
{
public:
    using Facet<Owner, ISelfValidating, Holder>::Facet;
    HRESULT Validate(ErrorItems* errors, LONG* result) override
    {
        return this->owner().Validate(errors, result);
    }
};

// ICalendarExchange, forwarded to the owner.
template <class Owner, class Holder = Owner>
class CalendarExchangeFacet final : public Facet<Owner, ICalendarExchange, Holder>
{
public:
    using Facet<Owner, ICalendarExchange, Holder>::Facet;
    HRESULT ToICalendar(DATE horizonEnd, BSTR summary, BSTR* result) override
    {
        return this->owner().ToICalendar(horizonEnd, summary, result);
    }
    HRESULT FromICalendar(BSTR text, IHolidayCalendar* calendar, ICriterion** result) override
    {
        return this->owner().FromICalendar(text, calendar, result);
    }
};

// ITimeSpecification has no members of its own.
template <class Owner> class TimeSpecificationFacet final : public Facet<Owner, ITimeSpecification>
{
public:
    using Facet<Owner, ITimeSpecification>::Facet;
};

} // namespace zelvane
