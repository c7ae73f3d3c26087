// SPDX-License-Identifier: MIT
// The ordered, 1-based collection of errors (class "Faultkit.ErrorItems").
#pragma once

#include <com/supporterrorinfo.h>

#include <com/dispatch.h>
#include <faultkit/faultkit.h>

#include <vector>

namespace faultkit {

class ErrorCollection final
    : public com::Object<ErrorCollection, ErrorItems, com::SupportsErrorInfo<ErrorCollection>>
{
public:
    COM_DISPATCH_MEMBERS(ErrorCollection)
    static std::span<const com::disp::Entry> dispatchEntries();

    HRESULT Clear() override;
    HRESULT get_Item(LONG index, ErrorItem** item) override;
    HRESULT get_Count(LONG* count) override;
    HRESULT Add(ErrorItem* item) override;

private:
    // Position n lies at index n - 1. Each entry holds its own reference, so errors outlive their
    // creators' pointers; the same object may appear twice, and null is never stored because Add
    // refuses it.
    std::vector<com::Ptr<ErrorItem>> m_items;
};

} // namespace faultkit
