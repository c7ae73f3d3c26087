// SPDX-License-Identifier: MIT
// Zones of the system's tz database, read through QTimeZone, as the tables the zone layer of
// the occurrences uses.
#pragma once

#include "occurrences/zoned.h"

#include <memory>
#include <string>
#include <string_view>

namespace zelvane {

// The table of a zone named as in the tz database ("Europe/Berlin", "UTC"), shared by every
// user in the process; nullptr when the name is not one of the database.
std::shared_ptr<const occ::ZoneTable> zoneTable(std::u16string_view name);
// Why a name is not a zone of the database, in a sentence that names it and says what to
// write instead; empty when it is one.
std::u16string zoneNameProblem(std::u16string_view name);
// The place a zone is named after, for descriptions: "New York" for America/New_York; the name
// itself for zones that name no place (UTC, Etc/GMT-2).
std::u16string zonePlace(std::u16string_view name);
bool zoneNamesPlace(std::u16string_view name);

// Seconds from 1899-12-30 00:00 and the Unix epoch.
inline constexpr occ::Seconds kUnixEpochSeconds = occ::Seconds(25569) * occ::kSecondsPerDay;

} // namespace zelvane
