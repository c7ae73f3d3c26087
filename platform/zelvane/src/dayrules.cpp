// SPDX-License-Identifier: MIT
#include "dayrules.h"

#include <limits>

namespace zelvane {

std::span<const com::disp::Entry> DaySpecifications::dispatchEntries()
{
    using B = com::disp::Builder<DaySpecifications>;
    using I = IDaySpecifications;
    static const com::disp::Entry entries[] = {
        B::get<&I::get_Item>(u"Item", DISPID_Item),
        B::get<&I::get_Count>(u"Count", DISPID_Count),
        B::method<&I::Remove>(u"Remove", DISPID_Remove).named(u"index"),
        B::method<&I::Add>(u"Add", DISPID_Add).named(u"item"),
    };
    return entries;
}

std::size_t DaySpecifications::position(LONG index) const
{
    if (index < 1 || static_cast<std::size_t>(index) > m_items.size())
        throw com::Error(DISP_E_BADINDEX, u"There is no day specification at this position.");
    return static_cast<std::size_t>(index) - 1;
}

HRESULT DaySpecifications::get_Item(LONG index, IDaySpecification** item)
{
    return call([&] {
        *com::out(item) = nullptr;
        *item = com::Ptr<IDaySpecification>(m_items[position(index)]).detach();
    });
}

HRESULT DaySpecifications::get_Count(LONG* count)
{
    return call([&] { *com::out(count) = static_cast<LONG>(m_items.size()); });
}

HRESULT DaySpecifications::Remove(LONG index)
{
    return call([&] {
        const auto at = m_items.begin() + static_cast<std::ptrdiff_t>(position(index));
        edited();
        m_items.erase(at);
    });
}

HRESULT DaySpecifications::Add(IDaySpecification* item)
{
    return call([&] {
        if (!item)
            throw com::Error(E_POINTER,
                             u"An empty reference cannot be added as a day specification.");
        if (m_items.size() >= static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
            throw com::Error(E_OUTOFMEMORY, u"The list of day specifications is full.");
        edited();
        m_items.emplace_back(item);
    });
}

} // namespace zelvane
