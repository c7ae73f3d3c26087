/* SPDX-License-Identifier: MIT */
/* A host written in C against the installed C headers: every call goes through lpVtbl. */
#include <faultlens/faultlens_c.h>
#include <zelvane_ui/zelvane_ui_c.h>

#include <stdio.h>

/* Creates the viewer, the editor and a day interval criterion in turn, and proves each by writing
   a property and reading it back or by reading one. The first failed step names itself on stderr
   and jumps to the shared cleanup. The result is 1 only when the last step has passed, otherwise
   0, so callers test it as a truth value and not as an HRESULT. */
int run_c_host(void);

/* Needs a local label named done in the calling function. The do/while wrapper makes it a single
   statement, so it can stand in an unbraced if. */
#define CHECK(cond, what)                                                                          \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            fprintf(stderr, "c host: %s\n", what);                                                 \
            goto done;                                                                             \
        }                                                                                          \
    } while (0)

int run_c_host(void)
{
    int ok = 0;
    /* Everything the cleanup touches starts as NULL, since a jump may arrive before any of it is
       set. */
    _Viewer* viewer = NULL;
    _CriterionEditor* editor = NULL;
    IDayIntervalCriterion* criterion = NULL;
    ISelfValidating* validating = NULL;
    BSTR caption = NULL, got = NULL, description = NULL;
    SHORT button = -1;
    LONG base = 0, interval = 0;
    CLSID clsid;

    CHECK(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)), "CoInitializeEx");
    CHECK(SUCCEEDED(CLSIDFromProgID(u"Faultlens.Viewer", &clsid)), "CLSIDFromProgID");
    CHECK(SUCCEEDED(
              CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &IID__Viewer, (void**)&viewer)),
          "creating Faultlens.Viewer");
    CHECK(SUCCEEDED(viewer->lpVtbl->get_selectedButton(viewer, &button)) &&
              button == FAULTLENS_kNoButton,
          "selectedButton");
    caption = SysAllocString(u"From C");
    CHECK(SUCCEEDED(viewer->lpVtbl->put_WindowCaption(viewer, caption)), "put_WindowCaption");
    /* "From C" has 6 characters; the length is compared, not the text. */
    CHECK(SUCCEEDED(viewer->lpVtbl->get_WindowCaption(viewer, &got)) && SysStringLen(got) == 6,
          "get_WindowCaption");

    CHECK(SUCCEEDED(CoCreateInstance(&CLSID_CriterionEditor, NULL, CLSCTX_INPROC_SERVER,
                                     &IID__CriterionEditor, (void**)&editor)),
          "creating ZelvaneUI.CriterionEditor");
    /* The && order puts the write before the read; base starts at 0, so 7000 can only come from
       the getter. */
    CHECK(SUCCEEDED(editor->lpVtbl->put_HelpContextBase(editor, 7000)) &&
              SUCCEEDED(editor->lpVtbl->get_HelpContextBase(editor, &base)) && base == 7000,
          "HelpContextBase");

    CHECK(SUCCEEDED(CoCreateInstance(&CLSID_DayIntervalCriterion, NULL, CLSCTX_INPROC_SERVER,
                                     &IID_IDayIntervalCriterion, (void**)&criterion)),
          "creating Zelvane.DayIntervalCriterion");
    CHECK(SUCCEEDED(criterion->lpVtbl->put_DayInterval(criterion, 3)) &&
              SUCCEEDED(criterion->lpVtbl->get_DayInterval(criterion, &interval)) && interval == 3,
          "DayInterval");
    CHECK(SUCCEEDED(criterion->lpVtbl->get_Description(criterion, &description)) &&
              SysStringLen(description) > 0,
          "Description");
    /* A successful query adds a reference of its own, released separately from criterion. */
    CHECK(SUCCEEDED(criterion->lpVtbl->QueryInterface(criterion, &IID_ISelfValidating,
                                                      (void**)&validating)),
          "QueryInterface(ISelfValidating)");
    ok = 1;

done:
    /* Reached on success and failure alike; a pointer still NULL marks a step that never ran. */
    if (validating)
        validating->lpVtbl->Release(validating);
    if (criterion)
        criterion->lpVtbl->Release(criterion);
    if (editor)
        editor->lpVtbl->Release(editor);
    if (viewer)
        viewer->lpVtbl->Release(viewer);
    SysFreeString(caption);
    SysFreeString(got);
    SysFreeString(description);
    return ok;
}
