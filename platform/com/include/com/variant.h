// SPDX-License-Identifier: MIT
// com::Variant: an owned VARIANT.
#pragma once

#include <com/bstr.h>
#include <com/ptr.h>

namespace com {

// Owns the contents of one VARIANT and frees them through VariantClear on destruction. It adds no
// data members, so it can be passed wherever a VARIANT is expected. Copies go through VariantCopy
// and may throw, while moves and swaps only transfer the raw bits. Values enter through the
// from... functions or put(), and leave with their ownership through detach().
class Variant : public VARIANT
{
public:
    Variant() noexcept { VariantInit(this); }
    // Delegating first makes this a valid empty VARIANT, which VariantCopy needs because it clears
    // its destination. It also means the destructor runs if checkCopy throws.
    Variant(const VARIANT& v) : Variant() { checkCopy(VariantCopy(this, &v)); }
    // The cast selects the VARIANT overload; without it the constructor would delegate to itself.
    Variant(const Variant& v) : Variant(static_cast<const VARIANT&>(v)) {}
    // The bits are taken over without AddRef or a string copy, so the source must be reset or both
    // destructors would free the same value.
    Variant(Variant&& v) noexcept : VARIANT(v) { VariantInit(&v); }
    ~Variant() { VariantClear(this); }
    Variant& operator=(const Variant& v)
    {
        // The copy is made before anything changes, so a throw leaves the old value intact and
        // self-assignment works.
        Variant(v).swap(*this);
        return *this;
    }
    Variant& operator=(Variant&& v) noexcept
    {
        Variant(std::move(v)).swap(*this);
        return *this;
    }
    void swap(Variant& o) noexcept
    {
        // Swaps the bases, since std::swap on Variant itself would use move assignment, which
        // calls this function again.
        std::swap(static_cast<VARIANT&>(*this), static_cast<VARIANT&>(o));
    }

    static Variant null() noexcept
    {
        Variant v;
        v.vt = VT_NULL;
        return v;
    }
    static Variant fromLong(LONG x) noexcept
    {
        Variant v;
        v.vt = VT_I4;
        v.lVal = x;
        return v;
    }
    static Variant fromShort(SHORT x) noexcept
    {
        Variant v;
        v.vt = VT_I2;
        v.iVal = x;
        return v;
    }
    static Variant fromDouble(double x) noexcept
    {
        Variant v;
        v.vt = VT_R8;
        v.dblVal = x;
        return v;
    }
    static Variant fromDate(DATE x) noexcept
    {
        Variant v;
        v.vt = VT_DATE;
        v.date = x;
        return v;
    }
    static Variant fromBool(bool x) noexcept
    {
        Variant v;
        v.vt = VT_BOOL;
        v.boolVal = toVariantBool(x);
        return v;
    }
    static Variant fromString(std::u16string_view s)
    {
        Variant v;
        // The type is set only after the string exists; if building it throws, v is still empty.
        v.bstrVal = Bstr(s).detach();
        v.vt = VT_BSTR;
        return v;
    }
    static Variant fromDispatch(IDispatch* p) noexcept
    {
        Variant v;
        v.vt = VT_DISPATCH;
        v.pdispVal = p;
        // This reference is the Variant's own, released by VariantClear; the caller keeps theirs.
        if (p)
            p->AddRef();
        return v;
    }
    static Variant fromUnknown(IUnknown* p) noexcept
    {
        Variant v;
        v.vt = VT_UNKNOWN;
        v.punkVal = p;
        if (p)
            p->AddRef();
        return v;
    }

    VARIANT* ptr() noexcept { return this; }
    // Clears and exposes the VARIANT for an out-parameter.
    VARIANT* put() noexcept
    {
        VariantClear(this);
        return this;
    }
    // The caller must clear the returned VARIANT; this one is left empty and can be reused.
    [[nodiscard]] VARIANT detach() noexcept
    {
        VARIANT v = *this;
        VariantInit(this);
        return v;
    }
    bool isNull() const noexcept { return vt == VT_NULL; }
    bool isEmpty() const noexcept { return vt == VT_EMPTY; }

    // Converts a copy; the HRESULT of VariantChangeType on failure.
    HRESULT changeType(VARTYPE to, Variant& out, LCID lcid = LOCALE_USER_DEFAULT) const noexcept
    {
        // out must not be this same object, because put() clears it before the source is read.
        return VariantChangeTypeEx(out.put(), this, lcid, 0, to);
    }

private:
    static void checkCopy(HRESULT hr)
    {
        // Any failure code turns into std::bad_alloc, so the original HRESULT does not reach the
        // catcher.
        if (FAILED(hr))
            throw std::bad_alloc();
    }
};

} // namespace com
