// SPDX-License-Identifier: MIT
// VariantChangeType(Ex) between VARIANTs built from the input.
//
// Input: a byte choosing the LCID, a byte of conversion flags, two bytes of target type, a byte
// choosing in-place conversion and ChangeType or ChangeTypeEx, then the source VARIANT (see
// build()). Sources hold plain values, BSTRs made from input text, objects of this harness whose
// value property is itself built from the input, and VT_BYREF forms pointing at real storage;
// never a pointer made up from input bytes. The target type may be anything.
//
// Checks: a failed conversion leaves the destination as it was; a successful one gives the type
// asked for; integers and Booleans survive a trip through text in the same locale; objects are
// released as often as they are held.
#include "fuzzinput.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/variant.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr LCID kLcids[] = {
    0x0409, 0x0407, 0x040C, LOCALE_USER_DEFAULT, 0x0807, LOCALE_INVARIANT, 0x0411, 0,
};

class Arena;

// An object whose DISPID_VALUE property is a VARIANT; counts its references.
class ValueObject final : public IDispatch
{
public:
    com::Variant value;
    HRESULT failure = S_OK; // answered by Invoke instead of the value when set
    ULONG refs = 1;

    HRESULT QueryInterface(REFIID iid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (iid == IUnknown::iid || iid == IDispatch::iid) {
            *ppv = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override
    {
        if (refs == 0)
            fuzz::fail("an object released more often than it was held");
        return --refs; // the arena owns the storage
    }
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO*, UINT*) override
    {
        if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET))
            return DISP_E_MEMBERNOTFOUND;
        if (params && params->cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        if (failure != S_OK)
            return failure;
        if (!result)
            return E_POINTER;
        return VariantCopy(result, &value);
    }

protected:
    // Not a COM destructor: the arena deletes the objects at the end of an input.
    friend class Arena;
    ~ValueObject() = default;
};

// Storage for everything a source VARIANT points at; lives for one input.
class Arena
{
public:
    ~Arena()
    {
        release();
        for (ValueObject* o : objects)
            delete o;
        for (BSTR b : bstrs)
            SysFreeString(b);
    }
    // Lets go of every object the storage holds, so that only the arena's own references stay.
    void release()
    {
        for (com::Variant& v : variants)
            VariantClear(v.ptr());
        for (ValueObject* o : objects)
            VariantClear(o->value.ptr());
    }
    std::deque<LONG> longs;
    std::deque<SHORT> shorts;
    std::deque<double> doubles;
    std::deque<VARIANT_BOOL> bools;
    std::deque<BSTR> bstrs;
    std::deque<com::Variant> variants;
    std::vector<ValueObject*> objects;
};

com::Bstr bstrFrom(fuzz::Input& in)
{
    const std::string_view s = in.text(64);
    if (in.flag()) // raw UTF-16 (odd byte dropped), else UTF-8
        return com::Bstr(
            std::u16string_view(reinterpret_cast<const char16_t*>(s.data()), s.size() / 2));
    return com::Bstr::fromUtf8(s);
}

void build(fuzz::Input& in, Arena& arena, VARIANT& v, int depth);

ValueObject* objectFrom(fuzz::Input& in, Arena& arena, int depth)
{
    auto* o = new ValueObject;
    arena.objects.push_back(o);
    if (in.pick(8) == 0)
        o->failure = in.flag() ? DISP_E_MEMBERNOTFOUND : E_FAIL;
    build(in, arena, o->value, depth + 1);
    o->AddRef(); // the reference of the VARIANT that will hold it
    return o;
}

