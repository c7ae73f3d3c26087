// SPDX-License-Identifier: MIT
#include "daylistcriterion.h"

#include "dayrule.h"

#include <algorithm>

namespace zelvane {

std::span<const com::disp::Entry> DayListCriterion::dispatchEntries()
{
    using B = com::disp::Builder<DayListCriterion>;
    using I = IDayListCriterion;
    static constexpr com::disp::Entry own[] = {
        B::get<&I::get_DaySpecifications>(u"DaySpecifications", DISPID_DaySpecifications),
    };
    static constexpr auto entries = dispatchEntriesWith(own);
    return entries;
}

HRESULT DayListCriterion::Clone(ICriterionBase** copy)
{
    return call([&]() -> HRESULT {
        *com::out(copy) = nullptr;
        com::Ptr<DayListCriterion> clone = create();
        clone->m_core = copyCore();
        bool anyCut = false;
        // Each entry is rebuilt as a new DaySpecification with its own base days, whatever
        // implementation the original has. copyChain takes over fields and bases but no calendar,
        // so the calendar of the entry is set separately.
        for (const auto& day : m_specifications->items()) {
            bool cut = false;
            auto copy = DaySpecification::copyChain(day.get(), cut);
            copy->setHolidays(ownHolidays(day.get()));
            clone->m_specifications->append(std::move(copy));
            anyCut = anyCut || cut;
        }
        *copy = static_cast<IDayListCriterion*>(clone.detach());
        // S_FALSE still is a success: the copy is complete except that at least one looping chain
        // was cut open.
        return anyCut ? S_FALSE : S_OK;
    });
}

HRESULT DayListCriterion::get_DaySpecifications(IDaySpecifications** value)
{
    return call([&] { com::giveOut<IDaySpecifications>(m_specifications.get(), com::out(value)); });
}

void DayListCriterion::addDays(occ::Schedule& schedule, HolidayHold& hold) const
{
    schedule.days = occ::Schedule::Days::List;
    hold.note(static_cast<IDaySpecifications*>(m_specifications.get()));
    for (const auto& day : m_specifications->items()) {
        com::Ptr<IHolidayCalendar> own = ownHolidays(day.get());
        const occ::HolidayOracle* holidays = own ? hold.add(own.get()) : schedule.holidays;
        const DayChain chain = walkChain(day.get(), Follow::UsedBases);
        for (const ChainNode& node : chain.nodes)
            hold.note(node.object.get());
        schedule.specifications.push_back(dayRules(chain, holidays));
    }
}

std::u16string DayListCriterion::description() const
{
    std::vector<std::u16string> days;
    for (const auto& day : m_specifications->items())
        days.push_back(describeChain(walkChain(day.get(), Follow::UsedBases)));
    return describe(days.empty() ? describeNoDays() : joinCriterionParts(days, true), true);
}

HRESULT DayListCriterion::get_Description(BSTR* value)
{
    return call([&] {
        *com::out(value) = nullptr;
        *value = com::Bstr(description()).detach();
    });
}

HRESULT DayListCriterion::Validate(ErrorItems* errors, LONG* result)
{
    return call([&] {
        *com::out(result) = 0;
        if (!errors)
            throw com::Error(E_POINTER, u"There is no collection to add the findings to.");
        Findings found;
        LazyText appliesTo([this] { return description(); });
        const auto& specs = m_specifications->items();
        if (specs.empty())
            found.error(findings::NoDaySpecifications,
                        text::translate("Findings",
                                        "No days are specified, so the criterion never triggers."),
                        appliesTo.get(), u"DaySpecifications");
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const DayChain chain = walkChain(specs[i].get(), Follow::UsedBases);
            const std::size_t before = found.size();
            validateDayChain(chain, i + 1, found);
            // Its fields are each valid, but it may still select no day at all.
            if (std::none_of(found.list().begin() + static_cast<std::ptrdiff_t>(before),
                             found.list().end(),
                             [](const Finding& f) { return f.severity == faultkit::kError; })) {
                const auto prepared = prepareDays(specs[i].get(), m_core.holidays.get());
                if (prepared->finder->usable() && !nextDayOf(*prepared, occ::kFirstDay) &&
                    !prepared->reachedLimit)
                    found.warning(findings::NeverFires,
                                  ownedFinding(i + 1, occurrenceTexts::neverFires(false)),
                                  text::capitalized(describeChain(chain)), u"Kind");
            }
        }
        validateCore(appliesTo, found);
        *result = found.deliver(errors);
    });
}

} // namespace zelvane
