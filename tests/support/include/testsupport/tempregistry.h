// SPDX-License-Identifier: MIT
// A fresh registry for one test (see ScratchRegistry), with servers of the build tree
// registered into it; a registration that fails fails the running test with comreg's message.
//
//     testsupport::TempRegistry registry{"faultkit", "faultlens"};
//     com::Ptr<_Viewer> viewer;
//     ASSERT_HRESULT_SUCCEEDED(com::createInstance(CLSID_Viewer, viewer));
#pragma once

#include "testsupport/scratchregistry.h"

#include <initializer_list>
#include <string>

namespace testsupport {

class TempRegistry : public ScratchRegistry
{
public:
    explicit TempRegistry(std::initializer_list<std::string> servers = {});

    // Registers (or unregisters) one more server; false, with a test failure, when comreg fails.
    bool add(const std::string& server);
    bool remove(const std::string& server);
};

} // namespace testsupport
