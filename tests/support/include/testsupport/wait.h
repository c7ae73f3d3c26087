// SPDX-License-Identifier: MIT
// Waiting in tests: a bounded loop on a condition, never a fixed sleep.
#pragma once

#include <functional>

namespace testsupport {

// Processes events until `condition` holds or `ms` have passed; answers the condition.
bool waitFor(const std::function<bool()>& condition, int ms = 5000);

} // namespace testsupport
