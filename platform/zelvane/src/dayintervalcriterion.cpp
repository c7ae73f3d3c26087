// SPDX-License-Identifier: MIT
#include "dayintervalcriterion.h"

namespace zelvane {

std::span<const com::disp::Entry> DayIntervalCriterion::dispatchEntries()
{
    using B = com::disp::Builder<DayIntervalCriterion>;
    using I = IDayIntervalCriterion;
    static constexpr com::disp::Entry own[] = {
        B::get<&I::get_DayInterval>(u"DayInterval", DISPID_DayInterval),
        B::put<&I::put_DayInterval>(u"DayInterval", DISPID_DayInterval),
    };
    static constexpr auto entries = dispatchEntriesWith(own);
    return entries;
}

HRESULT DayIntervalCriterion::Clone(ICriterionBase** copy)
{
    return call([&] {
        *com::out(copy) = nullptr;
        // The smart pointer owns the new object until detach, so an exception from copyCore
        // releases it and the caller's pointer stays null.
        com::Ptr<DayIntervalCriterion> clone = create();
        clone->m_core = copyCore();
        clone->m_dayInterval = m_dayInterval;
        *copy = static_cast<IDayIntervalCriterion*>(clone.detach());
    });
}

HRESULT DayIntervalCriterion::get_DayInterval(LONG* value)
{
    return call([&] { *com::out(value) = m_dayInterval; });
}

HRESULT DayIntervalCriterion::put_DayInterval(LONG value)
{
    return call([&] {
        edited();
        m_dayInterval = value;
    });
}

void DayIntervalCriterion::addDays(occ::Schedule& schedule, HolidayHold&) const
{
    // The kind of days and the interval belong together, so both are set. The hold parameter stays
    // unnamed because an interval brings no calendar of its own.
    schedule.days = occ::Schedule::Days::Interval;
    schedule.dayInterval = m_dayInterval;
}

std::u16string DayIntervalCriterion::description() const
{
    return describe(describeDayInterval(m_dayInterval), false);
}

HRESULT DayIntervalCriterion::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(description()).detach();
    });
}

HRESULT DayIntervalCriterion::Validate(ErrorItems* errors, LONG* result)
{
    return call([&] {
        *com::out(result) = 0;
        if (!errors)
            throw com::Error(E_POINTER, u"There is no collection to add the findings to.");
        Findings found;
        LazyText appliesTo([this] { return description(); });
        if (m_dayInterval < 1)
            found.error(findings::DayIntervalTooSmall,
                        text::fill(text::translate("Findings", "The day interval is %1; it must "
                                                               "be at least 1."),
                                   {text::number(m_dayInterval)}),
                        appliesTo.get(), u"DayInterval");
        validateCore(appliesTo, found);
        *result = found.deliver(errors);
    });
}

} // namespace zelvane
