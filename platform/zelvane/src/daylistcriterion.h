// SPDX-License-Identifier: MIT
// On the days of a list of day specifications (class "Zelvane.DayListCriterion").
#pragma once

#include "criterionobject.h"
#include "dayrules.h"

namespace zelvane {

// Adds the list of day specifications to the state that CriterionObject keeps for a criterion.
class DayListCriterion final : public CriterionObject<DayListCriterion, IDayListCriterion>
{
public:
    COM_DISPATCH_MEMBERS(DayListCriterion)
    static std::span<const com::disp::Entry> dispatchEntries();

    HRESULT Clone(ICriterionBase** copy) override;
    HRESULT get_DaySpecifications(IDaySpecifications** value) override;
    HRESULT get_Description(BSTR* value) override;
    HRESULT Validate(ErrorItems* errors, LONG* result);
    // Appends one rule per list entry to the schedule, in list order.
    void addDays(occ::Schedule& schedule, HolidayHold& hold) const;

private:
    std::u16string description() const;

    // Created together with the criterion; Clone relies on this and appends to the list that the
    // new object already has.
    com::Ptr<DaySpecifications> m_specifications = DaySpecifications::create();
};

} // namespace zelvane
