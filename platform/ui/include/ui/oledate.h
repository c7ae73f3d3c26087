// SPDX-License-Identifier: MIT
// DATE (days since 1899-12-30, the fraction the time of day) <-> QDateTime. A negative DATE
// counts days backwards and keeps a positive time: -1.25 is 1899-12-29 06:00. DATE has no time
// zone; the QDateTime values are UTC so that no local-time gap changes a wall-clock time.
#pragma once

#include <ui/ui_export.h>

#include <com/types.h>

#include <QDateTime>

namespace ui {

// Rounded to the millisecond; invalid for NaN or infinity.
UI_EXPORT QDateTime dateTimeFromOle(DATE date);
// Takes the date and time fields as they are, whatever their time zone; NaN for an invalid value.
UI_EXPORT DATE oleFromDateTime(const QDateTime& dateTime);

} // namespace ui
