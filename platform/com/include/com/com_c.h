/* SPDX-License-Identifier: MIT */
/* C view of <com/types.h>, <com/interfaces.h>, <com/api.h>; written by scripts/c-headers.py from the C++ header. */
#ifndef COM_COM_C_H
#define COM_COM_C_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Gives plain C code the same binary view of COM objects that C++ code has: fixed-width types,
   status codes, the tagged VARIANT and SAFEARRAY containers, and interfaces spelled out as tables
   of function pointers. A C caller starts the runtime, gets an object by class id, and calls it as
   obj->lpVtbl->Method(obj, ...), passing the object itself first. Strings, arrays and variants
   travel through these calls as raw pointers, so the Sys, SafeArray and Variant functions must be
   used to create and release them. Field order, slot order and integer widths are a contract with
   compiled components and cannot be changed on one side alone. */
#define SUCCEEDED(hr) ((HRESULT)(hr) >= 0)
/* The sign bit of an HRESULT marks failure, so the test is on the sign and not on zero. E_FAIL,
   0x80004005, becomes -2147467259 as a signed 32-bit value and fails, while S_FALSE, 1, counts as
   success. */
#define FAILED(hr) ((HRESULT)(hr) < 0)
typedef int16_t VARIANT_BOOL;
#define VARIANT_FALSE ((VARIANT_BOOL)0)
/* True is -1, all sixteen bits set, so that a bitwise NOT turns it into VARIANT_FALSE. Storing a C
   truth value of 1 in a VARIANT_BOOL gives something that does not compare equal to VARIANT_TRUE;
   convert explicitly. */
#define VARIANT_TRUE ((VARIANT_BOOL)-1)


/* The names are declared ahead of the bodies because the types refer to each other in circles: a
   connection point hands out its container, and the container hands out connection points. */
typedef struct CONNECTDATA CONNECTDATA;
typedef struct DISPPARAMS DISPPARAMS;
typedef struct EXCEPINFO EXCEPINFO;
typedef struct GUID GUID;
typedef struct IClassFactory IClassFactory;
typedef struct IConnectionPoint IConnectionPoint;
typedef struct IConnectionPointContainer IConnectionPointContainer;
typedef struct ICreateErrorInfo ICreateErrorInfo;
typedef struct IDispatch IDispatch;
typedef struct IEnumConnectionPoints IEnumConnectionPoints;
typedef struct IEnumConnections IEnumConnections;
typedef struct IErrorInfo IErrorInfo;
typedef struct ISupportErrorInfo ISupportErrorInfo;
typedef struct ITypeInfo ITypeInfo;
typedef struct IUnknown IUnknown;
typedef struct SAFEARRAY SAFEARRAY;
typedef struct SAFEARRAYBOUND SAFEARRAYBOUND;
typedef struct SYSTEMTIME SYSTEMTIME;
typedef struct VARIANT VARIANT;

typedef int32_t HRESULT;
typedef int32_t SCODE;
/* LONG and ULONG stay 32 bits wide even on platforms where the C type long has 64, so never
   substitute long for them in a structure or a signature. */
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint32_t LCID;
typedef LONG DISPID;
typedef DISPID MEMBERID;
typedef uint16_t VARTYPE;
/* Characters are 16-bit UTF-16 units. Literals need the u"" prefix, because wchar_t and L"" are 32
   bits wide on many platforms. */
typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
/* This has the same C type as LPOLESTR, so the compiler cannot tell them apart. A BSTR carries its
   length in front of the characters, which a literal or a plain buffer lacks; passing one of those
   to SysStringLen or SysFreeString reads memory that is not a BSTR header. */
typedef OLECHAR* BSTR;
typedef double DATE;
struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
/* Being static, this constant and the IID constants below exist once per including source file.
   Compare identifiers by their contents, not by address. */
