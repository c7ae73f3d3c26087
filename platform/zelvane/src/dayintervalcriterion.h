// SPDX-License-Identifier: MIT
// Every N days (class "Zelvane.DayIntervalCriterion").
#pragma once

#include "criterionobject.h"

namespace zelvane {

// Adds a single number to the state that CriterionObject keeps for a criterion.
class DayIntervalCriterion final
    : public CriterionObject<DayIntervalCriterion, IDayIntervalCriterion>
{
public:
    COM_DISPATCH_MEMBERS(DayIntervalCriterion)
    static std::span<const com::disp::Entry> dispatchEntries();

    HRESULT Clone(ICriterionBase** copy) override;
    HRESULT get_DayInterval(LONG* value) override;
    HRESULT put_DayInterval(LONG value) override;
    HRESULT get_Description(BSTR* value) override;
    HRESULT Validate(ErrorItems* errors, LONG* result);
    // Writes the interval into the schedule and leaves hold untouched.
    void addDays(occ::Schedule& schedule, HolidayHold& hold) const;

private:
    std::u16string description() const;

    // Any LONG can end up here; values below 1 are reported by Validate.
    LONG m_dayInterval = 1;
};

} // namespace zelvane
