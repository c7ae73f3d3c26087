// SPDX-License-Identifier: MIT
#include "testsupport/tempregistry.h"

#include <gtest/gtest.h>

namespace testsupport {

TempRegistry::TempRegistry(std::initializer_list<std::string> servers)
{
    if (!ok()) {
        ADD_FAILURE() << "cannot create a temporary registry directory";
        return;
    }
    for (const std::string& s : servers)
        add(s);
}

bool TempRegistry::add(const std::string& server)
{
    std::string error;
    if (ScratchRegistry::add(server, &error))
        return true;
    ADD_FAILURE() << error;
    return false;
}

bool TempRegistry::remove(const std::string& server)
{
    std::string error;
    if (ScratchRegistry::remove(server, &error))
        return true;
    ADD_FAILURE() << error;
    return false;
}

} // namespace testsupport
