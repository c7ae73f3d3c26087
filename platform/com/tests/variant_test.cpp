// SPDX-License-Identifier: MIT
// VARIANT lifetime (init, clear, copy, copy with dereference) and coercion.
#include "sample.h"

#include <com/variant.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using com::Variant;

// Sets the tag and all 64 payload bits without any allocation, so it suits plain numeric types and
// tags the named factories do not offer, such as the unknown type 0x0FFF. Writing through llVal
// fills the whole union, and a narrower type then reads its low bytes: ofType(VT_UI1, 255) gives
// bVal 255.
Variant ofType(VARTYPE vt, LONGLONG bits)
{
    Variant v;
    v.vt = vt;
    v.llVal = bits;
    return v;
}
Variant ofFloat(float f)
{
    Variant v;
    v.vt = VT_R4;
    v.fltVal = f;
    return v;
}
Variant ofError(SCODE code)
{
    Variant v;
    v.vt = VT_ERROR;
    v.scode = code;
    return v;
}

// Equality of the value a conversion produced with the one expected.
::testing::AssertionResult sameValue(const VARIANT& got, const VARIANT& want)
{
    // The types must agree before any payload is read, because the switch picks the union member
    // by want.vt alone and would otherwise compare unrelated bytes of got.
    if (got.vt != want.vt)
        return ::testing::AssertionFailure() << "vt " << got.vt << ", expected " << want.vt;
    bool same = true;
    switch (want.vt) {
    // These two types carry no payload, so equal tags are already equal values.
    case VT_EMPTY:
    case VT_NULL:
        break;
    // Signed and unsigned types of one width share a branch, since equal bits mean equal values
    // once the tags match. Only the bytes of that width are compared, as the rest of the union may
    // hold leftovers.
    case VT_I1:
    case VT_UI1:
        same = got.bVal == want.bVal;
        break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        same = got.iVal == want.iVal;
        break;
    case VT_R4:
        same = got.fltVal == want.fltVal;
        break;
    case VT_R8:
    case VT_DATE:
        // Conversions through text or dates may differ in the last bits, so a small absolute
        // tolerance applies. A NaN on either side fails the comparison, because no comparison with
        // NaN holds.
        same = std::fabs(got.dblVal - want.dblVal) < 1e-9;
        break;
    case VT_BSTR:
        // Strings are compared by content; a conversion produces its own BSTR, so the pointers are
        // expected to differ.
        same = com::view(got.bstrVal) == com::view(want.bstrVal);
        if (!same)
            return ::testing::AssertionFailure()
                   << "\"" << com::utf16ToUtf8(com::view(got.bstrVal)) << "\", expected \""
                   << com::utf16ToUtf8(com::view(want.bstrVal)) << "\"";
        break;
    case VT_I8:
    case VT_UI8:
        same = got.llVal == want.llVal;
        break;
    default:
        // The remaining types used here, such as VT_I4, VT_UI4 and VT_ERROR, fit the 32 bits of
        // lVal. Tests that convert to interface pointers compare the pointers themselves instead
        // of coming here.
        same = got.lVal == want.lVal;
        break;
    }
    if (!same)
        return ::testing::AssertionFailure() << "a different value of type " << want.vt;
    return ::testing::AssertionSuccess();
}

TEST(VariantTest, InitClearAndCopyOwnWhatTheyHold)
{
    Variant v = Variant::fromString(u"text");
    VARIANT copy;
    // VariantCopy clears its destination first, so the destination must hold a valid type before
    // the call; stack garbage could be taken for something to free.
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_NE(copy.bstrVal, v.bstrVal); // a string is copied, not shared
    EXPECT_EQ(com::view(copy.bstrVal), u"text");
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);

    // Interfaces are counted: a copy adds a reference, clearing drops it.
    com::Ptr<Sample> sample = Sample::create();
    // Reads the current reference count without changing it: AddRef raises it by one and Release
    // returns the count after lowering it again.
    auto refs = [&] {
        sample->AddRef();
        return sample->Release();
    };
    Variant d = Variant::fromDispatch(sample.get());
    // One reference belongs to the sample pointer and the second to d.
    EXPECT_EQ(refs(), 2u);
    {
        // The copy holds a third reference, which its destructor gives back at the closing brace.
        Variant e = d;
        EXPECT_EQ(refs(), 3u);
    }
    EXPECT_EQ(refs(), 2u);
    // put() empties the variant before handing out its address, so the count falls from 2 to 1
    // although nothing is written through the result.
    d.put();
    EXPECT_EQ(refs(), 1u);

    // A reference owns nothing: clearing it frees nothing.
    BSTR owned = SysAllocString(u"kept");
    VARIANT ref;
    VariantInit(&ref);
    // pbstrVal points at the local variable owned, not at the characters, so the string still has
    // to be released through owned at the end of the test.
    ref.vt = VT_BYREF | VT_BSTR;
    ref.pbstrVal = &owned;
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(com::view(owned), u"kept");
    SysFreeString(owned);
}

