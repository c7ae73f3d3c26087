// SPDX-License-Identifier: MIT
#include "errorcollection.h"

#include <limits>

namespace faultkit {

std::span<const com::disp::Entry> ErrorCollection::dispatchEntries()
{
    using B = com::disp::Builder<ErrorCollection>;
    static const com::disp::Entry entries[] = {
        B::get<&ErrorItems::get_Item>(u"Item", DISPID_Items_Item),
        B::get<&ErrorItems::get_Count>(u"Count", DISPID_Items_Count),
        B::method<&ErrorItems::Add>(u"Add", DISPID_Items_Add).named(u"item"),
        B::method<&ErrorItems::Clear>(u"Clear", DISPID_Items_Clear),
    };
    return entries;
}

HRESULT ErrorCollection::Clear()
{
    return call([&] { m_items.clear(); });
}

HRESULT ErrorCollection::get_Item(LONG index, ErrorItem** item)
{
    // The output is nulled first, so a refused index leaves null. On success the temporary Ptr
    // adds a reference and detach passes it to the caller.
    return call([&] {
        *com::out(item) = nullptr;
        // Testing for values below 1 first keeps negatives out of the unsigned cast. With 4
        // entries, 1 to 4 pass and 0 and 5 are refused.
        if (index < 1 || static_cast<std::size_t>(index) > m_items.size())
            throw com::Error(DISP_E_BADINDEX, u"There is no error at this position.");
        *item = com::Ptr<ErrorItem>(m_items[static_cast<std::size_t>(index) - 1]).detach();
    });
}

HRESULT ErrorCollection::get_Count(LONG* count)
{
    return call([&] { *com::out(count) = static_cast<LONG>(m_items.size()); });
}

HRESULT ErrorCollection::Add(ErrorItem* item)
{
    return call([&] {
        if (!item)
            throw com::Error(E_POINTER, u"An empty reference cannot be added to the errors.");
        // get_Count reports a LONG, so the size must never exceed what a LONG can hold.
        if (m_items.size() >= static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
            throw com::Error(E_OUTOFMEMORY, u"The collection of errors is full.");
        m_items.emplace_back(item);
    });
}

} // namespace faultkit
