// SPDX-License-Identifier: MIT
// Date values of the engine: OLE Automation dates (days since 1899-12-30, the fraction the
// time of day, always positive, also for negative dates).
#pragma once

#include <com/variant.h>

#include <string>

namespace zelvane::dates {

// Today at 00:00, local time.
DATE today();
// The time of day of a value, in whole seconds 0..86399.
int secondOfDay(DATE value);
struct CivilDate
{
    int year = 1899;
    int month = 12;
    int day = 30;
};
// The calendar date of a value (its whole days, counted towards zero).
CivilDate civilDate(DATE value);
// A variant as a date: anything VariantChangeType turns into VT_DATE, within the range of
// dates. Throws com::Error (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) otherwise.
DATE fromVariant(const VARIANT& value);
com::Variant toVariant(DATE value);

} // namespace zelvane::dates
