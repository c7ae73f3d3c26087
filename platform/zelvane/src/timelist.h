// SPDX-License-Identifier: MIT
// A list of times of the day (class "Zelvane.TimeListSpecification").
#pragma once

#include "editcounted.h"
#include "facet.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

#include <vector>

namespace zelvane {

class TimeListSpecification final
    : public com::Object<TimeListSpecification, ITimeList,
                         com::SupportsErrorInfo<TimeListSpecification>>,
      public EditCounted
{
public:
    COM_DISPATCH_MEMBERS(TimeListSpecification)
    static std::span<const com::disp::Entry> dispatchEntries();
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_timeSpecification.answer(riid, ppv) || EditCounted::answer(riid, ppv);
    }

    HRESULT get_Item(LONG index, VARIANT* value) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Remove(LONG index) override;
    HRESULT Add(VARIANT time) override;
    HRESULT get_Description(BSTR* value) override;

    void setTimes(std::vector<DATE> times)
    {
        edited();
        m_times = std::move(times);
    }

private:
    std::size_t position(LONG index) const;

    std::vector<DATE> m_times;
    TimeSpecificationFacet<TimeListSpecification> m_timeSpecification{*this};
};

} // namespace zelvane
