// SPDX-License-Identifier: MIT
// Where the helpers below report what went wrong. Test programs send it to the running test
// (their main() installs a handler that records a GoogleTest failure); any other program gets
// the message on standard error and ends with status 1, so that a benchmark whose window never
// came prints no figure for it.
#pragma once

#include <string>

namespace testsupport {

using FailureHandler = void (*)(const std::string& message);

// Installs `handler` (nullptr: the default above) and answers the one it replaces.
FailureHandler setFailureHandler(FailureHandler handler);

// Reports one failure through the installed handler.
void reportFailure(const std::string& message);

} // namespace testsupport
