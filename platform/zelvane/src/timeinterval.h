// SPDX-License-Identifier: MIT
// Times at a fixed interval within a range of the day (class "Zelvane.TimeIntervalSpecification").
#pragma once

#include "editcounted.h"
#include "facet.h"
#include "timepart.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

namespace zelvane {

class TimeIntervalSpecification final
    : public com::Object<TimeIntervalSpecification, ITimeInterval,
                         com::SupportsErrorInfo<TimeIntervalSpecification>>,
      public EditCounted
{
public:
    COM_DISPATCH_MEMBERS(TimeIntervalSpecification)
    static std::span<const com::disp::Entry> dispatchEntries();
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_timeSpecification.answer(riid, ppv) || EditCounted::answer(riid, ppv);
    }

    HRESULT get_IntervalUnit(LONG* value) override;
    HRESULT put_IntervalUnit(LONG value) override;
    HRESULT get_Interval(LONG* value) override;
    HRESULT put_Interval(LONG value) override;
    HRESULT get_RangeStart(VARIANT* value) override;
    HRESULT put_RangeStart(VARIANT value) override;
    HRESULT get_RangeEnd(VARIANT* value) override;
    HRESULT put_RangeEnd(VARIANT value) override;
    HRESULT get_Description(BSTR* value) override;

    void setFields(const TimeIntervalFields& fields)
    {
        edited();
        m_fields = fields;
    }

private:
    HRESULT getTime(DATE TimeIntervalFields::*field, VARIANT* value);
    HRESULT putTime(DATE TimeIntervalFields::*field, const VARIANT& value);

    TimeIntervalFields m_fields;
    TimeSpecificationFacet<TimeIntervalSpecification> m_timeSpecification{*this};
};

} // namespace zelvane
