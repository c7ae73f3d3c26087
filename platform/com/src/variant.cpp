// SPDX-License-Identifier: MIT
// VARIANT lifetime and coercion.
#include "convert_p.h"
#include "safearray_p.h"

#include <com/bstr.h>
#include <com/interfaces.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

using namespace com::detail;

namespace {

// Strips the flags: VT_BYREF | VT_ARRAY | VT_I4 gives VT_I4.
VARTYPE baseOf(VARTYPE vt)
{
    return vt & VT_TYPEMASK;
}
bool isByRef(VARTYPE vt)
{
    return vt & VT_BYREF;
}

// Types a VARIANT may hold by value.
bool isValueType(VARTYPE t)
{
    // The first range includes VT_EMPTY and VT_NULL, so a caller that needs real storage has to
    // exclude them, as isKnown() does for references.
    return (t <= VT_UNKNOWN && t != VT_VARIANT) || t == VT_DECIMAL || (t >= VT_I1 && t <= VT_UINT);
}

bool isArray(VARTYPE vt)
{
    return vt & VT_ARRAY;
}

// Types the runtime can clear and copy: values, arrays of the element types SAFEARRAY knows,
// and references to values, arrays or a VARIANT.
bool isKnown(VARTYPE vt)
{
    if (vt & ~(VT_BYREF | VT_ARRAY | VT_TYPEMASK))
        return false;
    const VARTYPE t = baseOf(vt);
    // Tested before the reference flag, so an array by reference is also judged by its element
    // type.
    if (isArray(vt))
        return isSafeArrayElementType(t);
    if (isByRef(vt))
        return t == VT_VARIANT || (isValueType(t) && t != VT_EMPTY && t != VT_NULL);
    return isValueType(t);
}

// Types the coercion works with (no currency, no decimal).
bool isConvertible(VARTYPE t)
{
    // Expects a type without flags. One with VT_ARRAY or VT_BYREF lies outside the ranges of
    // isValueType() and is refused, which is how convert() turns arrays away.
    return isValueType(t) && t != VT_CY && t != VT_DECIMAL;
}

bool isIntegerType(VARTYPE t)
{
    return t == VT_I1 || t == VT_I2 || t == VT_I4 || t == VT_I8 || t == VT_INT || t == VT_UI1 ||
           t == VT_UI2 || t == VT_UI4 || t == VT_UI8 || t == VT_UINT;
}

// The default stands for the four 32-bit types, so the argument must be one that isIntegerType()
// accepts.
int bitsOf(VARTYPE t)
{
    switch (t) {
    case VT_I1:
    case VT_UI1:
        return 8;
    case VT_I2:
    case VT_UI2:
        return 16;
    case VT_I8:
    case VT_UI8:
        return 64;
    default:
        return 32;
    }
}
bool isSignedType(VARTYPE t)
{
    return t == VT_I1 || t == VT_I2 || t == VT_I4 || t == VT_I8 || t == VT_INT;
}

// The number of bytes dereference() copies out of a reference. The default is wrong for
// VT_DECIMAL, which is larger than 8 bytes and has to be turned away before the call.
std::size_t sizeOf(VARTYPE t)
{
    switch (t) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
        return 4;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return sizeof(void*);
    default:
        return 8; // I8, UI8, R8, DATE, CY
    }
}

// A by-value view of src: references are followed (a VT_BYREF | VT_VARIANT to its VARIANT,
// and that one's reference, if any). Nothing is owned.
HRESULT dereference(const VARIANT& src, VARIANT& out)
{
    const VARIANT* v = &src;
    // Two rounds are enough for the longest chain allowed: VT_BYREF | VT_VARIANT leads to a
    // VARIANT holding VT_BYREF | VT_I4, and that one to the number.
    for (int depth = 0; depth < 2 && isByRef(v->vt); ++depth) {
        if (!v->byref)
            return E_INVALIDARG;
        const VARTYPE t = baseOf(v->vt);
        // Comes before the VT_VARIANT test, because a reference to an array of VARIANTs has that
        // base type too but points to an array pointer, not to a VARIANT.
        if (isArray(v->vt)) {
            out = VARIANT{};
            out.vt = static_cast<VARTYPE>(v->vt & ~VT_BYREF);
            out.parray = *v->pparray;
            return S_OK;
        }
        if (t == VT_VARIANT) {
            v = v->pvarVal;
            continue;
        }
        if (t == VT_DECIMAL)
            return DISP_E_BADVARTYPE;
        out = VARIANT{};
        out.vt = t;
        // The by-value members share one union, so writing at the address of llVal fills whichever
        // member the type selects. The bytes past a short value stay zero.
        std::memcpy(&out.llVal, v->byref, sizeOf(t));
        return S_OK;
    }
    // A reference left after two steps is refused rather than followed, so VARIANTs that refer to
    // each other cannot loop.
    if (isByRef(v->vt))
        return E_INVALIDARG;
    // Strings, objects and arrays are still those of the source: the view must not be cleared and
    // must not outlive it.
    out = *v;
    return S_OK;
}

