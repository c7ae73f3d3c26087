// SPDX-License-Identifier: MIT
// A host built outside the project: creates the viewer and the editor by ProgID.
#include <com/com.h>
#include <faultlens/faultlens.h>
#include <zelvane_ui/zelvane_ui.h>

#include <cstdio>

// Creates the viewer and the editor through smart pointers, then provokes a refusal from the
// editor to see that both its error code and its error text reach the host. Each step depends on
// the one before, and the first failure ends main with status 1.
static int fail(const char* what, HRESULT hr)
{
    std::fprintf(stderr, "consumer: %s failed (0x%08X)\n", what, static_cast<unsigned>(hr));
    return 1;
}

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(u"Faultlens.Viewer", &clsid);
    if (FAILED(hr))
        return fail("CLSIDFromProgID(Faultlens.Viewer)", hr);
    com::Ptr<_Viewer> viewer;
    if (FAILED(hr = com::createInstance(clsid, viewer)))
        return fail("creating the viewer", hr);
    // Starts at a value other than the expected 0, so a getter that writes nothing fails the
    // check.
    SHORT button = -1;
    if (FAILED(hr = viewer->get_selectedButton(&button)) || button != 0)
        return fail("selectedButton", hr);

    if (FAILED(hr = CLSIDFromProgID(u"ZelvaneUI.CriterionEditor", &clsid)))
        return fail("CLSIDFromProgID(ZelvaneUI.CriterionEditor)", hr);
    com::Ptr<_CriterionEditor> editor;
    if (FAILED(hr = com::createInstance(clsid, editor)))
        return fail("creating the editor", hr);
    ICriterion* none = nullptr;
    LONG result = 0;
    hr = editor->EditCriterion(&none, &result);
    // Only this exact code passes; a success would be as wrong here as a different error.
    if (hr != zelvane_ui::kErrInvalidCriterionType)
        return fail("refusing an empty criterion", hr);
    com::Ptr<IErrorInfo> info;
    // Fetched straight after the refusal, because the thread has a single error slot and reading
    // it empties it.
    GetErrorInfo(0, info.put());
    com::Bstr text;
    if (!info || FAILED(info->GetDescription(text.put())) ||
        text.view() != u"Invalid criterion type specified")
        return fail("the refusal's description", hr);
    std::printf("consumer: viewer and editor created, refusal reported\n");
    // Released by hand, since the destructors would run only at return, after CoUninitialize.
    viewer = nullptr;
    editor = nullptr;
    CoUninitialize();
    return 0;
}