static const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define S_OK ((HRESULT)0)
/* A success code that still carries an answer, such as "no" or "fewer than asked for". Where that
   matters, compare with S_OK, since SUCCEEDED accepts both. */
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_ABORT ((HRESULT)0x80004004)
#define E_FAIL ((HRESULT)0x80004005)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)
#define E_ACCESSDENIED ((HRESULT)0x80070005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151)
#define REGDB_E_READREGDB ((HRESULT)0x80040150)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106)
#define RPC_E_WRONG_THREAD ((HRESULT)0x8001010E)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000A)
#define DISP_E_BADINDEX ((HRESULT)0x8002000B)
#define DISP_E_UNKNOWNLCID ((HRESULT)0x8002000C)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000D)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000E)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000F)
#define DISP_E_BADCALLEE ((HRESULT)0x80020010)
#define DISP_E_NOTACOLLECTION ((HRESULT)0x80020011)
#define DISP_E_DIVBYZERO ((HRESULT)0x80020012)
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202)
#define CONNECT_E_OVERRIDDEN ((HRESULT)0x80040203)
#define CLSCTX_INPROC_SERVER ((DWORD)0x1)
#define CLSCTX_INPROC_HANDLER ((DWORD)0x2)
#define CLSCTX_LOCAL_SERVER ((DWORD)0x4)
/* Contexts are bits to be combined: 1 | 2 gives 3 for in-process use, and adding the local server
   bit 4 gives 7 for CLSCTX_ALL. */
#define CLSCTX_INPROC ((DWORD)(CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))
#define CLSCTX_ALL ((DWORD)(CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER))
#define COINIT_MULTITHREADED ((DWORD)0x0)
#define COINIT_APARTMENTTHREADED ((DWORD)0x2)
#define REGCLS_SINGLEUSE ((DWORD)0)
#define REGCLS_MULTIPLEUSE ((DWORD)1)
#define LOCALE_SYSTEM_DEFAULT ((LCID)0x0800)
#define LOCALE_USER_DEFAULT ((LCID)0x0400)
#define LOCALE_INVARIANT ((LCID)0x007F)
#define LCID_EN_US ((LCID)0x0409)
#define LCID_DE_DE ((LCID)0x0407)
#define LCID_FR_FR ((LCID)0x040C)
/* A 32-bit truth value where true is any nonzero number, unlike the 16-bit VARIANT_BOOL; the two
   are not interchangeable in signatures or through pointers. */
typedef int32_t BOOL;
enum {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    /* VT_ARRAY and VT_BYREF are flags added to a base type, and VT_TYPEMASK strips them. An array
       of strings is 0x2000 | 8 = 0x2008, and 0x2008 & 0x0FFF gives back 8, VT_BSTR. A switch on
       the unmasked value misses the combined forms. */
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};
/* The highest valid index is lLbound + cElements - 1: a lower bound of 1 with 3 elements covers 1
   to 3. With no elements the upper bound comes out one below the lower bound, so a loop from lower
   to upper runs zero times. */
struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};
struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    /* Counts outstanding accesses to the data. While it is above zero the array must not be
       destroyed or resized, because someone holds a pointer into pvData. */
    ULONG cLocks;
    void* pvData;
    /* Declared with one entry but really cDims entries long, the rest following the structure in
       memory. sizeof and plain assignment therefore cover one dimension only; use SafeArrayCopy to
       duplicate an array. */
    SAFEARRAYBOUND rgsabound[1];
};
/* The FADF bits for BSTR, IUnknown, IDispatch and VARIANT record that elements own something, so
   destroying or copying the array has to release or duplicate each element and not just the bytes. */
#define FADF_BSTR ((USHORT)0x0100)
#define FADF_UNKNOWN ((USHORT)0x0200)
#define FADF_DISPATCH ((USHORT)0x0400)
#define FADF_VARIANT ((USHORT)0x0800)
#define FADF_HAVEVARTYPE ((USHORT)0x0080)
/* A tagged union: vt says which member is valid, and reading another one reinterprets its bytes.
   Assigning the structure copies pointers without a new string or reference, so two copies would
   both free the same value; VariantCopy makes an independent one. */
struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        VARIANT* pvarVal;
        SAFEARRAY* parray;
        SAFEARRAY** pparray;
        /* With VT_BYREF set, the value lives in storage owned by someone else and the variant
           merely points at it: VT_BYREF | VT_I4 uses plVal, not lVal. Clearing such a variant does
           not release what it points to. */
        void* byref;
        struct
        {
            void* pvRecord;
            void* pRecInfo;
        } rec;
    };
};
typedef VARIANT VARIANTARG;
struct DISPPARAMS
{
    /* Arguments are stored in reverse: for f(a, b), rgvarg[0] is b and rgvarg[1] is a. Named
       arguments come first, and rgdispidNamedArgs[i] gives the id for rgvarg[i], so cArgs includes
       cNamedArgs. */
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};
/* Filled by Invoke when it returns DISP_E_EXCEPTION. The caller then owns the three strings and
   frees them with SysFreeString. Zero the structure before the call so that unset fields read as
   null. */
struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    /* When not null, the callee has put off filling in the details; call this with the same
       structure before reading the strings. */
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};
#define DISPATCH_METHOD ((WORD)0x1)
#define DISPATCH_PROPERTYGET ((WORD)0x2)
#define DISPATCH_PROPERTYPUT ((WORD)0x4)
#define DISPATCH_PROPERTYPUTREF ((WORD)0x8)
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
/* Marks the new value in a property assignment. For obj.x = 5, cArgs and cNamedArgs are both 1,
   rgvarg[0] holds 5 and rgdispidNamedArgs[0] is -3. */
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define DISPID_NEWENUM ((DISPID)-4)
/* The first three slots are repeated in the same order at the start of the other interface tables
   here, which is why a pointer to any of these interfaces can be used as an IUnknown pointer. A
   successful QueryInterface returns a counted reference that the caller must Release. */
typedef struct IUnknownVtbl
{
    HRESULT (*QueryInterface)(IUnknown* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IUnknown* self);
    ULONG (*Release)(IUnknown* self);
} IUnknownVtbl;
struct IUnknown
{
    /* The table pointer is the first thing in the object, where the C++ side keeps its virtual
       table pointer. An object written in C must put it first too, ahead of its own fields. */
    const IUnknownVtbl* lpVtbl;
};
static const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

