// SPDX-License-Identifier: MIT
// Runtime entry points, with the names and semantics of their COM counterparts where one
// exists. All are plain C functions so that hosts in any language can call them.
#pragma once

#include <com/interfaces.h>

// --- GUIDs --------------------------------------------------------------------------------
// Text form "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; 39 characters with the terminating NUL.
COM_API HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
COM_API int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cchMax);

// --- Task memory ----------------------------------------------------------------------------
COM_API void* CoTaskMemAlloc(std::size_t cb);
COM_API void CoTaskMemFree(void* pv);

// --- BSTR -----------------------------------------------------------------------------------
// A BSTR points at UTF-16 text preceded by its byte length (4 bytes) and followed by a NUL;
// it may hold embedded NULs. A null BSTR is the empty string.
COM_API BSTR SysAllocString(LPCOLESTR text);
COM_API BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
COM_API BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
COM_API INT SysReAllocString(BSTR* bstr, LPCOLESTR text);
COM_API INT SysReAllocStringLen(BSTR* bstr, LPCOLESTR text, UINT length);
COM_API void SysFreeString(BSTR bstr);
COM_API UINT SysStringLen(BSTR bstr);
COM_API UINT SysStringByteLen(BSTR bstr);

// --- SAFEARRAY ------------------------------------------------------------------------------
// One-dimensional arrays (and the bounds of any) of VT_DATE, VT_VARIANT, VT_BSTR, VT_I4,
// VT_R8, VT_BOOL, VT_UNKNOWN and VT_DISPATCH elements. Elements are copied in and out by
// SafeArrayGetElement/SafeArrayPutElement; AccessData locks the array until UnaccessData, and
// a locked array cannot be destroyed (DISP_E_ARRAYISLOCKED).
COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
COM_API UINT SafeArrayGetDim(SAFEARRAY* array);
COM_API UINT SafeArrayGetElemsize(SAFEARRAY* array);
COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound);
COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound);
COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
COM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
COM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

// --- VARIANT --------------------------------------------------------------------------------
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x1; // do not ask an object for its value
inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;   // Booleans as "True"/"False", not "-1"/"0"
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;  // Booleans in the locale's words
COM_API void VariantInit(VARIANTARG* v);
COM_API HRESULT VariantClear(VARIANTARG* v);
COM_API HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// Copies and dereferences VT_BYREF.
COM_API HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src);
// Converts src (dereferencing VT_BYREF, also VT_BYREF | VT_VARIANT) to vt; dest may be src.
// Numbers, dates, Booleans and strings convert among each other (text through the locale);
// VT_EMPTY reads as 0, "" or False; VT_NULL converts to nothing but VT_NULL; an object gives its
// DISPID_VALUE property unless VARIANT_NOVALUEPROP. A value outside the range of vt gives
// DISP_E_OVERFLOW (floating values round halves to even), an impossible conversion
// DISP_E_TYPEMISMATCH, a type the runtime does not know (VT_CY, VT_DECIMAL, arrays)
// DISP_E_BADVARTYPE. On failure dest is left as it was.
COM_API HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags,
                                  VARTYPE vt);
COM_API HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid,
                                    USHORT flags, VARTYPE vt);

// --- Dates and numbers ----------------------------------------------------------------------
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
inline constexpr ULONG VAR_TIMEVALUEONLY = 0x1; // VarBstrFromDate: the time only
inline constexpr ULONG VAR_DATEVALUEONLY = 0x2; // VarBstrFromDate: the date only
inline constexpr DATE DATE_MIN = -657434.0;     // 100-01-01
inline constexpr DATE DATE_MAX = 2958465.99999; // 9999-12-31 23:59:59
// Both answer TRUE on success, FALSE for a value outside 100-01-01 .. 9999-12-31. Times resolve to
// the second: SystemTimeToVariantTime ignores milliseconds and rolls days 0 and 29-31 beyond the
// month's end into the neighbouring month; VariantTimeToSystemTime rounds to the nearest second.
COM_API INT SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date);
COM_API INT VariantTimeToSystemTime(DATE date, SYSTEMTIME* st);