// A source VARIANT. Objects it holds are AddRef'd for it.
void build(fuzz::Input& in, Arena& arena, VARIANT& v, int depth)
{
    VariantInit(&v);
    const unsigned choice = in.pick(depth < 3 ? 26 : 20);
    switch (choice) {
    // clang-format off
    case 0: v.vt = VT_EMPTY; break;
    case 1: v.vt = VT_NULL; break;
    case 2: v.vt = VT_I2; v.iVal = in.raw<SHORT>(); break;
    case 3: v.vt = VT_I4; v.lVal = in.raw<LONG>(); break;
    case 4: v.vt = VT_R4; v.fltVal = in.raw<float>(); break;
    case 5: v.vt = VT_R8; v.dblVal = in.raw<double>(); break;
    case 6: v.vt = VT_DATE; v.date = in.raw<double>(); break;
    case 7: v.vt = VT_BSTR; v.bstrVal = bstrFrom(in).detach(); break;
    case 8: v.vt = VT_BOOL; v.boolVal = VARIANT_BOOL(in.raw<SHORT>()); break;
    case 9: v.vt = VT_ERROR; v.scode = in.raw<SCODE>(); break;
    case 10: v.vt = VT_I1; v.llVal = in.raw<std::int8_t>(); break;
    case 11: v.vt = VT_UI1; v.bVal = in.raw<BYTE>(); break;
    case 12: v.vt = VT_UI2; v.iVal = in.raw<SHORT>(); break;
    case 13: v.vt = VT_UI4; v.lVal = in.raw<LONG>(); break;
    case 14: v.vt = VT_I8; v.llVal = in.raw<LONGLONG>(); break;
    case 15: v.vt = VT_UI8; v.llVal = in.raw<LONGLONG>(); break;
    case 16: v.vt = VT_INT; v.lVal = in.raw<LONG>(); break;
    case 17: v.vt = VT_UINT; v.lVal = in.raw<LONG>(); break;
    case 18: v.vt = VT_CY; v.llVal = in.raw<LONGLONG>(); break; // no pointers in a currency
    case 19: v.vt = VT_DISPATCH; v.pdispVal = nullptr; break;
    // clang-format on
    // Deeper forms: objects and references.
    case 20:
        v.vt = VT_DISPATCH;
        v.pdispVal = objectFrom(in, arena, depth);
        break;
    case 21:
        v.vt = VT_UNKNOWN;
        v.punkVal = objectFrom(in, arena, depth);
        break;
    case 22:
        v.vt = VT_BYREF | VT_VARIANT;
        v.pvarVal = &arena.variants.emplace_back();
        build(in, arena, *v.pvarVal, depth + 1);
        break;
    case 23:
        v.vt = VT_BYREF | VT_I4;
        v.plVal = &arena.longs.emplace_back(in.raw<LONG>());
        break;
    case 24:
        v.vt = VT_BYREF | VT_BSTR;
        v.pbstrVal = &arena.bstrs.emplace_back(bstrFrom(in).detach());
        break;
    default:
        switch (in.pick(3)) {
        case 0:
            v.vt = VT_BYREF | VT_R8;
            v.pdblVal = &arena.doubles.emplace_back(in.raw<double>());
            break;
        case 1:
            v.vt = VT_BYREF | VT_I2;
            v.piVal = &arena.shorts.emplace_back(in.raw<SHORT>());
            break;
        default:
            v.vt = VT_BYREF | VT_BOOL;
            v.pboolVal = &arena.bools.emplace_back(VARIANT_BOOL(in.raw<SHORT>()));
        }
    }
}

VARTYPE targetFrom(fuzz::Input& in)
{
    static constexpr VARTYPE kKnown[] = {
        VT_EMPTY, VT_NULL,  VT_I2,       VT_I4,      VT_R4,      VT_R8,  VT_DATE,   VT_BSTR,
        VT_BOOL,  VT_ERROR, VT_I1,       VT_UI1,     VT_UI2,     VT_UI4, VT_I8,     VT_UI8,
        VT_INT,   VT_UINT,  VT_DISPATCH, VT_UNKNOWN, VT_VARIANT, VT_CY,  VT_DECIMAL};
    const std::uint16_t raw = in.raw<std::uint16_t>();
    if (raw & 0x8000)
        return VARTYPE(raw & 0x7FFF); // anything, flags included
    return kKnown[raw % std::size(kKnown)];
}

