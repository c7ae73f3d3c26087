// SPDX-License-Identifier: MIT
#include "dayrule.h"

#include <vector>

#include "description.h"
#include "findings.h"
#include "sentences.h"

namespace zelvane {

// Releasing a base chain destructor inside destructor would overflow the stack on long chains:
// the outermost destructor releases the chain one day after the other instead.
DaySpecification::~DaySpecification()
{
    static thread_local std::vector<com::Ptr<IDaySpecification>>* releasing = nullptr;
    if (!m_base)
        return;
    if (releasing) {
        releasing->push_back(std::move(m_base));
        return;
    }
    std::vector<com::Ptr<IDaySpecification>> pending;
    releasing = &pending;
    pending.push_back(std::move(m_base));
    while (!pending.empty()) {
        com::Ptr<IDaySpecification> next = std::move(pending.back());
        pending.pop_back();
        next = nullptr; // may add that day's own base to `pending`
    }
    releasing = nullptr;
}

std::span<const com::disp::Entry> DaySpecification::dispatchEntries()
{
    using B = com::disp::Builder<DaySpecification>;
    using I = IDaySpecification;
    static const com::disp::Entry entries[] = {
        B::get<&I::get_FlagWordA>(u"FlagWordA", DISPID_FlagWordA),
        B::put<&I::put_FlagWordA>(u"FlagWordA", DISPID_FlagWordA),
        B::get<&I::get_EditMark>(u"EditMark", DISPID_EditMark),
        B::put<&I::put_EditMark>(u"EditMark", DISPID_EditMark),
        B::get<&I::get_FlagWordB>(u"FlagWordB", DISPID_FlagWordB),
        B::put<&I::put_FlagWordB>(u"FlagWordB", DISPID_FlagWordB),
        B::get<&I::get_Month>(u"Month", DISPID_Month),
        B::put<&I::put_Month>(u"Month", DISPID_Month),
        B::get<&I::get_DayOfMonth>(u"DayOfMonth", DISPID_DayOfMonth),
        B::put<&I::put_DayOfMonth>(u"DayOfMonth", DISPID_DayOfMonth),
        B::get<&I::get_Weekday>(u"Weekday", DISPID_Weekday),
        B::put<&I::put_Weekday>(u"Weekday", DISPID_Weekday),
        B::get<&I::get_Kind>(u"Kind", DISPID_Kind),
        B::put<&I::put_Kind>(u"Kind", DISPID_Kind),
        B::get<&I::get_Offset>(u"Offset", DISPID_Offset),
        B::put<&I::put_Offset>(u"Offset", DISPID_Offset),
        B::get<&I::get_Occurrence>(u"Occurrence", DISPID_Occurrence),
        B::put<&I::put_Occurrence>(u"Occurrence", DISPID_Occurrence),
        B::get<&I::get_Base>(u"Base", DISPID_Base),
        B::putRef<&I::putref_Base>(u"Base", DISPID_Base),
        B::get<&I::get_Description>(u"Description", DISPID_Description),
        B::method<&I::CopyFrom>(u"CopyFrom", DISPID_CopyFrom).named(u"source"),
        B::methodRet<&I::Clone>(u"Clone", DISPID_Clone),
        B::methodRet<&DaySpecification::Validate>(u"Validate", DISPID_Validate).named(u"errors"),
        B::methodRet<&DaySpecification::NextOccurrence>(u"NextOccurrence", DISPID_NextOccurrence,
                                                        VT_DATE)
            .named(u"after"),
        B::methodRet<&DaySpecification::NextOccurrences>(u"NextOccurrences", DISPID_NextOccurrences,
                                                         VT_DATE)
            .named(u"after,count"),
        B::methodRet<&DaySpecification::OccurrencesBetween>(u"OccurrencesBetween",
                                                            DISPID_OccurrencesBetween, VT_DATE)
            .named(u"from,to,maxCount"),
        B::get<&DaySpecification::get_Holidays>(u"Holidays", DISPID_Holidays),
        B::putRef<&DaySpecification::putref_Holidays>(u"Holidays", DISPID_Holidays),
    };
    return entries;
}

HRESULT DaySpecification::getFlag(std::uint32_t DayFields::*word, int count, LONG index,
                                  VARIANT_BOOL* value)
{
    return call([&] {
        *com::out(value) = VARIANT_FALSE;
        if (index < 1 || index > count)
            throw com::Error(DISP_E_BADINDEX,
                             u"The index is outside 1 to " + text::number(count) + u".");
        *value = toVariantBool(DayFields::has(m_fields.*word, index));
    });
}

HRESULT DaySpecification::putFlag(std::uint32_t DayFields::*word, int count, LONG index,
                                  VARIANT_BOOL value)
{
    return call([&] {
        if (index < 1 || index > count)
            throw com::Error(DISP_E_BADINDEX,
                             u"The index is outside 1 to " + text::number(count) + u".");
        const std::uint32_t bit = 1u << (index - 1);
        edited();
        if (value)
            m_fields.*word |= bit;
        else
            m_fields.*word &= ~bit;
    });
}

HRESULT DaySpecification::getLong(LONG DayFields::*field, LONG* value)
{
    return call([&] { *com::out(value) = m_fields.*field; });
}

HRESULT DaySpecification::putLong(LONG DayFields::*field, LONG value)
{
    return call([&] {
        edited();
        m_fields.*field = value;
    });
}

HRESULT DaySpecification::put_FlagWordA(LONG value)
{
    return call([&] {
        edited();
        m_fields.months = static_cast<std::uint32_t>(value) & kMonthBits;
    });
}

HRESULT DaySpecification::put_EditMark(LONG value)
{
    return call([&] {
        edited();
        m_fields.days = static_cast<std::uint32_t>(value) & kDayBits;
    });
}

HRESULT DaySpecification::put_FlagWordB(LONG value)
{
    return call([&] {
        edited();
        m_fields.weekdays = static_cast<std::uint32_t>(value) & kWeekdayBits;
    });
}

HRESULT DaySpecification::get_FlagWordA(LONG* value)
{
    return call([&] { *com::out(value) = static_cast<LONG>(m_fields.months); });
}

HRESULT DaySpecification::get_EditMark(LONG* value)
{
    return call([&] { *com::out(value) = static_cast<LONG>(m_fields.days); });
}

HRESULT DaySpecification::get_FlagWordB(LONG* value)
{
    return call([&] { *com::out(value) = static_cast<LONG>(m_fields.weekdays); });
}

HRESULT DaySpecification::get_Month(LONG index, VARIANT_BOOL* value)
{
    return getFlag(&DayFields::months, 12, index, value);
}

HRESULT DaySpecification::put_Month(LONG index, VARIANT_BOOL value)
{
    return putFlag(&DayFields::months, 12, index, value);
}

HRESULT DaySpecification::get_DayOfMonth(LONG index, VARIANT_BOOL* value)
{
    return getFlag(&DayFields::days, 31, index, value);
}

HRESULT DaySpecification::put_DayOfMonth(LONG index, VARIANT_BOOL value)
{
    return putFlag(&DayFields::days, 31, index, value);
}

HRESULT DaySpecification::get_Weekday(LONG index, VARIANT_BOOL* value)
{
    return getFlag(&DayFields::weekdays, 11, index, value);
}

HRESULT DaySpecification::put_Weekday(LONG index, VARIANT_BOOL value)
{
    return putFlag(&DayFields::weekdays, 11, index, value);
}

HRESULT DaySpecification::get_Kind(LONG* value)
{
    return getLong(&DayFields::kind, value);
}
HRESULT DaySpecification::put_Kind(LONG value)
{
    return putLong(&DayFields::kind, value);
}
HRESULT DaySpecification::get_Offset(LONG* value)
{
    return getLong(&DayFields::offset, value);
}
HRESULT DaySpecification::put_Offset(LONG value)
{
    return putLong(&DayFields::offset, value);
}

HRESULT DaySpecification::get_Occurrence(LONG* value)
{
    return getLong(&DayFields::occurrence, value);
}

HRESULT DaySpecification::put_Occurrence(LONG value)
{
    return putLong(&DayFields::occurrence, value);
}

HRESULT DaySpecification::get_Base(IDaySpecification** value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Ptr<IDaySpecification>(m_base).detach();
    });
}

