// SPDX-License-Identifier: MIT
// The ordered collection of day specifications of a specific-days criterion.
#pragma once

#include "editcounted.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>
#include <zelvane/zelvane.h>

#include <vector>

namespace zelvane {

class DaySpecifications final : public com::Object<DaySpecifications, IDaySpecifications,
                                                   com::SupportsErrorInfo<DaySpecifications>>,
                                public EditCounted
{
public:
    COM_DISPATCH_MEMBERS(DaySpecifications)
    static std::span<const com::disp::Entry> dispatchEntries();
    bool queryExtra(REFIID riid, void** ppv) { return EditCounted::answer(riid, ppv); }

    HRESULT get_Item(LONG index, IDaySpecification** item) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Remove(LONG index) override;
    HRESULT Add(IDaySpecification* item) override;

    const std::vector<com::Ptr<IDaySpecification>>& items() const { return m_items; }
    void append(com::Ptr<IDaySpecification> item)
    {
        edited();
        m_items.push_back(std::move(item));
    }

private:
    std::size_t position(LONG index) const;

    std::vector<com::Ptr<IDaySpecification>> m_items;
};

} // namespace zelvane