// An owned copy of a by-value VARIANT.
HRESULT ownCopy(const VARIANT& v, VARIANT& out)
{
    // Copies all the bits first, then replaces or adds a reference to what the value owns. A
    // reference needs no more than the bits, and its copy refers to the same target.
    out = v;
    if (isByRef(v.vt))
        return S_OK;
    if (isArray(v.vt)) {
        // On failure the type is emptied, so that `out` does not claim an array it does not have.
        const HRESULT hr = SafeArrayCopy(v.parray, &out.parray);
        if (FAILED(hr))
            out.vt = VT_EMPTY;
        return hr;
    }
    switch (v.vt) {
    case VT_BSTR:
        if (v.bstrVal) {
            // Byte-exact, so odd byte lengths and embedded NULs survive.
            out.bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(v.bstrVal),
                                                SysStringByteLen(v.bstrVal));
            if (!out.bstrVal) {
                out.vt = VT_EMPTY;
                return E_OUTOFMEMORY;
            }
        }
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (v.punkVal)
            v.punkVal->AddRef();
        break;
    default:
        break;
    }
    return S_OK;
}

// Moves an owned value into dest, clearing what dest held.
HRESULT assign(VARIANT* dest, VARIANT& value)
{
    // Clearing reads the old type, so dest must have been initialised.
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        // This function has taken over the value, so it must release it when dest cannot be
        // cleared, for example because it holds a locked array.
        VariantClear(&value);
        return hr;
    }
    *dest = value;
    return S_OK;
}

// --- coercion ---------------------------------------------------------------------------------

long double roundHalfEven(long double x)
{
    long double r = std::floor(x);
    const long double diff = x - r;
    // An exact half goes to the even neighbour: 2.5 has the even floor 2 and stays there, 3.5 goes
    // from 3 to 4, and -2.5 goes from -3 to -2.
    if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0))
        r += 1;
    return r;
}