HRESULT DaySpecification::putref_Base(IDaySpecification* value)
{
    // A base that leads back here is accepted (a write takes effect at once); Validate
    // reports the loop.
    return call([&] {
        edited();
        m_base = com::Ptr<IDaySpecification>(value);
    });
}

HRESULT DaySpecification::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        const DayChain chain = walkChain(this, Follow::UsedBases);
        *value = com::Bstr(text::capitalized(describeChain(chain))).detach();
    });
}

com::Ptr<DaySpecification> DaySpecification::build(const DayChain& chain, std::size_t first)
{
    com::Ptr<DaySpecification> next;
    for (std::size_t i = chain.nodes.size(); i-- > first;) {
        com::Ptr<DaySpecification> node = create();
        node->m_fields = chain.nodes[i].fields;
        node->m_base = std::move(next);
        next = std::move(node);
    }
    return next;
}

com::Ptr<DaySpecification> DaySpecification::copyChain(IDaySpecification* source, bool& cut)
{
    const DayChain chain = walkChain(source, Follow::AllBases);
    cut = chain.loopsTo.has_value();
    return build(chain, 0);
}

HRESULT DaySpecification::CopyFrom(IDaySpecification* source)
{
    return call([&]() -> HRESULT {
        if (!source)
            throw com::Error(E_POINTER, u"There is no day specification to copy from.");
        if (com::sameObject(source, static_cast<IDaySpecification*>(this)))
            return S_OK;
        // Everything is read before anything changes, so a source whose chain passes through
        // this object, or one that fails half-way, leaves this object intact or fully copied.
        const DayChain chain = walkChain(source, Follow::AllBases);
        com::Ptr<IHolidayCalendar> holidays = ownHolidays(source);
        com::Ptr<DaySpecification> base = build(chain, 1);
        edited();
        m_fields = chain.nodes[0].fields;
        m_base = std::move(base);
        m_holidays = std::move(holidays);
        return chain.loopsTo ? S_FALSE : S_OK;
    });
}

