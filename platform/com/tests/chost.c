/* SPDX-License-Identifier: MIT */
/* A host written in C: creates the counter by ProgID and calls it through lpVtbl only. */
#include "testserver/counter_c.h"

#include <stdio.h>
#include <string.h>

/* Drives one COM object from plain C, first through its own methods and then late bound through
   Invoke. The steps build on each other, since each expected value depends on the calls before it.
   The first failure records a message and a step number and jumps to the shared cleanup. The
   function returns 0 on success, 1 to 9 for a failed step and 10 if the object outlives its last
   Release. */
static const IID kIID_ICounter = {
    0x628F4032, 0x0AA1, 0x4C69, {0x86, 0x8F, 0x0B, 0xD5, 0x2C, 0x95, 0xFE, 0xCD}};

/* Needs message, messageSize, result and the label done in the calling function. The do/while
   makes it a single statement, so it can follow an if without braces. */
#define FAIL(n, ...)                                                                               \
    do {                                                                                           \
        snprintf(message, messageSize, __VA_ARGS__);                                               \
        result = (n);                                                                              \
        goto done;                                                                                 \
    } while (0)

/* message must have room for at least one character, because it is emptied before anything else is
   tried. */
int comtest_run_c_host(const OLECHAR* progId, char* message, unsigned messageSize)
{
    int result = 0;
    int initialized = 0;
    ICounter* counter = NULL;
    BSTR name = NULL;
    BSTR got = NULL;
    CLSID clsid;
    LONG value = 0, total = 0;
    HRESULT hr;
    VARIANT arg, out;
    DISPPARAMS params;

    message[0] = 0;
    /* Must come before the first FAIL, because the cleanup clears out on every path. */
    VariantInit(&out);
    hr = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (hr < 0)
        FAIL(1, "CoInitializeEx: 0x%08X", (unsigned)hr);
    /* Set after success alone: a failed CoInitializeEx must not be balanced, while S_FALSE must
       be. */
    initialized = 1;
    hr = CLSIDFromProgID(progId, &clsid);
    if (hr < 0)
        FAIL(2, "CLSIDFromProgID: 0x%08X", (unsigned)hr);
    hr = CoCreateInstance(&clsid, NULL, CLSCTX_INPROC_SERVER, &kIID_ICounter, (void**)&counter);
    if (hr < 0 || !counter)
        FAIL(3, "CoCreateInstance: 0x%08X", (unsigned)hr);

    if (counter->lpVtbl->put_Value(counter, 40) < 0)
        FAIL(4, "put_Value failed");
    if (counter->lpVtbl->Add(counter, 2, &total) < 0 || total != 42)
        FAIL(5, "Add gave %d", (int)total);
    if (counter->lpVtbl->get_Value(counter, &value) < 0 || value != 42)
        FAIL(6, "get_Value gave %d", (int)value);

    name = SysAllocString(u"c host");
    if (counter->lpVtbl->put_Name(counter, name) < 0)
        FAIL(7, "put_Name failed");
    /* The length is tested before memcmp, so the comparison does not read past a shorter string. */
    if (counter->lpVtbl->get_Name(counter, &got) < 0 || !got || SysStringLen(got) != 6 ||
        memcmp(got, u"c host", 6 * sizeof(OLECHAR)) != 0)
        FAIL(8, "get_Name gave the wrong text");

    /* Late bound: Add(8) through Invoke, slot 6. */
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = 8;
    params.rgvarg = &arg;
    params.rgdispidNamedArgs = NULL;
    params.cArgs = 1;
    params.cNamedArgs = 0;
    /* The counter holds 42 by now, so adding 8 must give 50. */
    hr = counter->lpVtbl->Invoke(counter, 3, &GUID_NULL, 0x409, DISPATCH_METHOD, &params, &out,
                                 NULL, NULL);
    if (hr < 0 || out.vt != VT_I4 || out.lVal != 50)
        FAIL(9, "Invoke(Add) gave 0x%08X, vt %u, %d", (unsigned)hr, out.vt, (int)out.lVal);

done:
    VariantClear(&out);
    SysFreeString(name);
    SysFreeString(got);
    /* Release comes before the test of result, so it also runs after a failed step, whose message
       is then kept. */
    if (counter && counter->lpVtbl->Release(counter) != 0 && result == 0) {
        snprintf(message, messageSize, "the counter is still referenced after the last Release");
        result = 10;
    }
    /* Runs after the last Release and before the apartment is left, so that a server no longer in
       use can be unloaded. */
    CoFreeUnusedLibraries();
    if (initialized)
        CoUninitialize();
    return result;
}
