// SPDX-License-Identifier: MIT
// A host written as COM code usually is: IID_ constants, IID_PPV_ARGS, SUCCEEDED/FAILED and task
// memory, against the installed headers; then the same through the C headers.
#include <com/com.h>
#include <faultlens/faultlens.h>
#include <zelvane_ui/zelvane_ui.h>

#include <cstdio>

// Runs the C++ half of the check first, then hands over to the C host. The C++ half creates the
// viewer by its class constant and the editor by a looked-up ProgID, and turns another class
// constant back into a ProgID. Each failed step prints its name and HRESULT and ends the process
// with status 1.
extern "C" int run_c_host(void);

static int fail(const char* what, HRESULT hr)
{
    std::fprintf(stderr, "consumer: %s failed (0x%08X)\n", what, static_cast<unsigned>(hr));
    return 1;
}

int main()
{
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr))
        return fail("CoInitializeEx", hr);

    _Viewer* viewer = nullptr;
    hr = CoCreateInstance(CLSID_Viewer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&viewer));
    if (FAILED(hr))
        return fail("CoCreateInstance(CLSID_Viewer)", hr);
    IDispatch* dispatch = nullptr;
    if (FAILED(hr = viewer->QueryInterface(IID_PPV_ARGS(&dispatch))))
        return fail("QueryInterface(IDispatch)", hr);
    IUnknown* unknown = nullptr;
    // The same query with the IID and the cast written out, where the one above lets IID_PPV_ARGS
    // derive both from the pointer type.
    if (FAILED(hr = viewer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown))))
        return fail("QueryInterface(IID_IUnknown)", hr);
    unknown->Release();
    dispatch->Release();
    viewer->Release();

    CLSID clsid{};
    // A successful lookup is not enough: the registered ProgID must lead to the same class as the
    // header's constant.
    if (FAILED(hr = CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid)) ||
        clsid != CLSID_CriterionEditor)
        return fail("CLSIDFromProgID(ZelvaneUI.CriterionEditor)", hr);
    _CriterionEditor* editor = nullptr;
    if (FAILED(hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID__CriterionEditor,
                                     reinterpret_cast<void**>(&editor))))
        return fail("CoCreateInstance(IID__CriterionEditor)", hr);
    editor->Release();

    LPOLESTR progId = nullptr;
    if (FAILED(hr = ProgIDFromCLSID(CLSID_DayListCriterion, &progId)))
        return fail("ProgIDFromCLSID", hr);
    // The callee allocated the string as task memory, so the caller frees it with the matching
    // function.
    CoTaskMemFree(progId);

    // Returns 0 on failure and carries no HRESULT, so E_FAIL fills in; the step that failed is
    // already on stderr.
    if (!run_c_host())
        return fail("the C host", E_FAIL);
    CoUninitialize();
    std::puts("compat consumer: ok");
    return 0;
}