bool sameBits(const VARIANT& a, const VARIANT& b)
{
    return a.vt == b.vt && a.llVal == b.llVal && a.rec.pRecInfo == b.rec.pRecInfo;
}

// The value of an integer or Boolean VARIANT.
LONGLONG integerOf(const VARIANT& v)
{
    switch (v.vt) {
    // clang-format off
    case VT_I2: return v.iVal;
    case VT_I4: case VT_INT: return v.lVal;
    case VT_I1: return static_cast<std::int8_t>(v.bVal);
    case VT_UI1: return v.bVal;
    case VT_UI2: return static_cast<USHORT>(v.iVal);
    case VT_UI4: case VT_UINT: return static_cast<ULONG>(v.lVal);
    case VT_BOOL: return v.boolVal != 0;
    default: return 0;
        // clang-format on
    }
}

bool isInteger(VARTYPE vt)
{
    switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_BOOL:
        return true;
    default:
        return false;
    }
}

// An integer or Boolean written as text reads back as itself.
void checkTextTrip(const VARIANT& value, LCID lcid, USHORT flags)
{
    if (!isInteger(value.vt))
        return;
    com::Variant text;
    if (VariantChangeTypeEx(text.ptr(), &value, lcid, flags, VT_BSTR) != S_OK)
        fuzz::fail("an integer that does not convert to text");
    fuzz::check(text.vt == VT_BSTR, "text of the wrong type");
    com::Variant back;
    const HRESULT hr = VariantChangeTypeEx(back.ptr(), &text, lcid, 0, value.vt);
    fuzz::check(hr == S_OK, "an integer written as text does not read back");
    fuzz::check(back.vt == value.vt, "an integer read back with another type");
    fuzz::check(integerOf(back) == integerOf(value), "an integer read back as another value");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const LCID lcid = kLcids[in.pick(std::size(kLcids))];
    const auto flags =
        USHORT(in.byte() & (VARIANT_NOVALUEPROP | VARIANT_ALPHABOOL | VARIANT_LOCALBOOL));
    const VARTYPE target = targetFrom(in);
    const std::uint8_t mode = in.byte();
    const bool inPlace = mode & 1;
    const bool extended = mode & 2;
    {
        Arena arena;
        com::Variant source;
        build(in, arena, source, 0);

        // A destination holding a string, so that a conversion that frees or overwrites it on
        // failure shows.
        com::Variant dest = com::Variant::fromString(u"unchanged");
        VARIANT* to = inPlace ? source.ptr() : dest.ptr();
        const VARIANT before = *to;
        const HRESULT hr = extended ? VariantChangeTypeEx(to, &source, lcid, flags, target)
                                    : VariantChangeType(to, &source, flags, target);
        if (FAILED(hr)) {
            fuzz::check(sameBits(*to, before), "a failed conversion changed its destination");
            fuzz::check(hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW ||
                            hr == DISP_E_BADVARTYPE || hr == E_INVALIDARG ||
                            hr == DISP_E_MEMBERNOTFOUND || hr == E_FAIL || hr == E_OUTOFMEMORY,
                        "an unexpected failure");
        } else {
            fuzz::check(to->vt == target, "a conversion to another type than asked for");
            checkTextTrip(*to, extended ? lcid : LOCALE_USER_DEFAULT, 0);
            com::Variant copy;
            fuzz::check(VariantCopyInd(copy.ptr(), to) == S_OK, "the result does not copy");
        }
        // source and dest are cleared here, before the arena goes.
        VariantClear(source.ptr());
        VariantClear(dest.ptr());
        arena.release();
        for (const ValueObject* o : arena.objects)
            fuzz::check(o->refs == 1, "an object is held or released too often");
    }
    return 0;
}
