// SPDX-License-Identifier: MIT
#include "timeinterval.h"

#include "dates.h"
#include "description.h"
#include "sentences.h"

namespace zelvane {

std::span<const com::disp::Entry> TimeIntervalSpecification::dispatchEntries()
{
    using B = com::disp::Builder<TimeIntervalSpecification>;
    using I = ITimeInterval;
    static const com::disp::Entry entries[] = {
        B::get<&I::get_IntervalUnit>(u"IntervalUnit", DISPID_IntervalUnit),
        B::put<&I::put_IntervalUnit>(u"IntervalUnit", DISPID_IntervalUnit),
        B::get<&I::get_Interval>(u"Interval", DISPID_Interval),
        B::put<&I::put_Interval>(u"Interval", DISPID_Interval),
        B::get<&I::get_RangeStart>(u"RangeStart", DISPID_RangeStart),
        B::put<&I::put_RangeStart>(u"RangeStart", DISPID_RangeStart),
        B::get<&I::get_RangeEnd>(u"RangeEnd", DISPID_RangeEnd),
        B::put<&I::put_RangeEnd>(u"RangeEnd", DISPID_RangeEnd),
        B::get<&I::get_Description>(u"Description", DISPID_Description),
    };
    return entries;
}

HRESULT TimeIntervalSpecification::get_IntervalUnit(LONG* value)
{
    return call([&] { *com::out(value) = m_fields.unit; });
}

HRESULT TimeIntervalSpecification::put_IntervalUnit(LONG value)
{
    return call([&] {
        edited();
        m_fields.unit = value;
    });
}

HRESULT TimeIntervalSpecification::get_Interval(LONG* value)
{
    return call([&] { *com::out(value) = m_fields.interval; });
}

HRESULT TimeIntervalSpecification::put_Interval(LONG value)
{
    return call([&] {
        edited();
        m_fields.interval = value;
    });
}

HRESULT TimeIntervalSpecification::getTime(DATE TimeIntervalFields::*field, VARIANT* value)
{
    return call([&] {
        VariantInit(com::out(value));
        *value = dates::toVariant(m_fields.*field).detach();
    });
}

HRESULT TimeIntervalSpecification::putTime(DATE TimeIntervalFields::*field, const VARIANT& value)
{
    return call([&] {
        const DATE time = dates::fromVariant(value);
        edited();
        m_fields.*field = time;
    });
}

HRESULT TimeIntervalSpecification::get_RangeStart(VARIANT* value)
{
    return getTime(&TimeIntervalFields::start, value);
}

HRESULT TimeIntervalSpecification::put_RangeStart(VARIANT value)
{
    return putTime(&TimeIntervalFields::start, value);
}

HRESULT TimeIntervalSpecification::get_RangeEnd(VARIANT* value)
{
    return getTime(&TimeIntervalFields::end, value);
}

HRESULT TimeIntervalSpecification::put_RangeEnd(VARIANT value)
{
    return putTime(&TimeIntervalFields::end, value);
}

HRESULT TimeIntervalSpecification::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(text::capitalized(describeInterval(m_fields))).detach();
    });
}

} // namespace zelvane