TEST(VariantTest, CopyingOntoItselfAndBadTypes)
{
    Variant v = Variant::fromString(u"same");
    const BSTR before = v.bstrVal;
    // Clearing the destination first would free the very string about to be copied. The unchanged
    // pointer below shows that copying onto itself leaves the value alone.
    EXPECT_EQ(VariantCopy(&v, &v), S_OK);
    EXPECT_EQ(v.bstrVal, before);

    VARIANT bad;
    VariantInit(&bad);
    // With an unknown tag there is no way to tell what the payload owns, so clearing has to be
    // refused instead of guessed at.
    bad.vt = 0x0FFF;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(v.put(), &bad), DISP_E_BADVARTYPE);
    bad.vt = VT_VARIANT; // only by reference
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    bad.vt = VT_ARRAY | VT_I8; // no SAFEARRAY of this element type
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(VariantTest, CopyIndDereferences)
{
    LONG number = 7;
    BSTR text = SysAllocString(u"by ref");
    Variant inner = Variant::fromString(u"inside");

    // One row per kind of reference. The target is an untyped pointer so that all kinds fit one
    // table, and it must outlive the loop because the VARIANT built from it owns nothing.
    struct Case
    {
        const char* name;
        VARTYPE vt;
        void* target;
        Variant want;
    };
    const Case cases[] = {
        {"long", VT_BYREF | VT_I4, &number, Variant::fromLong(7)},
        {"string", VT_BYREF | VT_BSTR, &text, Variant::fromString(u"by ref")},
        {"variant", VT_BYREF | VT_VARIANT, &inner, Variant::fromString(u"inside")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = c.vt;
        // byref overlaps the typed pointers such as plVal and pbstrVal in the union, so one
        // assignment serves each row; vt tells the callee how to read it.
        ref.byref = c.target;
        Variant out;
        ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
        EXPECT_TRUE(sameValue(out, c.want));
        if (out.vt == VT_BSTR) {
            EXPECT_NE(out.bstrVal, text); // its own copy
        }
    }
    // In place: the reference is replaced by the value.
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_BYREF | VT_I4;
    ref.plVal = &number;
    // Source and destination are the same VARIANT, and plVal shares its storage with lVal. The
    // number must therefore be fetched through the pointer before the result is written over it.
    ASSERT_EQ(VariantCopyInd(&ref, &ref), S_OK);
    EXPECT_EQ(ref.vt, VT_I4);
    EXPECT_EQ(ref.lVal, 7);
    // The references and copies above never took over this string, so its allocator releases it
    // here.
    SysFreeString(text);
}

TEST(VariantTest, ChangeTypeFollowsTheAutomationRules)
{
    // One conversion and its outcome. Rows that stop before flags and lcid run with no flags and
    // in the US English locale.
    struct Case
    {
        const char* name;
        Variant from;
        VARTYPE to;
        HRESULT hr;
        // Compared only when hr is a success code; failing rows leave it empty.
        Variant want;
        USHORT flags = 0;
        LCID lcid = LCID_EN_US;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. At the limits, 2147483647.5
    // rounds to 2147483648, one beyond a LONG, while -2147483648.5 rounds to -2147483648 and still
    // fits. True has all bits set, hence -1 as I4 and 255 as UI1. A comma is the decimal sign in
    // German but a grouping sign in English, so "1,5" reads as 1.5 or 15. Dates count days from 30
    // December 1899: 2.5 is noon on 1 January 1900, and negative numbers lie before that day.
    const Case cases[] = {
        // integers among themselves
        {"I4 to I2", Variant::fromLong(42), VT_I2, S_OK, Variant::fromShort(42)},
        {"I4 beyond I2", Variant::fromLong(40000), VT_I2, DISP_E_OVERFLOW, {}},
        {"negative to UI1", Variant::fromLong(-1), VT_UI1, DISP_E_OVERFLOW, {}},
        {"I4 to UI1", Variant::fromLong(255), VT_UI1, S_OK, ofType(VT_UI1, 255)},
        {"I8 beyond I4", ofType(VT_I8, 1LL << 40), VT_I4, DISP_E_OVERFLOW, {}},
        {"UI1 to I8", ofType(VT_UI1, 200), VT_I8, S_OK, ofType(VT_I8, 200)},
        // floating values round halves to even
        {"2.5 to I4", Variant::fromDouble(2.5), VT_I4, S_OK, Variant::fromLong(2)},
        {"3.5 to I4", Variant::fromDouble(3.5), VT_I4, S_OK, Variant::fromLong(4)},
        {"-2.5 to I4", Variant::fromDouble(-2.5), VT_I4, S_OK, Variant::fromLong(-2)},
        {"2.6 to I2", Variant::fromDouble(2.6), VT_I2, S_OK, Variant::fromShort(3)},
        {"R8 just beyond I4", Variant::fromDouble(2147483647.5), VT_I4, DISP_E_OVERFLOW, {}},
        {"R8 lowest I4", Variant::fromDouble(-2147483648.5), VT_I4, S_OK,
         Variant::fromLong(-2147483647 - 1)},
        {"R8 beyond R4", Variant::fromDouble(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        {"R4 to R8", ofFloat(0.5f), VT_R8, S_OK, Variant::fromDouble(0.5)},
        {"date to I4", Variant::fromDate(2.75), VT_I4, S_OK, Variant::fromLong(3)},
        // Booleans
        {"true to I4", Variant::fromBool(true), VT_I4, S_OK, Variant::fromLong(-1)},
        {"true to UI1", Variant::fromBool(true), VT_UI1, S_OK, ofType(VT_UI1, 255)},
        {"true to text", Variant::fromBool(true), VT_BSTR, S_OK, Variant::fromString(u"-1")},
        {"false to text", Variant::fromBool(false), VT_BSTR, S_OK, Variant::fromString(u"0")},
        {"true to word", Variant::fromBool(true), VT_BSTR, S_OK, Variant::fromString(u"True"),
         VARIANT_ALPHABOOL},
        {"false to word", Variant::fromBool(false), VT_BSTR, S_OK, Variant::fromString(u"False"),
         VARIANT_ALPHABOOL},
        {"true to German word", Variant::fromBool(true), VT_BSTR, S_OK,
         Variant::fromString(u"Wahr"), VARIANT_LOCALBOOL, LCID_DE_DE},
        {"number to Boolean", Variant::fromDouble(0.25), VT_BOOL, S_OK, Variant::fromBool(true)},
        {"zero to Boolean", Variant::fromLong(0), VT_BOOL, S_OK, Variant::fromBool(false)},
        {"word to Boolean", Variant::fromString(u"true"), VT_BOOL, S_OK, Variant::fromBool(true)},
        {"German word to Boolean", Variant::fromString(u"Falsch"), VT_BOOL, S_OK,
         Variant::fromBool(false), 0, LCID_DE_DE},
        {"digit text to Boolean", Variant::fromString(u"0"), VT_BOOL, S_OK,
         Variant::fromBool(false)},
        {"other text to Boolean", Variant::fromString(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
        // text, through the locale
        {"text to I4", Variant::fromString(u" 12 "), VT_I4, S_OK, Variant::fromLong(12)},
        {"word to I4", Variant::fromString(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"empty text to I4", Variant::fromString(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"text beyond I2", Variant::fromString(u"32768"), VT_I2, DISP_E_OVERFLOW, {}},
        {"German decimal", Variant::fromString(u"1,5"), VT_R8, S_OK, Variant::fromDouble(1.5), 0,
         LCID_DE_DE},
        {"English grouping", Variant::fromString(u"1,5"), VT_R8, S_OK, Variant::fromDouble(15)},
        {"I4 to text", Variant::fromLong(-42), VT_BSTR, S_OK, Variant::fromString(u"-42")},
        {"R8 to text", Variant::fromDouble(1.5), VT_BSTR, S_OK, Variant::fromString(u"1.5")},
        {"R8 to German text", Variant::fromDouble(1.5), VT_BSTR, S_OK, Variant::fromString(u"1,5"),
         0, LCID_DE_DE},
        {"R8 with 15 digits", Variant::fromDouble(1.0 / 3), VT_BSTR, S_OK,
         Variant::fromString(u"0.333333333333333")},
        {"large R8 to text", Variant::fromDouble(1e20), VT_BSTR, S_OK,
         Variant::fromString(u"1E+20")},
        {"R4 to text", ofFloat(0.1f), VT_BSTR, S_OK, Variant::fromString(u"0.1")},
        {"UI4 to text", ofType(VT_UI4, 0xFFFFFFFF), VT_BSTR, S_OK,
         Variant::fromString(u"4294967295")},
        // dates
        {"date to text", Variant::fromDate(2.5), VT_BSTR, S_OK,
         Variant::fromString(u"1/1/1900 12:00:00 PM")},
        {"date to German text", Variant::fromDate(45000.75), VT_BSTR, S_OK,
         Variant::fromString(u"15.03.2023 18:00:00"), 0, LCID_DE_DE},
        {"text to date", Variant::fromString(u"3/15/2023"), VT_DATE, S_OK,
         Variant::fromDate(45000)},
        {"ISO text to date", Variant::fromString(u"2023-03-15T12:00"), VT_DATE, S_OK,
         Variant::fromDate(45000.5)},
        {"number beyond the dates", Variant::fromDouble(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
        {"number to date", Variant::fromLong(-1), VT_DATE, S_OK, Variant::fromDate(-1)},
        // empty, null, error
        {"empty to I4", Variant(), VT_I4, S_OK, Variant::fromLong(0)},
        {"empty to text", Variant(), VT_BSTR, S_OK, Variant::fromString(u"")},
        {"empty to Boolean", Variant(), VT_BOOL, S_OK, Variant::fromBool(false)},
        {"null to null", Variant::null(), VT_NULL, S_OK, Variant::null()},
        {"null to I4", Variant::null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"null to text", Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
        {"I4 to null", Variant::fromLong(1), VT_NULL, DISP_E_TYPEMISMATCH, {}},
        {"error to I4", ofError(DISP_E_PARAMNOTFOUND), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {"number to object", Variant::fromLong(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
        // types the runtime does not know
        {"to currency", Variant::fromLong(1), VT_CY, DISP_E_BADVARTYPE, {}},
        {"to VARIANT", Variant::fromLong(1), VT_VARIANT, DISP_E_BADVARTYPE, {}},
        {"to a reference", Variant::fromLong(1), VT_BYREF | VT_I4, DISP_E_BADVARTYPE, {}},
        {"from an unknown type", ofType(0x0FFF, 0), VT_I4, DISP_E_BADVARTYPE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A recognisable value, so that a failed conversion which clears or overwrites its
        // destination is noticed.
        Variant out = Variant::fromLong(999);
        const HRESULT hr = VariantChangeTypeEx(&out, &c.from, c.lcid, c.flags, c.to);
        EXPECT_EQ(hr, c.hr) << std::hex << hr;
        // The branch follows the expected result, not the actual one, so a row that fails or
        // succeeds unexpectedly still has its output checked against what the table promises.
        if (SUCCEEDED(c.hr)) {
            EXPECT_TRUE(sameValue(out, c.want));
        } else
            EXPECT_TRUE(sameValue(out, Variant::fromLong(999))); // left as it was
    }
}

TEST(VariantTest, ChangeTypeFollowsReferences)
{
    // 300 does not fit one byte, so reading the target with too narrow a type would give 44
    // instead of 300.
    SHORT number = 300;
    BSTR text = SysAllocString(u"7");
    // This row needs two steps: follow the reference to the inner VARIANT, then convert the string
    // found there to a number.
    Variant inner = Variant::fromString(u"8");
    struct Case
    {
        const char* name;
        VARTYPE vt;
        void* target;
        LONG want;
    };
    const Case cases[] = {
        {"short", VT_BYREF | VT_I2, &number, 300},
        {"string", VT_BYREF | VT_BSTR, &text, 7},
        {"variant", VT_BYREF | VT_VARIANT, &inner, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT ref;
        VariantInit(&ref);
        ref.vt = c.vt;
        ref.byref = c.target;
        Variant out;
        // This call takes no LCID. The rows use plain digits without decimal or grouping signs, so
        // they do not depend on the locale's separators.
        ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
        EXPECT_TRUE(sameValue(out, Variant::fromLong(c.want)));
    }
    EXPECT_EQ(com::view(text), u"7"); // the referenced string is untouched
    SysFreeString(text);

    VARIANT dangling;
    VariantInit(&dangling);
    dangling.vt = VT_BYREF | VT_I4;
    dangling.plVal = nullptr;
    Variant out;
    // A reference with a null pointer is reported as a bad argument instead of being dereferenced.
    EXPECT_EQ(VariantChangeType(&out, &dangling, 0, VT_I4), E_INVALIDARG);
}

TEST(VariantTest, ChangeTypeInPlaceReplacesTheValue)
{
    Variant v = Variant::fromString(u"41");
    // The text has to be parsed before the destination is cleared, since both are the same VARIANT
    // and clearing frees the string.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_TRUE(sameValue(v, Variant::fromLong(41)));
    // The way back covers the opposite case, where a number without any allocation is replaced by
    // a newly allocated string.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_TRUE(sameValue(v, Variant::fromString(u"41")));
}

TEST(VariantTest, ObjectsConvertThroughTheirValueOrInterfaces)
{
    com::Ptr<Sample> sample = Sample::create();
    // A nonzero number is stored so that a conversion which reached this property by mistake would
    // produce 5 and not an error.
    sample->put_Value(5);
    // Sample's DISPID_VALUE (0) is not a member: asking for the value fails.
    Variant d = Variant::fromDispatch(sample.get());
    Variant out;
    EXPECT_EQ(VariantChangeType(&out, &d, 0, VT_I4), DISP_E_TYPEMISMATCH);
    // Here the flag forbids asking for a value at all, so the conversion ends in the same error
    // without relying on what the object would answer.
    EXPECT_EQ(VariantChangeType(&out, &d, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);

    // VT_DISPATCH <-> VT_UNKNOWN go through QueryInterface.
    Variant u = Variant::fromUnknown(sample->identity());
    ASSERT_EQ(VariantChangeType(&out, &u, 0, VT_DISPATCH), S_OK);
    // Interface pointers of one object may differ in address, so the comparison is made on COM
    // identity.
    EXPECT_TRUE(com::sameObject(out.pdispVal, sample.get()));
    // out still holds the IDispatch pointer from the step before; the conversion has to release it
    // when it stores the new one.
    ASSERT_EQ(VariantChangeType(&out, &d, 0, VT_UNKNOWN), S_OK);
    // Direct pointer comparison is valid here because COM requires an object to answer each query
    // for IUnknown with the same pointer.
    EXPECT_EQ(out.punkVal, sample->identity());
}

// An object whose value property (DISPID_VALUE) is a number.
class Valued final : public com::Object<Valued, IDispatch>
{
public:
    // Type information and name lookup are refused, so the conversion can succeed only by invoking
    // the fixed DISPID_VALUE directly.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                   UINT*) override
    {
        // Requests for another member, without the property-get flag or without a place for the
        // result are turned away before result is touched.
        if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result)
            return DISP_E_MEMBERNOTFOUND;
        // The value is handed out as text, so a caller wanting a number must fetch the property
        // and then convert "12.5" in a second step. The new BSTR belongs to the caller.
        result->vt = VT_BSTR;
        result->bstrVal = SysAllocString(u"12.5");
        return S_OK;
    }
};

TEST(VariantTest, ObjectWithAValuePropertyConvertsToIt)
{
    com::Ptr<Valued> valued = Valued::create();
    Variant d = Variant::fromDispatch(valued.get());
    Variant out;
    // The locale is given explicitly because "12.5" means twelve and a half only where the point
    // is the decimal sign.
    ASSERT_EQ(VariantChangeTypeEx(&out, &d, LCID_EN_US, 0, VT_R8), S_OK);
    EXPECT_TRUE(sameValue(out, Variant::fromDouble(12.5)));
    // With VARIANT_NOVALUEPROP the same object has no value to offer, so the failure shows that
    // the success above came through Invoke.
    EXPECT_EQ(VariantChangeTypeEx(&out, &d, LCID_EN_US, VARIANT_NOVALUEPROP, VT_R8),
              DISP_E_TYPEMISMATCH);
}

} // namespace
