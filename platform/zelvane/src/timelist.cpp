// SPDX-License-Identifier: MIT
#include "timelist.h"

#include "dates.h"
#include "description.h"
#include "sentences.h"

#include <limits>

namespace zelvane {

std::span<const com::disp::Entry> TimeListSpecification::dispatchEntries()
{
    using B = com::disp::Builder<TimeListSpecification>;
    using I = ITimeList;
    static const com::disp::Entry entries[] = {
        B::get<&I::get_Item>(u"Item", DISPID_Item),
        B::get<&I::get_Count>(u"Count", DISPID_Count),
        B::method<&I::Remove>(u"Remove", DISPID_Remove).named(u"index"),
        B::method<&I::Add>(u"Add", DISPID_Add).named(u"time"),
        B::get<&I::get_Description>(u"Description", DISPID_Description),
    };
    return entries;
}

std::size_t TimeListSpecification::position(LONG index) const
{
    if (index < 1 || static_cast<std::size_t>(index) > m_times.size())
        throw com::Error(DISP_E_BADINDEX, u"There is no time at this position.");
    return static_cast<std::size_t>(index) - 1;
}

HRESULT TimeListSpecification::get_Item(LONG index, VARIANT* value)
{
    return call([&] {
        VariantInit(com::out(value));
        *value = dates::toVariant(m_times[position(index)]).detach();
    });
}

HRESULT TimeListSpecification::get_Count(LONG* count)
{
    return call([&] { *com::out(count) = static_cast<LONG>(m_times.size()); });
}

HRESULT TimeListSpecification::Remove(LONG index)
{
    return call([&] {
        const auto at = m_times.begin() + static_cast<std::ptrdiff_t>(position(index));
        edited();
        m_times.erase(at);
    });
}

HRESULT TimeListSpecification::Add(VARIANT time)
{
    return call([&] {
        const DATE value = dates::fromVariant(time);
        if (m_times.size() >= static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
            throw com::Error(E_OUTOFMEMORY, u"The list of times is full.");
        edited();
        m_times.push_back(value);
    });
}

HRESULT TimeListSpecification::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(text::capitalized(describeTimes(m_times))).detach();
    });
}

} // namespace zelvane