typedef struct IDispatchVtbl
{
    HRESULT (*QueryInterface)(IDispatch* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IDispatch* self);
    ULONG (*Release)(IDispatch* self);
    HRESULT (*GetTypeInfoCount)(IDispatch* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(IDispatch* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    /* Names that cannot be resolved get DISPID_UNKNOWN in their slot and the call fails with
       DISP_E_UNKNOWNNAME. The first name is the member, and the others are its parameter names. */
    HRESULT (*GetIDsOfNames)(IDispatch* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(IDispatch* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
} IDispatchVtbl;
struct IDispatch
{
    const IDispatchVtbl* lpVtbl;
};
static const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

typedef struct IClassFactoryVtbl
{
    HRESULT (*QueryInterface)(IClassFactory* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IClassFactory* self);
    ULONG (*Release)(IClassFactory* self);
    /* pUnkOuter is null unless the new object is to be aggregated; a class that cannot be
       aggregated answers CLASS_E_NOAGGREGATION. */
    HRESULT (*CreateInstance)(IClassFactory* self, IUnknown* pUnkOuter, const IID* riid, void** ppvObject);
    HRESULT (*LockServer)(IClassFactory* self, BOOL fLock);
} IClassFactoryVtbl;
struct IClassFactory
{
    const IClassFactoryVtbl* lpVtbl;
};
static const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct CONNECTDATA
{
    /* A CONNECTDATA returned by Next carries a reference of its own, which the caller must
       Release. */
    IUnknown* pUnk;
    DWORD dwCookie;
};
typedef struct IEnumConnectionsVtbl
{
    HRESULT (*QueryInterface)(IEnumConnections* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IEnumConnections* self);
    ULONG (*Release)(IEnumConnections* self);
    /* Returns S_FALSE when fewer than cConnections items were left, with the number delivered in
       pcFetched. A loop has to handle that last partial batch and not just stop on anything other
       than S_OK. */
    HRESULT (*Next)(IEnumConnections* self, ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched);
    HRESULT (*Skip)(IEnumConnections* self, ULONG cConnections);
    HRESULT (*Reset)(IEnumConnections* self);
    HRESULT (*Clone)(IEnumConnections* self, IEnumConnections** ppEnum);
} IEnumConnectionsVtbl;
struct IEnumConnections
{
    const IEnumConnectionsVtbl* lpVtbl;
};
static const IID IID_IEnumConnections = {0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

typedef struct IEnumConnectionPointsVtbl
{
    HRESULT (*QueryInterface)(IEnumConnectionPoints* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IEnumConnectionPoints* self);
    ULONG (*Release)(IEnumConnectionPoints* self);
    HRESULT (*Next)(IEnumConnectionPoints* self, ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched);
    HRESULT (*Skip)(IEnumConnectionPoints* self, ULONG cConnections);
    HRESULT (*Reset)(IEnumConnectionPoints* self);
    HRESULT (*Clone)(IEnumConnectionPoints* self, IEnumConnectionPoints** ppEnum);
} IEnumConnectionPointsVtbl;
struct IEnumConnectionPoints
{
    const IEnumConnectionPointsVtbl* lpVtbl;
};
static const IID IID_IEnumConnectionPoints = {0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

typedef struct IConnectionPointVtbl
{
    HRESULT (*QueryInterface)(IConnectionPoint* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IConnectionPoint* self);
    ULONG (*Release)(IConnectionPoint* self);
    HRESULT (*GetConnectionInterface)(IConnectionPoint* self, IID* pIID);
    HRESULT (*GetConnectionPointContainer)(IConnectionPoint* self, IConnectionPointContainer** ppCPC);
    /* Advise gives back a cookie that is the sole handle for Unadvise, so the caller must keep it.
       The connection point holds a reference to the sink until then, which can keep both sides
       alive if the sink also refers to the source. */
    HRESULT (*Advise)(IConnectionPoint* self, IUnknown* pUnkSink, DWORD* pdwCookie);
    HRESULT (*Unadvise)(IConnectionPoint* self, DWORD dwCookie);
    HRESULT (*EnumConnections)(IConnectionPoint* self, IEnumConnections** ppEnum);
} IConnectionPointVtbl;
struct IConnectionPoint
{
    const IConnectionPointVtbl* lpVtbl;
};
static const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

typedef struct IConnectionPointContainerVtbl
{
    HRESULT (*QueryInterface)(IConnectionPointContainer* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IConnectionPointContainer* self);
    ULONG (*Release)(IConnectionPointContainer* self);
    HRESULT (*EnumConnectionPoints)(IConnectionPointContainer* self, IEnumConnectionPoints** ppEnum);
    HRESULT (*FindConnectionPoint)(IConnectionPointContainer* self, const IID* riid, IConnectionPoint** ppCP);
} IConnectionPointContainerVtbl;
struct IConnectionPointContainer
{
    const IConnectionPointContainerVtbl* lpVtbl;
};
static const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

typedef struct ISupportErrorInfoVtbl
{
    HRESULT (*QueryInterface)(ISupportErrorInfo* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ISupportErrorInfo* self);
    ULONG (*Release)(ISupportErrorInfo* self);
    HRESULT (*InterfaceSupportsErrorInfo)(ISupportErrorInfo* self, const IID* riid);
} ISupportErrorInfoVtbl;
struct ISupportErrorInfo
{
    const ISupportErrorInfoVtbl* lpVtbl;
};
static const IID IID_ISupportErrorInfo = {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

typedef struct IErrorInfoVtbl
{
    HRESULT (*QueryInterface)(IErrorInfo* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(IErrorInfo* self);
    ULONG (*Release)(IErrorInfo* self);
    HRESULT (*GetGUID)(IErrorInfo* self, GUID* pGUID);
    HRESULT (*GetSource)(IErrorInfo* self, BSTR* pBstrSource);
    HRESULT (*GetDescription)(IErrorInfo* self, BSTR* pBstrDescription);
    HRESULT (*GetHelpFile)(IErrorInfo* self, BSTR* pBstrHelpFile);
    HRESULT (*GetHelpContext)(IErrorInfo* self, DWORD* pdwHelpContext);
} IErrorInfoVtbl;
struct IErrorInfo
{
    const IErrorInfoVtbl* lpVtbl;
};
static const IID IID_IErrorInfo = {0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

/* The writing side of an error object. Fill it in, query it for IErrorInfo, and pass that to
   SetErrorInfo. */
typedef struct ICreateErrorInfoVtbl
{
    HRESULT (*QueryInterface)(ICreateErrorInfo* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(ICreateErrorInfo* self);
    ULONG (*Release)(ICreateErrorInfo* self);
    HRESULT (*SetGUID)(ICreateErrorInfo* self, const GUID* rguid);
    HRESULT (*SetSource)(ICreateErrorInfo* self, LPOLESTR szSource);
    HRESULT (*SetDescription)(ICreateErrorInfo* self, LPOLESTR szDescription);
    HRESULT (*SetHelpFile)(ICreateErrorInfo* self, LPOLESTR szHelpFile);
    HRESULT (*SetHelpContext)(ICreateErrorInfo* self, DWORD dwHelpContext);
} ICreateErrorInfoVtbl;
struct ICreateErrorInfo
{
    const ICreateErrorInfoVtbl* lpVtbl;
};
static const IID IID_ICreateErrorInfo = {0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
/* cchMax counts characters including the terminator. The braced text form has 38 characters, so
   the buffer needs 39; the result is 0 when it is too small. */
int StringFromGUID2(const GUID* guid, LPOLESTR buffer, int cchMax);
void* CoTaskMemAlloc(size_t cb);
void CoTaskMemFree(void* pv);
BSTR SysAllocString(LPCOLESTR text);
/* The length is in characters and the text may contain embedded nulls. Null is returned when
   memory runs out. SysAllocStringByteLen takes bytes instead, so 3 characters correspond to 6
   there. */
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
INT SysReAllocString(BSTR* bstr, LPCOLESTR text);
INT SysReAllocStringLen(BSTR* bstr, LPCOLESTR text, UINT length);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
HRESULT SafeArrayDestroy(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
/* Dimensions are numbered from 1 here, so a vector is queried with dim 1, not 0. */
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound);
/* The value received is a copy: a string must be freed and an interface released by the caller. */
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
/* Locks the array and returns a direct pointer to its elements. Pair each success with
   SafeArrayUnaccessData, and do not use the pointer after that. */
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
#define VARIANT_NOVALUEPROP ((USHORT)0x1)
#define VARIANT_ALPHABOOL ((USHORT)0x2)
#define VARIANT_LOCALBOOL ((USHORT)0x10)
/* Sets the variant to VT_EMPTY without looking at the old contents. Use it on fresh memory; on a
   variant that holds a value it would leak, and VariantClear is the one to call. VariantClear in
   turn must not see uninitialised memory, since it acts on vt. */
void VariantInit(VARIANTARG* v);
HRESULT VariantClear(VARIANTARG* v);
HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
/* Like VariantCopy, but follows VT_BYREF so the result holds the value itself and does not depend
   on the lifetime of the caller's storage. */
HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid, USHORT flags, VARTYPE vt);
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
#define VAR_TIMEVALUEONLY ((ULONG)0x1)
#define VAR_DATEVALUEONLY ((ULONG)0x2)
#define DATE_MIN ((DATE)-657434.0)
/* The whole part counts days and the fraction is the time of day: .99999 of 86400 seconds is
   86399.136, so the limit lies within the last second of its day. */
#define DATE_MAX ((DATE)2958465.99999)
/* Returns nonzero for success and zero for failure, the opposite sense to the HRESULT functions
   around it; SUCCEEDED would accept both results. */
INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date);
INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* st);
HRESULT VarR8FromStr(LPCOLESTR text, LCID lcid, ULONG flags, double* out);
HRESULT VarI4FromR8(double value, LONG* out);
HRESULT VarI2FromR8(double value, SHORT* out);
HRESULT VarI4FromStr(LPCOLESTR text, LCID lcid, ULONG flags, LONG* out);
HRESULT VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* out);
HRESULT VarBstrFromR8(double value, LCID lcid, ULONG flags, BSTR* out);
HRESULT VarBstrFromDate(DATE value, LCID lcid, ULONG flags, BSTR* out);
HRESULT VarFormatTime(DATE value, LPCOLESTR pattern, BSTR* out);
HRESULT GetLocaleSeparators(LCID lcid, OLECHAR* decimal, OLECHAR* grouping);
/* Must succeed on a thread before it creates objects. S_FALSE means the thread was already
   initialised and still needs its own CoUninitialize; RPC_E_CHANGED_MODE is a failure and must not
   be balanced. */
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
HRESULT CoInitialize(void* reserved);
void CoUninitialize(void);
HRESULT CoCreateInstance(const CLSID* rclsid, IUnknown* outer, DWORD clsContext, const IID* riid, void** ppv);
HRESULT CoGetClassObject(const CLSID* rclsid, DWORD clsContext, void* serverInfo, const IID* riid, void** ppv);
/* The cookie is needed to withdraw the class again with CoRevokeClassObject. */
HRESULT CoRegisterClassObject(const CLSID* rclsid, IUnknown* classObject, DWORD clsContext, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
/* The returned text is allocated for the caller, who releases it with CoTaskMemFree and not with
   SysFreeString. */
HRESULT ProgIDFromCLSID(const CLSID* clsid, LPOLESTR* progId);
void CoFreeUnusedLibraries(void);
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
/* Takes the current thread's error object away as it returns it, so a second call finds none and
   gives S_FALSE. Read it right after the failing call, before other calls can replace it. */
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
typedef HRESULT (*PFN_DllGetClassObject)(const CLSID*, const IID*, void**);
/* S_OK means the library may be unloaded and S_FALSE that it is still in use. Both are success
   codes, so testing with SUCCEEDED would unload a library with live objects. */
typedef HRESULT (*PFN_DllCanUnloadNow)(void);
typedef HRESULT (*PFN_DllRegisterServer)(void);
typedef HRESULT (*PFN_DllUnregisterServer)(void);
#ifdef __cplusplus
}
#endif

#endif
