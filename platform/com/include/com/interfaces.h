// SPDX-License-Identifier: MIT
// The standard interfaces of the runtime, in their fixed slot order. Interfaces have no data,
// no overloads and no virtual destructor, so that their vtables match what a C host expects.
// `Base` names the interface each one extends; QueryInterface helpers walk it.
#pragma once

#include <com/types.h>

#include <type_traits>

using BOOL = std::int32_t;

struct ITypeInfo; // never provided: GetTypeInfo answers E_NOTIMPL

// The low bits name one base type and the high bits are flags added to it, so one vt carries both.
// VT_BYREF | VT_BSTR is 0x4008: masking with VT_TYPEMASK gives 8 (VT_BSTR), which is how
// Ref::writeBack finds the type behind a reference. The underlying type matches VARIANT::vt.
enum VARENUM : VARTYPE
{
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
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// VARIANT holds pointers to both interfaces while their methods take VARIANT, so the names have to
// exist before either side is defined.
struct IUnknown;
struct IDispatch;

// One dimension of an array: valid indexes run from lLbound to lLbound + cElements - 1. Five
// elements with lower bound 1 are indexed 1 to 5; the lower bound is signed and may be negative.
struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

// A counted array; fFeatures says how its elements are released.
struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    // Declared with one element but used as cDims of them, so an array with more dimensions needs
    // a larger allocation than sizeof(SAFEARRAY).
    SAFEARRAYBOUND rgsabound[1];
};
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;

// A tagged union: vt decides which member may be read. It has no destructor or copy constructor,
// so a plain assignment copies the bits, including an owned BSTR or interface pointer. One of the
// two copies must then give up ownership, as detail::store does by running VariantInit on its
// source.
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
        // The untyped view of the pointer members above. Ref::writeBack casts it to the
        // parameter's type to store numeric results.
        void* byref;
        // Two pointers make this the largest member: the union takes 16 bytes, while the other
        // members need 8 at most.
        struct
        {
            void* pvRecord;
            void* pRecInfo;
        } rec;
    };
};
using VARIANTARG = VARIANT;
// 8 bytes of vt and reserved words plus the 16-byte union. With 4-byte pointers the union would
// shrink to 8 and the total to 16, so such a target stops compiling here.
static_assert(sizeof(VARIANT) == 24, "VARIANT must keep its 24-byte layout");

// For a call f(a, b, c), rgvarg[0] is c and rgvarg[2] is a. Named arguments come first in rgvarg,
// with rgdispidNamedArgs[i] naming rgvarg[i], and cArgs counts them too.
struct DISPPARAMS
{
    VARIANTARG* rgvarg; // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

// What Invoke fills in when it answers DISP_E_EXCEPTION. The three strings then belong to the
// caller, who frees them with SysFreeString.
struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    // Set instead of wCode, not together with it: detail::toException zeroes the whole structure
    // and then stores the member's HRESULT here.
    SCODE scode;
};

// These are bits and may be combined: a caller that cannot tell a method from a property read
// passes 0x1 | 0x2 = 0x3.
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;
inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
// Names an argument rather than a member: it marks the new value in a property put.
// detail::invokeMember refuses any other name there with DISP_E_PARAMNOTFOUND.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;

struct IUnknown
{
    using Base = void;
    static constexpr IID iid{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Protected, so deleting through an interface pointer does not compile; an object's lifetime
    // ends through Release.
    ~IUnknown() = default;
};

// Its slots follow the three of IUnknown in a single-inheritance chain, so both pointers to an
// object's IDispatch have the same address. Ref::writeBack depends on this when it stores through
// ppunkVal for either type.
struct IDispatch : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    // rgszNames[0] is the member and any further names are its parameters.
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

struct IClassFactory : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

// A connection point and its container hand out each other, so both are declared ahead.
struct IConnectionPointContainer;
struct IConnectionPoint;

struct CONNECTDATA
{
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    // May deliver fewer entries than asked for and then answers S_FALSE; pcFetched gives the
    // number. Each pUnk delivered carries a reference the caller releases.
    virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;

protected:
    ~IEnumConnections() = default;
};

struct IEnumConnectionPoints : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;

protected:
    ~IEnumConnectionPoints() = default;
};

struct IConnectionPoint : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    // The cookie handed out identifies this connection and is what Unadvise takes to end it.
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;

protected:
    ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

struct ISupportErrorInfo : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// The reading side of error info. Strings handed out belong to the caller, which lets
// detail::toException pass the EXCEPINFO fields directly.
struct IErrorInfo : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0x1CF2B120, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    virtual HRESULT GetGUID(GUID* pGUID) = 0;
    virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
    virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
    virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
    virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;

protected:
    ~IErrorInfo() = default;
};

// The writing side: after filling it, query the same object for IErrorInfo and pass that to
// SetErrorInfo.
struct ICreateErrorInfo : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0x22F03340, 0x547D, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}};
    virtual HRESULT SetGUID(REFGUID rguid) = 0;
    virtual HRESULT SetSource(LPOLESTR szSource) = 0;
    virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
    virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
    virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;

protected:
    ~ICreateErrorInfo() = default;
};

// The interfaces' identifiers under their usual COM names.
inline constexpr IID IID_IUnknown = IUnknown::iid;
inline constexpr IID IID_IDispatch = IDispatch::iid;
inline constexpr IID IID_IClassFactory = IClassFactory::iid;
inline constexpr IID IID_IEnumConnections = IEnumConnections::iid;
inline constexpr IID IID_IEnumConnectionPoints = IEnumConnectionPoints::iid;
inline constexpr IID IID_IConnectionPoint = IConnectionPoint::iid;
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::iid;
inline constexpr IID IID_ISupportErrorInfo = ISupportErrorInfo::iid;
inline constexpr IID IID_IErrorInfo = IErrorInfo::iid;
inline constexpr IID IID_ICreateErrorInfo = ICreateErrorInfo::iid;

namespace com::detail {
// Returns the address of the caller's own pointer, so the callee writes straight into it. An
// interface reference already held there is overwritten without a Release.
template <typename T> void** ppvArgs(T** pp) noexcept
{
    static_assert(std::is_base_of_v<IUnknown, T>,
                  "IID_PPV_ARGS needs a pointer to an interface pointer");
    return reinterpret_cast<void**>(pp);
}
} // namespace com::detail
// QueryInterface(IID_PPV_ARGS(&p)) and CoCreateInstance(clsid, nullptr, ctx, IID_PPV_ARGS(&p)):
// the interface's identifier and the pointer, typed from p so that the two cannot disagree.
#define IID_PPV_ARGS(pp)                                                                           \
    std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>::iid, ::com::detail::ppvArgs(pp)