// The numeric value of a number, Boolean, date, empty or (through the locale) string.
HRESULT numberOf(const VARIANT& v, const LocaleInfo& locale, long double* out)
{
    switch (v.vt) {
    case VT_EMPTY:
        *out = 0;
        return S_OK;
    // bVal and iVal are shared by signed and unsigned types, so the cast picks the meaning: the
    // byte 0xFF is -1 as VT_I1 and 255 as VT_UI1.
    case VT_I1:
        *out = static_cast<signed char>(v.bVal);
        return S_OK;
    case VT_UI1:
        *out = v.bVal;
        return S_OK;
    case VT_I2:
        *out = v.iVal;
        return S_OK;
    case VT_UI2:
        *out = static_cast<USHORT>(v.iVal);
        return S_OK;
    case VT_I4:
    case VT_INT:
        *out = v.lVal;
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        *out = static_cast<ULONG>(v.lVal);
        return S_OK;
    case VT_I8:
        *out = v.llVal;
        return S_OK;
    case VT_UI8:
        *out = static_cast<ULONGLONG>(v.llVal);
        return S_OK;
    case VT_R4:
        *out = v.fltVal;
        return S_OK;
    case VT_R8:
        *out = v.dblVal;
        return S_OK;
    case VT_DATE:
        *out = v.date;
        return S_OK;
    case VT_BOOL:
        *out = v.boolVal ? -1 : 0;
        return S_OK;
    case VT_BSTR: {
        double d;
        HRESULT hr = parseNumber(com::view(v.bstrVal), locale, &d);
        // Written on success only; a string that does not parse leaves *out as it was.
        if (SUCCEEDED(hr))
            *out = d;
        return hr;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT toInteger(const VARIANT& v, VARTYPE to, const LocaleInfo& locale, VARIANT& out)
{
    const int bits = bitsOf(to);
    const bool isSigned = isSignedType(to);
    unsigned long long raw;
    // True counts as -1, which the range test below would refuse for an unsigned type. It becomes
    // all ones instead: 255 for VT_UI1, 65535 for VT_UI2. The 64-bit case is separate because
    // shifting by the full width is undefined.
    if (v.vt == VT_BOOL && !isSigned && v.boolVal) {
        raw = bits == 64 ? ~0ULL : (1ULL << bits) - 1; // all bits set
    } else {
        long double x;
        HRESULT hr = numberOf(v, locale, &x);
        if (FAILED(hr))
            return hr;
        if (std::isnan(x))
            return DISP_E_OVERFLOW;
        // Rounding comes before the range test. For VT_UI1, 255.4 becomes 255 and fits, 255.5
        // becomes 256 and overflows, and -0.5 becomes 0 and is accepted.
        const long double r = roundHalfEven(x);
        // The upper limit is exclusive: 128 for VT_I1 (-128 to 127), 256 for VT_UI1. A power of
        // two is exact in floating point, while a 64-bit maximum might be rounded.
        const long double limit = std::ldexp(1.0L, isSigned ? bits - 1 : bits);
        if (!(r >= (isSigned ? -limit : 0.0L) && r < limit))
            return DISP_E_OVERFLOW;
        // Negative values go through the signed type, because converting a negative floating-point
        // number straight to an unsigned type is undefined.
        raw = isSigned ? static_cast<unsigned long long>(static_cast<long long>(r))
                       : static_cast<unsigned long long>(r);
    }
    out = VARIANT{};
    out.vt = to;
    switch (bits) {
    case 8:
        out.bVal = static_cast<BYTE>(raw);
        break;
    case 16:
        out.iVal = static_cast<SHORT>(static_cast<USHORT>(raw));
        break;
    case 32:
        out.lVal = static_cast<LONG>(static_cast<ULONG>(raw));
        break;
    default:
        out.llVal = static_cast<LONGLONG>(raw);
        break;
    }
    return S_OK;
}

HRESULT toReal(const VARIANT& v, VARTYPE to, const LocaleInfo& locale, VARIANT& out)
{
    long double x;
    HRESULT hr = numberOf(v, locale, &x);
    if (FAILED(hr))
        return hr;
    out = VARIANT{};
    out.vt = to;
    if (to == VT_R4) {
        // Only a finite number too large for a float overflows, such as 1e39. Infinities and NaN
        // pass through as they are.
        if (std::isfinite(x) && std::fabs(x) > FLT_MAX)
            return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(x);
    } else {
        out.dblVal = static_cast<double>(x);
    }
    return S_OK;
}

HRESULT toDate(const VARIANT& v, const LocaleInfo& numeric, const LocaleInfo& time, VARIANT& out)
{
    double d;
    if (v.vt == VT_BSTR) {
        HRESULT hr = parseDate(com::view(v.bstrVal), time, &d);
        if (FAILED(hr))
            return hr;
    } else {
        long double x;
        HRESULT hr = numberOf(v, numeric, &x);
        if (FAILED(hr))
            return hr;
        // A value that is not a string is taken as the date number itself, so the integer 2
        // becomes the date 2.0, provided it is in range.
        d = static_cast<double>(x);
        if (!dateInRange(d))
            return DISP_E_OVERFLOW;
    }
    out = VARIANT{};
    out.vt = VT_DATE;
    out.date = d;
    return S_OK;
}

// Ignores case for A to Z alone: "TRUE" matches "True", but accented letters in a locale's word
// must match exactly.
bool sameWord(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The result points into the caller's string and is valid only as long as that string.
std::u16string_view trimmed(std::u16string_view s)
{
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

HRESULT toBool(const VARIANT& v, const LocaleInfo& numeric, const LocaleInfo& words, VARIANT& out)
{
    bool value;
    if (v.vt == VT_BSTR) {
        const std::u16string_view s = trimmed(com::view(v.bstrVal));
        // The English words are tried in every locale, before the locale's own. Text that matches
        // no word is read as a number, where anything but 0 is true.
        if (sameWord(s, u"True") || sameWord(s, words.trueName)) {
            value = true;
        } else if (sameWord(s, u"False") || sameWord(s, words.falseName)) {
            value = false;
        } else {
            double d;
            HRESULT hr = parseNumber(s, numeric, &d);
            if (FAILED(hr))
                return hr;
            value = d != 0;
        }
    } else {
        long double x;
        HRESULT hr = numberOf(v, numeric, &x);
        if (FAILED(hr))
            return hr;
        value = x != 0;
    }
    out = VARIANT{};
    out.vt = VT_BOOL;
    out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Widens char by char, which is right for the digits and minus sign of std::to_string but not for
// UTF-8 text.
std::u16string ascii(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

HRESULT toString(const VARIANT& v, USHORT flags, const LocaleInfo& numeric, const LocaleInfo& time,
                 const LocaleInfo& words, VARIANT& out)
{
    std::u16string text;
    switch (v.vt) {
    case VT_EMPTY:
        break;
    case VT_I1:
        text = ascii(std::to_string(static_cast<signed char>(v.bVal)));
        break;
    case VT_UI1:
        text = ascii(std::to_string(v.bVal));
        break;
    case VT_I2:
        text = ascii(std::to_string(v.iVal));
        break;
    case VT_UI2:
        text = ascii(std::to_string(static_cast<USHORT>(v.iVal)));
        break;
    case VT_I4:
    case VT_INT:
        text = ascii(std::to_string(v.lVal));
        break;
    case VT_UI4:
    case VT_UINT:
        text = ascii(std::to_string(static_cast<ULONG>(v.lVal)));
        break;
    case VT_I8:
        text = ascii(std::to_string(v.llVal));
        break;
    case VT_UI8:
        text = ascii(std::to_string(static_cast<ULONGLONG>(v.llVal)));
        break;
    case VT_R4:
        text = formatReal(v.fltVal, 7, numeric);
        break;
    case VT_R8:
        text = formatReal(v.dblVal, 15, numeric);
        break;
    case VT_DATE: {
        HRESULT hr = formatDate(v.date, 0, time, &text);
        if (FAILED(hr))
            return hr;
        break;
    }
    case VT_BOOL:
        // The local names win when both flags are set. With neither, true becomes "-1", the same
        // number that numberOf() gives.
        if (flags & VARIANT_LOCALBOOL)
            text = v.boolVal ? words.trueName : words.falseName;
        else if (flags & VARIANT_ALPHABOOL)
            text = v.boolVal ? u"True" : u"False";
        else
            text = v.boolVal ? u"-1" : u"0";
        break;
    default:
        return DISP_E_TYPEMISMATCH;
    }
    out = VARIANT{};
    out.vt = VT_BSTR;
    out.bstrVal = allocBstr(text);
    return out.bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT toObject(const VARIANT& v, VARTYPE to, VARIANT& out)
{
    if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    out = VARIANT{};
    out.vt = to;
    // A null object converts to a null object of the other type, with nothing to query.
    if (!v.punkVal)
        return S_OK;
    void* p = nullptr;
    HRESULT hr = v.punkVal->QueryInterface(to == VT_DISPATCH ? IDispatch::iid : IUnknown::iid, &p);
    if (FAILED(hr)) {
        // Leaves `out` empty, so that it does not pass for an object.
        out.vt = VT_EMPTY;
        return E_NOINTERFACE;
    }
    // The reference that QueryInterface() returned now belongs to `out`.
    out.punkVal = static_cast<IUnknown*>(p);
    return S_OK;
}

// The value property of an object.
HRESULT valueOf(const VARIANT& v, VARIANT& out)
{
    if (v.vt != VT_DISPATCH || !v.pdispVal)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VariantInit(&out);
    HRESULT hr = v.pdispVal->Invoke(DISPID_VALUE, GUID_NULL, LOCALE_USER_DEFAULT,
                                    DISPATCH_PROPERTYGET, &none, &out, nullptr, nullptr);
    // The call may have filled `out` before failing, so it is cleared. Whatever the object's own
    // error was, the caller sees a type mismatch.
    if (FAILED(hr)) {
        VariantClear(&out);
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Expects the by-value view from dereference(). On success `out` owns its content; after a failure
// it may not even be initialised and must not be used or cleared.
HRESULT convert(const VARIANT& v, LCID lcid, USHORT flags, VARTYPE to, VARIANT& out)
{
    // Comes first so that VT_NULL to VT_NULL, or VT_ERROR to VT_ERROR, succeeds although neither
    // converts to another type.
    if (v.vt == to)
        return ownCopy(v, out);
    if (!isConvertible(v.vt))
        return DISP_E_BADVARTYPE;
    if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && to != VT_DISPATCH && to != VT_UNKNOWN) {
        if (flags & VARIANT_NOVALUEPROP)
            return DISP_E_TYPEMISMATCH;
        VARIANT value;
        HRESULT hr = valueOf(v, value);
        if (FAILED(hr))
            return hr;
        // The value of a value is not asked for: that could go on for ever.
        VARIANT plain;
        // The property may return a reference, so it is followed as well. `plain` borrows from
        // `value`, which therefore must not be cleared until the inner conversion is done.
        hr = dereference(value, plain);
        if (SUCCEEDED(hr))
            hr = convert(plain, lcid, flags | VARIANT_NOVALUEPROP, to, out);
        VariantClear(&value);
        return hr;
    }
    if (v.vt == VT_NULL || v.vt == VT_ERROR)
        return DISP_E_TYPEMISMATCH;
    const LocaleInfo& numeric = localeFor(lcid, Category::Numeric);
    if (isIntegerType(to))
        return toInteger(v, to, numeric, out);
    switch (to) {
    case VT_R4:
    case VT_R8:
        return toReal(v, to, numeric, out);
    case VT_DATE:
        return toDate(v, numeric, localeFor(lcid, Category::Time), out);
    case VT_BOOL:
        return toBool(v, numeric, localeFor(lcid, Category::Messages), out);
    case VT_BSTR:
        return toString(v, flags, numeric, localeFor(lcid, Category::Time),
                        localeFor(lcid, Category::Messages), out);
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return toObject(v, to, out);
    default:
        // VT_EMPTY, VT_NULL and VT_ERROR hold nothing another type could become.
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

// Writes without reading, so it suits raw memory. On a VARIANT in use it would leak the content,
// which calls for VariantClear().
COM_API void VariantInit(VARIANTARG* v)
{
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

COM_API HRESULT VariantClear(VARIANTARG* v)
{
    if (!v)
        return E_INVALIDARG;
    if (!isKnown(v->vt))
        return DISP_E_BADVARTYPE;
    const VARTYPE vt = v->vt;
    // Only an array held by value is owned. A reference falls through to the end: its type with
    // the flag equals none of those compared there, so its target is left alone.
    if (isArray(vt) && !isByRef(vt)) {
        // A locked array stays, and so does the VARIANT that holds it.
        if (v->parray && v->parray->cLocks > 0)
            return DISP_E_ARRAYISLOCKED;
        v->vt = VT_EMPTY;
        // The pointer is taken out before the array is destroyed, since releasing its elements may
        // also come back to this VARIANT.
        return SafeArrayDestroy(std::exchange(v->parray, nullptr));
    }
    // Empty the VARIANT first: a Release may come back to it.
    v->vt = VT_EMPTY;
    if (vt == VT_BSTR) {
        SysFreeString(std::exchange(v->bstrVal, nullptr));
    } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (IUnknown* p = std::exchange(v->punkVal, nullptr))
            p->Release();
    }
    return S_OK;
}

COM_API HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!isKnown(src->vt))
        return DISP_E_BADVARTYPE;
    if (dest == src)
        return S_OK;
    VARIANT copy;
    // The copy is complete before dest is touched. A failure therefore leaves dest as it was, and
    // src may lie inside something that clearing dest frees.
    HRESULT hr = ownCopy(*src, copy);
    if (FAILED(hr))
        return hr;
    return assign(dest, copy);
}

COM_API HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src)
{
    if (!dest || !src)
        return E_INVALIDARG;
    if (!isKnown(src->vt))
        return DISP_E_BADVARTYPE;
    // There is no shortcut for dest == src: a reference copied onto itself is replaced by the
    // value it refers to, already copied when assign() clears dest.
    VARIANT plain;
    HRESULT hr = dereference(*src, plain);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    hr = ownCopy(plain, copy);
    if (FAILED(hr))
        return hr;
    return assign(dest, copy);
}

COM_API HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* src, LCID lcid,
                                    USHORT flags, VARTYPE vt)
{
    if (!dest || !src)
        return E_INVALIDARG;
    // The target must be a plain type, without the array or reference flag.
    if (!isKnown(src->vt) || !isConvertible(vt) || (vt & ~VT_TYPEMASK))
        return DISP_E_BADVARTYPE;
    VARIANT plain;
    HRESULT hr = dereference(*src, plain);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    // Building strings may throw, and an exception must not leave this C-style interface. Any
    // exception is reported as lack of memory.
    try {
        hr = convert(plain, lcid, flags, vt, result);
    } catch (...) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        return hr;
    // dest changes only now, so a failed conversion keeps its old value, and converting in place
    // (dest == src) works because `result` no longer depends on the source.
    return assign(dest, result);
}

COM_API HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt)
{
    return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}
