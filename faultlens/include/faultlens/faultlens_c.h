/* SPDX-License-Identifier: MIT */
/* C view of <faultlens/faultlens.h>; written by scripts/c-headers.py from the C++ header. */
#ifndef FAULTLENS_FAULTLENS_C_H
#define FAULTLENS_FAULTLENS_C_H

#include <faultkit/faultkit_c.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declared ahead of the tables because each function pointer below takes a pointer to its own
   interface, while the interface struct in turn points to the table. The typedefs let C code leave
   out the word struct. */
typedef struct Viewer___v0 Viewer___v0;
typedef struct _Viewer _Viewer;
typedef struct __Viewer __Viewer;

/* Being static, each source file that includes this header gets its own copy and nothing has to be
   linked. Identifiers must therefore be compared by value, not by address. */
static const GUID LIBID_Faultlens = {0xA188EFA8, 0x4A52, 0x459C, {0xAE, 0xD9, 0x6F, 0x85, 0x06, 0xA9, 0x52, 0xF8}};
/* C has no namespaces, hence the prefix. The cast gives the constant its COM type but also makes
   it unusable in an #if. */
#define FAULTLENS_kTypeLibMajor ((WORD)5)
#define FAULTLENS_kTypeLibMinor ((WORD)1)
/* C enumerators have type int, not DISPID; these values all fit a positive 32-bit int. */
enum {
    FAULTLENS_DISPID_WindowCaption = 0x40030003,
    FAULTLENS_DISPID_WindowMode = 0x40030004,
    FAULTLENS_DISPID_ShowIgnoreForWarnings = 0x40030005,
    FAULTLENS_DISPID_selectedButton = 0x68030001,
    FAULTLENS_DISPID_ShowError = 0x60030002,
    FAULTLENS_DISPID_ShowErrors = 0x60030003,
    FAULTLENS_DISPID_IgnoreButtonCaption = 0x40030008,
    FAULTLENS_DISPID_FixButtonCaption = 0x40030009,
    FAULTLENS_DISPID_CloseButtonCaption = 0x4003000A,
};
/* Belongs to the event interface __Viewer, so it is not a member number for _Viewer's Invoke. */
#define FAULTLENS_DISPID_ViewerClosed ((DISPID)1)
#define FAULTLENS_kModeless ((SHORT)0)
#define FAULTLENS_kModal ((SHORT)1)
#define FAULTLENS_kNoButton ((SHORT)0)
#define FAULTLENS_kIgnoreButton ((SHORT)1)
#define FAULTLENS_kCloseButton ((SHORT)2)
/* Identifies the earlier default interface, whose table is Viewer___v0Vtbl; the next one
   identifies the earlier event interface, which has no struct of its own here. */
static const IID IID_Viewer___v0 = {0x81A04C74, 0x47FD, 0x4653, {0xB4, 0x12, 0xEE, 0xA9, 0xB4, 0x66, 0x11, 0xB2}};
static const IID DIID___Viewer_v0 = {0xA4FB428B, 0xE4DA, 0x49AB, {0x80, 0xC0, 0x28, 0x16, 0xE4, 0x4B, 0x96, 0x6D}};
/* The order of the entries is the binary contract: three of IUnknown, four of IDispatch, then 15
   in the order of the C++ declaration. Moving or inserting one would make callers reach the wrong
   function. C passes the object explicitly, as in v->lpVtbl->AddRef(v). */