HRESULT DaySpecification::Clone(IDaySpecification** copy)
{
    return call([&]() -> HRESULT {
        *com::out(copy) = nullptr;
        bool cut = false;
        com::Ptr<DaySpecification> clone = copyChain(this, cut);
        clone->m_holidays = m_holidays;
        *copy = static_cast<IDaySpecification*>(clone.detach());
        return cut ? S_FALSE : S_OK;
    });
}

HRESULT DaySpecification::Validate(ErrorItems* errors, LONG* result)
{
    return call([&] {
        *com::out(result) = 0;
        if (!errors)
            throw com::Error(E_POINTER, u"There is no collection to add the findings to.");
        Findings found;
        const DayChain chain = walkChain(this, Follow::UsedBases);
        validateDayChain(chain, 0, found);
        if (!found.hasErrors()) {
            const auto prepared = prepareDays(this, nullptr);
            const occ::DayFinder& finder = *prepared->finder;
            const occ::HolidayOracle* holidays = finder.holidays();
            const bool none = finder.usable() && !nextDayOf(*prepared, occ::kFirstDay);
            // A search cut short by its step budget says nothing about the rule.
            if (none && !prepared->reachedLimit) {
                found.warning(findings::NeverFires, occurrenceTexts::neverFires(false),
                              text::capitalized(describeChain(chain)), u"Kind");
            } else if (!none && finder.usesHolidays()) {
                validateHolidayCoverage(
                    holidays, [&](occ::Day d) { return nextDayOf(*prepared, d + 1).has_value(); },
                    text::capitalized(describeChain(chain)), found);
            }
        }
        *result = found.deliver(errors);
    });
}

HRESULT DaySpecification::NextOccurrence(DATE after, VARIANT* result)
{
    return call([&] {
        VariantInit(com::out(result));
        const occ::Day first = firstDayAfter(after);
        const auto prepared = prepareDays(this, nullptr);
        *result = dayOrNull(nextDayOf(*prepared, first)).detach();
        return prepared->answer();
    });
}

HRESULT DaySpecification::NextOccurrences(DATE after, LONG count, VARIANT* result)
{
    return call([&] {
        VariantInit(com::out(result));
        const occ::Day first = firstDayAfter(after);
        const std::size_t n = countArgument(count);
        const auto prepared = prepareDays(this, nullptr);
        *result = daysArray(checkedSize(daysFrom(*prepared, first, occ::kLastDay, n))).detach();
        return prepared->answer();
    });
}

HRESULT DaySpecification::OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result)
{
    return call([&] {
        VariantInit(com::out(result));
        // Days whose midnight lies within [from, to].
        const occ::Day first = occ::dayOfSeconds(timeArgument(from) + occ::kSecondsPerDay - 1);
        const occ::Day last = occ::dayOfSeconds(timeArgument(to));
        const std::size_t n = countArgument(maxCount);
        const auto prepared = prepareDays(this, nullptr);
        *result = daysArray(checkedSize(daysFrom(*prepared, first, last, n))).detach();
        return prepared->answer();
    });
}

HRESULT DaySpecification::get_Holidays(IHolidayCalendar** value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Ptr<IHolidayCalendar>(m_holidays).detach();
    });
}

HRESULT DaySpecification::putref_Holidays(IHolidayCalendar* value)
{
    return call([&] {
        edited();
        m_holidays = com::Ptr<IHolidayCalendar>(value);
    });
}

} // namespace zelvane
