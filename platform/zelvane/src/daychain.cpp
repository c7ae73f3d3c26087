// SPDX-License-Identifier: MIT
#include "daychain.h"

#include <com/error.h>

#include <unordered_map>

namespace zelvane {

DayFields readFields(IDaySpecification* daySpec)
{
    DayFields f;
    LONG months = 0, days = 0, weekdays = 0;
    com::check(daySpec->get_Kind(&f.kind));
    com::check(daySpec->get_FlagWordA(&months));
    com::check(daySpec->get_EditMark(&days));
    com::check(daySpec->get_FlagWordB(&weekdays));
    com::check(daySpec->get_Offset(&f.offset));
    com::check(daySpec->get_Occurrence(&f.occurrence));
    f.months = static_cast<std::uint32_t>(months) & kMonthBits;
    f.days = static_cast<std::uint32_t>(days) & kDayBits;
    f.weekdays = static_cast<std::uint32_t>(weekdays) & kWeekdayBits;
    return f;
}

namespace {

// The identity of an object; the caller keeps the object alive while it uses the pointer.
IUnknown* identityOf(IDaySpecification* daySpec)
{
    com::Ptr<IUnknown> unknown;
    com::check(daySpec->QueryInterface(IUnknown::iid, unknown.putVoid()));
    return unknown.get();
}

} // namespace

DayChain walkChain(IDaySpecification* top, Follow follow)
{
    DayChain chain;
    std::unordered_map<IUnknown*, std::size_t> seen;
    com::Ptr<IDaySpecification> current(top);
    for (;;) {
        // The nodes hold the objects, so the identities in `seen` stay valid.
        seen.emplace(identityOf(current.get()), chain.nodes.size());

        ChainNode node;
        node.fields = readFields(current.get());
        com::Ptr<IDaySpecification> base;
        com::check(current->get_Base(base.put()));
        node.hasBase = static_cast<bool>(base);
        node.object = std::move(current);
        const bool follows =
            base && (follow == Follow::AllBases || node.fields.kind == KindFloating);
        chain.nodes.push_back(std::move(node));
        if (!follows)
            break;
        // A foreign implementation may hand out a new base object on every call: such a chain
        // never loops back, and would be walked until memory runs out.
        if (chain.nodes.size() >= kMaxChainLength)
            throw com::Error(E_INVALIDARG,
                             u"The base days of a day specification are nested too deeply.");

        if (auto it = seen.find(identityOf(base.get())); it != seen.end()) {
            chain.loopsTo = it->second;
            break;
        }
        current = std::move(base);
    }
    return chain;
}

} // namespace zelvane
