// SPDX-License-Identifier: MIT
#include "testsupport/apartment.h"

namespace testsupport {

void ComEnvironment::SetUp()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(SUCCEEDED(hr)) << "CoInitializeEx failed: " << std::hex << hr;
}

void ComEnvironment::TearDown()
{
    CoUninitialize();
}

} // namespace testsupport
