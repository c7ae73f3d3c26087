// SPDX-License-Identifier: MIT
#include "testsupport/failure.h"

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

void printAndExit(const std::string& message)
{
    std::fprintf(stderr, "failure: %s\n", message.c_str());
    std::fflush(nullptr);
    std::_Exit(1);
}

FailureHandler g_handler = &printAndExit;

} // namespace

FailureHandler setFailureHandler(FailureHandler handler)
{
    FailureHandler previous = g_handler;
    g_handler = handler ? handler : &printAndExit;
    return previous;
}

void reportFailure(const std::string& message)
{
    g_handler(message);
}

} // namespace testsupport