// Locale-aware text to number: optional blanks, sign, digits with the locale's grouping and
// decimal separators, exponent. Empty text, blanks only or a word give DISP_E_TYPEMISMATCH, a
// number beyond a double DISP_E_OVERFLOW (one too small to represent is 0). Only ASCII digits
// count. Grouping separators are accepted between any two digits of the integer part; French
// accepts a no-break space, a narrow no-break space or a blank. OLE's "&H1F" (hexadecimal) and
// "&O17" (octal) forms read as unsigned numbers; "0x1F" is no number.
COM_API HRESULT VarR8FromStr(LPCOLESTR text, LCID lcid, ULONG flags, double* out);
// Rounds halves to even; a value outside the 32-bit range gives DISP_E_OVERFLOW.
COM_API HRESULT VarI4FromR8(double value, LONG* out);
COM_API HRESULT VarI2FromR8(double value, SHORT* out);
COM_API HRESULT VarI4FromStr(LPCOLESTR text, LCID lcid, ULONG flags, LONG* out);
// Dates in the locale's numeric short form (month/day/year in en-US, day.month.year in de-DE,
// day/month/year in fr-FR; '/', '-' or '.' between the parts; two-digit years 00-29 are 2000s,
// 30-99 1900s; a first number beyond 12 that fits as the day swaps day and month), or ISO
// yyyy-mm-dd; then optionally a time H:MM[:SS] with AM/PM, or ISO 'T' and time. A time alone is
// on day 0. Anything else is DISP_E_TYPEMISMATCH.
COM_API HRESULT VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* out);
// 15 significant digits, the locale's decimal separator, an exponent as in "1E+20".
COM_API HRESULT VarBstrFromR8(double value, LCID lcid, ULONG flags, BSTR* out);
// The locale's short date and long time ("3/15/2023 1:05:00 PM", "15.03.2023 13:05:00"); the date
// alone when the time is midnight, the time alone on day 0; DISP_E_OVERFLOW outside the range.
COM_API HRESULT VarBstrFromDate(DATE value, LCID lcid, ULONG flags, BSTR* out);
// Formats the time of day of `value` with a pattern: hh/h hours (12-hour when the pattern has
// AM/PM or tt, else 24-hour), HH 24-hour, nn/mm minutes, ss seconds, AM/PM or tt the marker.
// "hh:mm AM/PM": 13:05 gives "01:05 PM", midnight "12:00 AM".
COM_API HRESULT VarFormatTime(DATE value, LPCOLESTR pattern, BSTR* out);
// Decimal and grouping separators of a locale. Known: invariant, en-US, en-GB, de-DE, de-AT,
// de-CH, fr-FR, it-IT, es-ES, nl-NL; another LCID of a known language takes that language's
// first locale, anything else the invariant one. LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and 0
// read the first non-empty of LC_ALL, LC_NUMERIC (LC_TIME for dates), LANG ("de_DE.UTF-8"); the
// process's C locale (setlocale) plays no part.
COM_API HRESULT GetLocaleSeparators(LCID lcid, OLECHAR* decimal, OLECHAR* grouping);

// --- Apartments and classes -------------------------------------------------------------------
// CoInitializeEx counts per thread: S_OK the first time, S_FALSE again, RPC_E_CHANGED_MODE for
// the other mode (not counted); each success wants its CoUninitialize. Creating objects needs an
// apartment: on a thread that has none, CoGetClassObject, CoCreateInstance and
// CoRegisterClassObject answer CO_E_NOTINITIALIZED, unless some thread of the process is in the
// multithreaded apartment, which such threads then join implicitly. Objects themselves are bound
// to the thread that created them (com::Object), whatever the apartment.
COM_API HRESULT CoInitializeEx(void* reserved, DWORD coInit);
COM_API HRESULT CoInitialize(void* reserved);
COM_API void CoUninitialize();
COM_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* outer, DWORD clsContext, REFIID riid,
                                 void** ppv);
// Looks in the process's registrations (CoRegisterClassObject) first, then in the registry
// (<com/registry.h>), loading the library an entry names with dlopen on first use. Failures set
// the error info: REGDB_E_CLASSNOTREG for a class no usable entry names, CO_E_DLLNOTFOUND with
// the loader's message for a library that cannot be loaded, CO_E_ERRORINDLL for a library without
// DllGetClassObject. Only in-process servers exist (other contexts: REGDB_E_CLASSNOTREG).
// Once a class has been found, the process remembers its library while COM_REGISTRY_PATH,
// XDG_DATA_HOME and HOME keep their values, until CoFreeUnusedLibraries unloads the library or
// a server of this process registers or unregisters; a registration changed by another process
// (comreg) is seen after that.
COM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD clsContext, void* serverInfo, REFIID riid,
                                 void** ppv);
// In-process registration of a class object, for hosts that link a server statically; it
// serves every thread. REGCLS_SINGLEUSE serves one request. CoRevokeClassObject answers
// E_INVALIDARG for a cookie it does not know.
COM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* classObject, DWORD clsContext,
                                      DWORD flags, DWORD* cookie);
COM_API HRESULT CoRevokeClassObject(DWORD cookie);
// Also takes "{xxxxxxxx-...}" text (CO_E_CLASSSTRING when malformed). ProgIDs ignore case; one
// that no entry of the registry carries gives REGDB_E_CLASSNOTREG.
COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// *progId is allocated with CoTaskMemAlloc.
COM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId);
// Unloads the libraries whose DllCanUnloadNow answers S_OK (asked while no call into them is in
// progress); a library without DllCanUnloadNow stays.
COM_API void CoFreeUnusedLibraries();

// --- Error info (one slot per thread) -----------------------------------------------------------
COM_API HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Hands over the thread's error object and clears the slot; S_FALSE and null when there is none.
COM_API HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);
COM_API HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);

// --- Entry points every server exports -----------------------------------------------------------
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
