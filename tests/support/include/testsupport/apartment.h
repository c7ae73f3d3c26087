// SPDX-License-Identifier: MIT
// Apartments for tests: main() enters the test thread into a single-threaded apartment for the
// whole run (ComEnvironment); a std::thread a test starts uses ApartmentScope.
#pragma once

#include <com/api.h>

#include <gtest/gtest.h>

namespace testsupport {

class ComEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// CoInitializeEx for the lifetime of the object, on the thread that makes it.
class ApartmentScope
{
public:
    explicit ApartmentScope(DWORD mode = COINIT_APARTMENTTHREADED)
        : m_hr(CoInitializeEx(nullptr, mode))
    {
    }
    ~ApartmentScope()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;
    HRESULT result() const { return m_hr; }

private:
    HRESULT m_hr;
};

} // namespace testsupport
