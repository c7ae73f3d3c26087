// SPDX-License-Identifier: MIT
// The names of the dual interfaces that the installed headers declare, for QueryInterface by
// name; hosts add their own servers' interfaces with register_interface().
#include "interfaces_p.h"

#include <faultlens/faultlens.h>
#include <zelvane/zelvane.h>
#include <zelvane_ui/zelvane_ui.h>

#include <type_traits>

namespace pyz {

namespace {

template <class I> NamedInterface named(const char* name)
{
    static_assert(std::is_base_of_v<IDispatch, I>, "only dual interfaces are wrapped");
    return {name, I::iid};
}

} // namespace

std::vector<NamedInterface>& knownInterfaces()
{
    static std::vector<NamedInterface> list = {
        named<IDispatch>("IDispatch"),
        named<ErrorItem>("ErrorItem"),
        named<_ErrorItem>("_ErrorItem"),
        named<ErrorItems>("ErrorItems"),
        named<ICriterionBase>("ICriterionBase"),
        named<ICriterion>("ICriterion"),
        named<IDateTimeCriterion>("IDateTimeCriterion"),
        named<IDayIntervalCriterion>("IDayIntervalCriterion"),
        named<IDaySpecifications>("IDaySpecifications"),
        named<IDayListCriterion>("IDayListCriterion"),
        named<IDaySpecification>("IDaySpecification"),
        named<ITimeSpecification>("ITimeSpecification"),
        named<ITimeInterval>("ITimeInterval"),
        named<ITimeList>("ITimeList"),
        named<ISelfValidating>("ISelfValidating"),
        named<IHolidayCalendar>("IHolidayCalendar"),
        named<IHolidayList>("IHolidayList"),
        named<IOccurrences>("IOccurrences"),
        named<IDayOccurrences>("IDayOccurrences"),
        named<IZonedOccurrences>("IZonedOccurrences"),
        named<ICalendarExchange>("ICalendarExchange"),
        named<_Viewer>("_Viewer"),
        named<Viewer___v0>("Viewer___v0"),
        named<_CriterionEditor>("_CriterionEditor"),
        named<ICriterionEditorOptions>("ICriterionEditorOptions"),
    };
    return list;
}

} // namespace pyz
