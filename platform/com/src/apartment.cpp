// SPDX-License-Identifier: MIT
// Apartments: one per thread that calls CoInitializeEx, counted.
#include "apartment_p.h"

#include <com/api.h>

#include <atomic>

namespace {

// Threads that are in the multithreaded apartment.
std::atomic<int> g_multithreaded{0};

struct Apartment
{
    int count = 0;
    DWORD mode = COINIT_APARTMENTTHREADED;

    // A thread that ends without CoUninitialize leaves its apartment all the same.
    ~Apartment()
    {
        if (count > 0 && mode == COINIT_MULTITHREADED)
            g_multithreaded.fetch_sub(1);
    }
};

thread_local Apartment t_apartment;

DWORD modeOf(DWORD coInit)
{
    return (coInit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
}

} // namespace

namespace com::detail {

bool apartmentReady() noexcept
{
    return t_apartment.count > 0 || g_multithreaded.load(std::memory_order_relaxed) > 0;
}

} // namespace com::detail

COM_API HRESULT CoInitializeEx(void* reserved, DWORD coInit)
{
    if (reserved)
        return E_INVALIDARG;
    Apartment& a = t_apartment;
    const DWORD mode = modeOf(coInit);
    if (a.count > 0) {
        if (a.mode != mode)
            return RPC_E_CHANGED_MODE;
        ++a.count;
        return S_FALSE;
    }
    a.mode = mode;
    a.count = 1;
    if (mode == COINIT_MULTITHREADED)
        g_multithreaded.fetch_add(1);
    return S_OK;
}

COM_API HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

COM_API void CoUninitialize()
{
    Apartment& a = t_apartment;
    if (a.count == 0)
        return;
    if (--a.count == 0) {
        if (a.mode == COINIT_MULTITHREADED)
            g_multithreaded.fetch_sub(1);
        // The thread's error object belongs to the apartment that ends.
        SetErrorInfo(0, nullptr);
    }
}