typedef struct _ViewerVtbl
{
    /* Takes the identifier by pointer where C++ has a reference. By COM rules a pointer obtained
       here carries its own reference and is given back with Release. */
    HRESULT (*QueryInterface)(_Viewer* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(_Viewer* self);
    ULONG (*Release)(_Viewer* self);
    HRESULT (*GetTypeInfoCount)(_Viewer* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(_Viewer* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(_Viewer* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(_Viewer* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    /* By COM convention the caller owns the returned string and frees it with SysFreeString; for
       the put functions the caller keeps its own string. */
    HRESULT (*get_WindowCaption)(_Viewer* self, BSTR* value);
    HRESULT (*put_WindowCaption)(_Viewer* self, BSTR value);
    HRESULT (*get_WindowMode)(_Viewer* self, SHORT* value);
    HRESULT (*put_WindowMode)(_Viewer* self, SHORT value);
    HRESULT (*get_ShowIgnoreForWarnings)(_Viewer* self, VARIANT_BOOL* value);
    /* VARIANT_BOOL uses -1 for true, so pass VARIANT_TRUE rather than 1. */
    HRESULT (*put_ShowIgnoreForWarnings)(_Viewer* self, VARIANT_BOOL value);
    /* There is no put counterpart: the value can only be read. */
    HRESULT (*get_selectedButton)(_Viewer* self, SHORT* value);
    /* Takes the address of the caller's interface pointer, not the pointer itself. The button is
       written as a LONG here but as a SHORT by get_selectedButton, so the two need different
       variables. */
    HRESULT (*ShowError)(_Viewer* self, ErrorItem** error, LONG* result);
    HRESULT (*ShowErrors)(_Viewer* self, ErrorItems** errors, LONG* result);
    HRESULT (*get_IgnoreButtonCaption)(_Viewer* self, BSTR* value);
    HRESULT (*put_IgnoreButtonCaption)(_Viewer* self, BSTR value);
    HRESULT (*get_FixButtonCaption)(_Viewer* self, BSTR* value);
    HRESULT (*put_FixButtonCaption)(_Viewer* self, BSTR value);
    HRESULT (*get_CloseButtonCaption)(_Viewer* self, BSTR* value);
    HRESULT (*put_CloseButtonCaption)(_Viewer* self, BSTR value);
} _ViewerVtbl;
/* The table pointer is the only member C code may rely on. Objects are obtained as pointers, never
   created or copied through this struct. */
struct _Viewer
{
    const _ViewerVtbl* lpVtbl;
};
static const IID IID__Viewer = {0x6F192704, 0x0E3D, 0x4093, {0xA4, 0x8B, 0x66, 0x23, 0xFA, 0x34, 0x3C, 0x85}};

/* C has no inheritance, so the table is written out again. It must match _ViewerVtbl entry for
   entry; only the type of self differs. */
typedef struct Viewer___v0Vtbl
{
    HRESULT (*QueryInterface)(Viewer___v0* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(Viewer___v0* self);
    ULONG (*Release)(Viewer___v0* self);
    HRESULT (*GetTypeInfoCount)(Viewer___v0* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(Viewer___v0* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(Viewer___v0* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(Viewer___v0* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
    HRESULT (*get_WindowCaption)(Viewer___v0* self, BSTR* value);
    HRESULT (*put_WindowCaption)(Viewer___v0* self, BSTR value);
    HRESULT (*get_WindowMode)(Viewer___v0* self, SHORT* value);
    HRESULT (*put_WindowMode)(Viewer___v0* self, SHORT value);
    HRESULT (*get_ShowIgnoreForWarnings)(Viewer___v0* self, VARIANT_BOOL* value);
    HRESULT (*put_ShowIgnoreForWarnings)(Viewer___v0* self, VARIANT_BOOL value);
    HRESULT (*get_selectedButton)(Viewer___v0* self, SHORT* value);
    HRESULT (*ShowError)(Viewer___v0* self, ErrorItem** error, LONG* result);
    HRESULT (*ShowErrors)(Viewer___v0* self, ErrorItems** errors, LONG* result);
    HRESULT (*get_IgnoreButtonCaption)(Viewer___v0* self, BSTR* value);
    HRESULT (*put_IgnoreButtonCaption)(Viewer___v0* self, BSTR value);
    HRESULT (*get_FixButtonCaption)(Viewer___v0* self, BSTR* value);
    HRESULT (*put_FixButtonCaption)(Viewer___v0* self, BSTR value);
    HRESULT (*get_CloseButtonCaption)(Viewer___v0* self, BSTR* value);
    HRESULT (*put_CloseButtonCaption)(Viewer___v0* self, BSTR value);
} Viewer___v0Vtbl;
struct Viewer___v0
{
    const Viewer___v0Vtbl* lpVtbl;
};

/* Holds nothing beyond IUnknown and IDispatch: an event arrives through Invoke with its DISPID,
   here 1 for ViewerClosed. */
typedef struct __ViewerVtbl
{
    HRESULT (*QueryInterface)(__Viewer* self, const IID* riid, void** ppvObject);
    ULONG (*AddRef)(__Viewer* self);
    ULONG (*Release)(__Viewer* self);
    HRESULT (*GetTypeInfoCount)(__Viewer* self, UINT* pctinfo);
    HRESULT (*GetTypeInfo)(__Viewer* self, UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
    HRESULT (*GetIDsOfNames)(__Viewer* self, const IID* riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
    HRESULT (*Invoke)(__Viewer* self, DISPID dispIdMember, const IID* riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
} __ViewerVtbl;
/* A sink written in C can put this struct first in its own, point lpVtbl to a filled table and
   cast self back to reach its data. */
struct __Viewer
{
    const __ViewerVtbl* lpVtbl;
};
static const IID IID___Viewer = {0x66F3D958, 0x3CAB, 0x4439, {0x98, 0x11, 0x50, 0xEC, 0x6D, 0x81, 0x13, 0x8D}};

/* Names the class to create, whereas the IID constants name the interfaces to ask it for. */
static const CLSID CLSID_Viewer = {0x8E8725E6, 0xE2D9, 0x420B, {0x8E, 0x74, 0x8E, 0x66, 0xD1, 0xFB, 0x0D, 0x22}};
#ifdef __cplusplus
}
#endif

#endif
