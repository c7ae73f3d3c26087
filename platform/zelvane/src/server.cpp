// SPDX-License-Identifier: MIT
// The exports of the scheduling engine.
#include "dayintervalcriterion.h"
#include "daylistcriterion.h"
#include "dayrule.h"
#include "holidaycalendar.h"
#include "timeinterval.h"
#include "timelist.h"

#include <com/server.h>

namespace {

using namespace zelvane;

// Builds one row of the class table. T enters only through the address of its factory, so rows for
// different classes have the same type. "Apartment" makes COM run the objects in a single-threaded
// apartment.
template <class T>
constexpr com::server::ClassEntry entry(const CLSID& clsid, const char16_t* progId)
{
    return {.clsid = clsid,
            .progId = progId,
            .create = &com::server::factory<T>,
            .threadingModel = "Apartment",
            .typeLib = LIBID_Zelvane,
            .typeLibMajor = kTypeLibMajor,
            .typeLibMinor = kTypeLibMinor};
}

// The C++ class, CLSID and ProgID of a row are matched by hand; the compiler accepts a mixed-up
// row.
const com::server::ClassEntry kClasses[] = {
    entry<DayIntervalCriterion>(CLSID_DayIntervalCriterion, u"Zelvane.DayIntervalCriterion"),
    entry<DayListCriterion>(CLSID_DayListCriterion, u"Zelvane.DayListCriterion"),
    entry<TimeIntervalSpecification>(CLSID_TimeIntervalSpecification,
                                     u"Zelvane.TimeIntervalSpecification"),
    entry<TimeListSpecification>(CLSID_TimeListSpecification, u"Zelvane.TimeListSpecification"),
    entry<DaySpecification>(CLSID_DaySpecification, u"Zelvane.DaySpecification"),
    entry<HolidayCalendar>(CLSID_HolidayCalendar, u"Zelvane.HolidayCalendar"),
};

} // namespace

// Stays outside the unnamed namespace, which would give its definitions internal linkage.
COM_SERVER_EXPORTS(kClasses)
