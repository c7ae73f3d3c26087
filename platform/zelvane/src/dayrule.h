// SPDX-License-Identifier: MIT
// A set of days (class "Zelvane.DaySpecification").
#pragma once

#include "daychain.h"
#include "editcounted.h"
#include "facet.h"
#include "occurrencequery.h"
#include <com/supporterrorinfo.h>

#include <com/dispatch.h>

namespace zelvane {

class DaySpecification final : public com::Object<DaySpecification, IDaySpecification,
                                                  com::SupportsErrorInfo<DaySpecification>>,
                               public EditCounted
{
public:
    DaySpecification() = default;
    ~DaySpecification();

    COM_DISPATCH_MEMBERS(DaySpecification)
    static std::span<const com::disp::Entry> dispatchEntries();
    bool queryExtra(REFIID riid, void** ppv)
    {
        return m_validating.answer(riid, ppv) || m_occurrences.answer(riid, ppv) ||
               EditCounted::answer(riid, ppv);
    }

    HRESULT put_FlagWordA(LONG value) override;
    HRESULT put_EditMark(LONG value) override;
    HRESULT put_FlagWordB(LONG value) override;
    HRESULT get_Month(LONG index, VARIANT_BOOL* value) override;
    HRESULT put_Month(LONG index, VARIANT_BOOL value) override;
    HRESULT get_DayOfMonth(LONG index, VARIANT_BOOL* value) override;
    HRESULT put_DayOfMonth(LONG index, VARIANT_BOOL value) override;
    HRESULT get_Weekday(LONG index, VARIANT_BOOL* value) override;
    HRESULT put_Weekday(LONG index, VARIANT_BOOL value) override;
    HRESULT get_Kind(LONG* value) override;
    HRESULT put_Kind(LONG value) override;
    HRESULT get_Offset(LONG* value) override;
    HRESULT put_Offset(LONG value) override;
    HRESULT get_Occurrence(LONG* value) override;
    HRESULT put_Occurrence(LONG value) override;
    HRESULT get_Base(IDaySpecification** value) override;
    HRESULT putref_Base(IDaySpecification* value) override;
    HRESULT get_Description(BSTR* value) override;
    HRESULT CopyFrom(IDaySpecification* source) override;
    HRESULT get_FlagWordA(LONG* value) override;
    HRESULT get_EditMark(LONG* value) override;
    HRESULT get_FlagWordB(LONG* value) override;
    HRESULT Clone(IDaySpecification** copy) override;
    // ISelfValidating (through its facet).
    HRESULT Validate(ErrorItems* errors, LONG* result);
    // IDayOccurrences (through its facet).
    HRESULT NextOccurrence(DATE after, VARIANT* result);
    HRESULT NextOccurrences(DATE after, LONG count, VARIANT* result);
    HRESULT OccurrencesBetween(DATE from, DATE to, LONG maxCount, VARIANT* result);
    HRESULT get_Holidays(IHolidayCalendar** value);
    HRESULT putref_Holidays(IHolidayCalendar* value);
    void setHolidays(com::Ptr<IHolidayCalendar> calendar)
    {
        edited();
        m_holidays = std::move(calendar);
    }

    // A deep copy of the chain that starts at source, source included. A chain that loops
    // back on itself is copied up to the loop: the last copy has no base, and `cut` is set.
    static com::Ptr<DaySpecification> copyChain(IDaySpecification* source, bool& cut);
    // Builds objects for nodes[first..] of a chain; the last one gets no base.
    static com::Ptr<DaySpecification> build(const DayChain& chain, std::size_t first);

private:
    HRESULT getFlag(std::uint32_t DayFields::*word, int count, LONG index, VARIANT_BOOL* value);
    HRESULT putFlag(std::uint32_t DayFields::*word, int count, LONG index, VARIANT_BOOL value);
    HRESULT getLong(LONG DayFields::*field, LONG* value);
    HRESULT putLong(LONG DayFields::*field, LONG value);

    DayFields m_fields;
    com::Ptr<IDaySpecification> m_base;
    com::Ptr<IHolidayCalendar> m_holidays; // shared with copies
    ValidatingFacet<DaySpecification> m_validating{*this};
    DayOccurrencesFacet<DaySpecification> m_occurrences{*this};
};

} // namespace zelvane
