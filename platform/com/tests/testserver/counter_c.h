/* The test server's interface and the few runtime entry points a C host needs, as a C compiler
   sees them: the vtable is a struct of function pointers in slot order, each taking the
   interface pointer first. */
#ifndef COMTEST_COUNTER_C_H
#define COMTEST_COUNTER_C_H

#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint16_t WORD;
typedef uint16_t VARTYPE;
typedef uint32_t LCID;
typedef int32_t DISPID;
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;

typedef struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;

typedef struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        int64_t llVal;
        LONG lVal;
        double dblVal;
        BSTR bstrVal;
        void* byref;
        struct
        {
            void* pvRecord;
            void* pRecInfo;
        } rec;
    } u;
} VARIANT;

typedef struct DISPPARAMS
{
    VARIANT* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
} DISPPARAMS;

typedef struct ICounter ICounter;
typedef struct ICounterVtbl
{
    HRESULT (*QueryInterface)(ICounter* self, const IID* riid, void** ppv);
    ULONG (*AddRef)(ICounter* self);
    ULONG (*Release)(ICounter* self);
    HRESULT (*GetTypeInfoCount)(ICounter* self, UINT* count);
    HRESULT (*GetTypeInfo)(ICounter* self, UINT index, LCID lcid, void** info);
    HRESULT (*GetIDsOfNames)
    (ICounter* self, const IID* riid, OLECHAR** names, UINT count, LCID lcid, DISPID* ids);
    HRESULT (*Invoke)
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

HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize(void);
HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
HRESULT CoCreateInstance(const CLSID* clsid, void* outer, DWORD clsContext, const IID* riid,
                         void** ppv);
void CoFreeUnusedLibraries(void);
BSTR SysAllocString(const OLECHAR* text);
void SysFreeString(BSTR s);
UINT SysStringLen(BSTR s);
void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);

/* Runs the C host against the class registered as progId; 0 on success, else the number of the
   check that failed, with a message in `message`. */
int comtest_run_c_host(const OLECHAR* progId, char* message, unsigned messageSize);

#ifdef __cplusplus
}
#endif

#endif
