// SPDX-License-Identifier: MIT
// Date-time values of the dialogs: OLE Automation dates split into their date and time of day,
// the time format of the time list, and the value a picker holds.
#pragma once

#include <com/interfaces.h>
#include <com/types.h>

#include <QString>

#include <optional>

class QDateTimeEdit;

namespace zelvane_ui {

// The date of a value, at midnight.
DATE datePart(DATE value);
// The time of day of a value, as a value of day 0 (1899-12-30).
DATE timeOfDay(DATE value);
// One value from the date of `date` and the time of day of `time`.
DATE combineDateTime(DATE date, DATE time);
// Hour and minute of a value, seconds dropped, no date.
DATE TruncateToMinute(DATE value);
DATE makeTime(int hour, int minute, int second = 0);
DATE makeDate(int year, int month, int day);

// "hh:mm AM/PM": 13:05 is "01:05 PM", midnight "12:00 AM".
QString FormatTime(DATE value);
// The time an entry formatted by FormatTime shows, as a value of day 0.
std::optional<DATE> parseFormattedTime(const QString& text);

// A variant read as a date (VT_DATE, or anything that converts to one); nullopt for Null,
// Empty and values that are not dates.
std::optional<DATE> variantDate(const VARIANT& value);

} // namespace zelvane_ui
