// SPDX-License-Identifier: MIT
// The iCalendar figures of bench_occurrences: export_ms and import_ms.
#pragma once

// Prints `ratio import_vs_libical_parse`, `figure export_ms` and `figure import_ms`.
void printICalendarFigures();
