/* SPDX-License-Identifier: MIT */
/* The test server's interface as a C compiler sees it: the vtable is a struct of function
   pointers in slot order, each taking the interface pointer first. */
#ifndef COMTEST_COUNTER_C_H
#define COMTEST_COUNTER_C_H

#include <com/com_c.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ICounter ICounter;
typedef struct ICounterVtbl
{
    HRESULT (*QueryInterface)(ICounter* self, const IID* riid, void** ppv);
    ULONG (*AddRef)(ICounter* self);
    ULONG (*Release)(ICounter* self);
    HRESULT (*GetTypeInfoCount)(ICounter* self, UINT* count);
    HRESULT (*GetTypeInfo)(ICounter* self, UINT index, LCID lcid, void** info);
    HRESULT(*GetIDsOfNames)
    (ICounter* self, const IID* riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids);
    HRESULT(*Invoke)
    (ICounter* self, DISPID id, const IID* riid, LCID lcid, WORD flags, DISPPARAMS* params,
     VARIANT* result, void* excepInfo, UINT* argErr);
    HRESULT (*get_Value)(ICounter* self, LONG* value);
    HRESULT (*put_Value)(ICounter* self, LONG value);
    HRESULT (*get_Name)(ICounter* self, BSTR* name);
    HRESULT (*put_Name)(ICounter* self, BSTR name);
    HRESULT (*Add)(ICounter* self, LONG amount, LONG* total);
    HRESULT (*Fail)(ICounter* self, BSTR description);
} ICounterVtbl;

struct ICounter
{
    const ICounterVtbl* lpVtbl;
};

/* Runs the C host against the class registered as progId; 0 on success, else the number of the
   check that failed, with a message in `message`. */
int comtest_run_c_host(const OLECHAR* progId, char* message, unsigned messageSize);

#ifdef __cplusplus
}
#endif

#endif
