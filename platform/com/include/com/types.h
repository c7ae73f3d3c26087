// SPDX-License-Identifier: MIT
// Basic types of the COM binary contract. Every type here has the size and layout a host
// compiled separately (C or C++) expects: 32-bit LONG/ULONG, UTF-16 OLECHAR, 24-byte VARIANT.
#pragma once

#include <com/com_export.h>

#include <cstddef>
#include <cstdint>

// Supplies the fixed-width aliases, identifier type, status codes, flags and locale numbers on
// which the interface declarations and their implementations are built. Results travel as HRESULT:
// code returns one of the constants below, and callers test it with SUCCEEDED or FAILED, which
// look only at the sign. Classes and interfaces are told apart by comparing GUID values. The
// constants are inline constexpr, so many source files can include them without duplicate
// definitions.
#define COM_API extern "C" COM_EXPORT

using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = std::int32_t;
using UINT = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LCID = std::uint32_t;
using DISPID = LONG;
using MEMBERID = DISPID;
using VARTYPE = std::uint16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;
// OLE Automation date: days since 1899-12-30; the fraction is the time of day, always positive.
using DATE = double;

// A distinct type in C++ so that the dispatch layer can tell Booleans from 16-bit integers;
// same size and passing convention as a C `short`.
enum VARIANT_BOOL : std::int16_t
{
    VARIANT_FALSE = 0,
    // True has all 16 bits set (0xFFFF), so a bitwise NOT turns either value into the other.
    // Testing for 1 would miss it.
    VARIANT_TRUE = -1
};
// Converting a bool by a plain cast would give 1, which does not equal VARIANT_TRUE; the mapping
// gives -1.
inline constexpr VARIANT_BOOL toVariantBool(bool b)
{
    return b ? VARIANT_TRUE : VARIANT_FALSE;
}

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding. Order and widths are part of the
// binary contract and must not change.
struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    // Holds the last two groups of the text form byte by byte:
    // {6B2C1F40-0D1E-4C8A-9F3B-1A2B3C4D5E6F} has Data1 0x6B2C1F40, Data2 0x0D1E, Data3 0x4C8A, and
    // 9F 3B 1A 2B 3C 4D 5E 6F here.
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

// Compares field by field, which works in constant expressions, where memcmp does not.
// QueryInterface and the class table lookup rely on it.
inline constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline constexpr bool operator!=(const GUID& a, const GUID& b)
{
    return !(a == b);
}
inline constexpr GUID GUID_NULL{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Failure codes have the top bit set and are therefore negative. S_FALSE (1) counts as success, so
// a caller that needs a definite yes must compare with S_OK.
inline constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Standard status codes.
inline constexpr HRESULT S_OK = 0;
// A success that means "no": canUnloadNow() returns it while the library is in use, and
// InterfaceSupportsErrorInfo() for an interface it does not vouch for.
inline constexpr HRESULT S_FALSE = 1;
// The cast is needed because the literal is unsigned and too large for 32 signed bits: 0x80004001
// becomes -2147467263, which FAILED recognises.
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFF);
// Codes starting 0x8007 wrap a Win32 error number in the low 16 bits; here it is 5, access denied.
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
// The answer of StaticClassFactory::CreateInstance when an outer object is passed.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
inline constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151);
inline constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);
inline constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);
inline constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106);
// com::Object::call() returns this, without running the body, on a thread other than the one that
// created the object.
inline constexpr HRESULT RPC_E_WRONG_THREAD = static_cast<HRESULT>(0x8001010E);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000B);
inline constexpr HRESULT DISP_E_UNKNOWNLCID = static_cast<HRESULT>(0x8002000C);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000D);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000F);
inline constexpr HRESULT DISP_E_BADCALLEE = static_cast<HRESULT>(0x80020010);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = static_cast<HRESULT>(0x80020011);
inline constexpr HRESULT DISP_E_DIVBYZERO = static_cast<HRESULT>(0x80020012);
// Codes from 0x80040200 up are specific to an interface, so the same number may mean something
// else when another interface returns it.
inline constexpr HRESULT CONNECT_E_NOCONNECTION = static_cast<HRESULT>(0x80040200);
inline constexpr HRESULT CONNECT_E_ADVISELIMIT = static_cast<HRESULT>(0x80040201);
inline constexpr HRESULT CONNECT_E_CANNOTCONNECT = static_cast<HRESULT>(0x80040202);
inline constexpr HRESULT CONNECT_E_OVERRIDDEN = static_cast<HRESULT>(0x80040203);

// Class contexts and apartment flags.
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
inline constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
// The contexts are single bits, 1 | 2 | 4 = 7, so test for one with & and not with ==.
inline constexpr DWORD CLSCTX_ALL =
    CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;
// Being zero, this cannot be detected with &; the multithreaded model is the absence of
// COINIT_APARTMENTTHREADED.
inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
inline constexpr DWORD REGCLS_SINGLEUSE = 0;
inline constexpr DWORD REGCLS_MULTIPLEUSE = 1;

// Locales.
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// Stands for the user's current locale, not for a fixed language; Variant::changeType() uses it by
// default.
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_INVARIANT = 0x007F;
// The low 10 bits give the language and the bits above them the regional variant: 0x0409 is
// language 9, variant 1.
inline constexpr LCID LCID_EN_US = 0x0409;
inline constexpr LCID LCID_DE_DE = 0x0407;
inline constexpr LCID LCID_FR_FR = 0x040C;
