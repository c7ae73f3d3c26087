// SPDX-License-Identifier: MIT
// SAFEARRAY: bounds, element copies in and out, locks, and arrays inside VARIANTs through
// VariantCopy, VariantClear and Invoke.
#include "sample.h"

#include <gtest/gtest.h>

namespace {

using com::Variant;

// Release returns the count left after the drop, so the pair leaves the count unchanged and yields
// its current value. The caller must already hold a reference, or Release would end the object.
LONG refsOf(IUnknown* p)
{
    p->AddRef();
    return static_cast<LONG>(p->Release());
}

TEST(SafeArrayTest, VectorOfDatesKeepsBoundsAndValues)
{
    // Three elements from lower bound 5 give the indexes 5 to 7, since the upper bound is 5 + 3 -
    // 1.
    SAFEARRAY* a = SafeArrayCreateVector(VT_DATE, 5, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(SafeArrayGetDim(a), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(a), 8u);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(a, &vt), S_OK);
    EXPECT_EQ(vt, VT_DATE);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(a, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(a, 1, &hi), S_OK);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 7);
    // Dimensions are numbered from 1, so a vector has neither a dimension 2 nor a dimension 0.
    EXPECT_EQ(SafeArrayGetLBound(a, 2, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(a, 0, &hi), DISP_E_BADINDEX);

    for (LONG i = 5; i <= 7; ++i) {
        // The values are 45005.5, 45006.5 and 45007.5. Halves are exact in a double, so the later
        // comparisons need no tolerance.
        DATE d = 45000.5 + i;
        EXPECT_EQ(SafeArrayPutElement(a, &i, &d), S_OK);
    }
    LONG outside = 8;
    DATE d = 0;
    EXPECT_EQ(SafeArrayGetElement(a, &outside, &d), DISP_E_BADINDEX);
    outside = 4;
    EXPECT_EQ(SafeArrayPutElement(a, &outside, &d), DISP_E_BADINDEX);

    // The raw pointer counts from zero whatever the lower bound is: data[0] is element 5 and
    // data[2] is element 7.
    DATE* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(data[0], 45005.5);
    EXPECT_EQ(data[2], 45007.5);
    // A locked array stays alive, in a VARIANT too.
    EXPECT_EQ(SafeArrayDestroy(a), DISP_E_ARRAYISLOCKED);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_DATE;
    // The VARIANT takes over the array without a copy, so clearing v is what finally frees it.
    v.parray = a;
    EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
    // A refused clear must leave the type in place, otherwise v would forget the array and the
    // later clear could not free it.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_DATE);
    EXPECT_EQ(SafeArrayUnaccessData(a), S_OK);
    // The first call gave back the only lock, so this one has nothing to release.
    EXPECT_EQ(SafeArrayUnaccessData(a), E_UNEXPECTED);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(SafeArrayTest, EmptyAndUnsupportedArrays)
{
    SAFEARRAY* empty = SafeArrayCreateVector(VT_DATE, 0, 0);
    ASSERT_NE(empty, nullptr);
    // Both start at 1, which is neither expected result, so a bounds call that wrote nothing would
    // be noticed.
    LONG lo = 1, hi = 1;
    SafeArrayGetLBound(empty, 1, &lo);
    SafeArrayGetUBound(empty, 1, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, -1);
    EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
    // Creation has no HRESULT to return, so a refused element type shows as a null pointer.
    EXPECT_EQ(SafeArrayCreateVector(VT_I8, 0, 1), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(static_cast<VARTYPE>(VT_ARRAY | VT_I4), 0, 1), nullptr);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayTest, BoundsWhoseUpperBoundDoesNotFitAreRefused)
{
    EXPECT_EQ(SafeArrayCreateVector(VT_DATE, 0x7fffffff, 10), nullptr);
    EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7fffffff, 2), nullptr);
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {3, 0x7ffffffe}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 2, bounds), nullptr);
    // The last bound that fits.
    SAFEARRAY* edge = SafeArrayCreateVector(VT_DATE, 0x7ffffff6, 10);
    ASSERT_NE(edge, nullptr);
    LONG hi = 0;
    ASSERT_EQ(SafeArrayGetUBound(edge, 1, &hi), S_OK);
    EXPECT_EQ(hi, 0x7fffffff);
    EXPECT_EQ(SafeArrayDestroy(edge), S_OK);
}

// A descriptor a host builds itself, on its stack, with nothing before it: without
// FADF_HAVEVARTYPE the type comes from the features, the size from cbElements.
TEST(SafeArrayTest, DescriptorsAHostBuiltAreReadAsTheyDescribeThemselves)
{
    struct HostArray
    {
        SAFEARRAY array;
    };
    BSTR texts[2] = {SysAllocString(u"one"), SysAllocString(u"two")};
    HostArray bstrs{};
    bstrs.array.cDims = 1;
    bstrs.array.fFeatures = FADF_BSTR | 0x0002; // FADF_STATIC: the host's memory
    bstrs.array.cbElements = sizeof(BSTR);
    bstrs.array.pvData = texts;
    bstrs.array.rgsabound[0] = {2, 0};
    VARIANT v;
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = &bstrs.array;
    Variant copy;
    ASSERT_EQ(VariantCopy(copy.put(), &v), S_OK);
    VARTYPE vt = VT_EMPTY;
    ASSERT_EQ(SafeArrayGetVartype(copy.parray, &vt), S_OK);
    EXPECT_EQ(vt, VT_BSTR);
    LONG i = 1;
    BSTR second = nullptr;
    ASSERT_EQ(SafeArrayGetElement(copy.parray, &i, &second), S_OK);
    EXPECT_EQ(std::u16string_view(second), u"two");
    EXPECT_NE(second, texts[1]);
    SysFreeString(second);

    double values[3] = {1.5, 2.5, 3.5};
    HostArray plain{};
    plain.array.cDims = 1;
    plain.array.fFeatures = 0x0001; // FADF_AUTO
    plain.array.cbElements = sizeof(double);
    plain.array.pvData = values;
    plain.array.rgsabound[0] = {3, 5};
    v.vt = VT_ARRAY | VT_R8;
    v.parray = &plain.array;
    Variant numbers;
    ASSERT_EQ(VariantCopy(numbers.put(), &v), S_OK);
    double value = 0;
    i = 7;
    ASSERT_EQ(SafeArrayGetElement(numbers.parray, &i, &value), S_OK);
    EXPECT_EQ(value, 3.5);
    EXPECT_EQ(SafeArrayGetVartype(&plain.array, &vt), E_INVALIDARG);
    // Bounds of its own beyond a LONG are refused, not wrapped.
    plain.array.rgsabound[0] = {10, 0x7fffffff};
    LONG hi = 0;
    EXPECT_EQ(SafeArrayGetUBound(&plain.array, 1, &hi), DISP_E_OVERFLOW);
    plain.array.rgsabound[0] = {3, 5};

    // A size that does not match the type it claims, or no data: refused, nothing read.
    plain.array.fFeatures = FADF_VARIANT;
    plain.array.cbElements = 2;
    EXPECT_EQ(SafeArrayCopy(&plain.array, &v.parray), E_INVALIDARG);
    plain.array.fFeatures = 0;
    plain.array.cbElements = 8;
    plain.array.pvData = nullptr;
    EXPECT_EQ(SafeArrayGetElement(&plain.array, &i, &value), E_INVALIDARG);
    for (BSTR t : texts)
        SysFreeString(t);
}

TEST(SafeArrayTest, TwoDimensionsAddressEveryCellOnce)
{
    // Each pair is a count followed by a lower bound: the first dimension runs from 1 to 2, the
    // second from 10 to 12.
    SAFEARRAYBOUND bounds[] = {{2, 1}, {3, 10}};
    SAFEARRAY* a = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(a, nullptr);
    LONG lo = 0, hi = 0;
    SafeArrayGetLBound(a, 2, &lo);
    SafeArrayGetUBound(a, 2, &hi);
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 12);
    for (LONG i = 1; i <= 2; ++i)
        for (LONG j = 10; j <= 12; ++j) {
            LONG idx[] = {j, i}; // right-most dimension first
            // Each cell gets its own number, 110 to 112 and 210 to 212, so two index pairs that
            // reached the same storage would show up.
            LONG value = i * 100 + j;
            EXPECT_EQ(SafeArrayPutElement(a, idx, &value), S_OK);
        }
    // Reading starts only after all writes are done; a check right after each write would miss a
    // cell overwritten later.
    for (LONG i = 1; i <= 2; ++i)
        for (LONG j = 10; j <= 12; ++j) {
            LONG idx[] = {j, i};
            LONG value = 0;
            EXPECT_EQ(SafeArrayGetElement(a, idx, &value), S_OK);
            EXPECT_EQ(value, i * 100 + j);
        }
    SafeArrayDestroy(a);
}

TEST(SafeArrayTest, ElementsAreCopiedNotShared)
{
    com::Ptr<Sample> sample = Sample::create();
    IUnknown* unk = sample->identity();
    // Later counts are compared with this baseline, so the test does not depend on how many
    // references exist already.
    const LONG before = refsOf(unk);

    SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    ASSERT_NE(a, nullptr);
    LONG i = 0;
    Variant text = Variant::fromString(u"first");
    EXPECT_EQ(SafeArrayPutElement(a, &i, &text), S_OK);
    i = 1;
    Variant object = Variant::fromUnknown(unk);
    EXPECT_EQ(SafeArrayPutElement(a, &i, &object), S_OK);
    // One extra reference belongs to object and one to the copy inside the array.
    EXPECT_EQ(refsOf(unk), before + 2);
    // Replacing an element releases the old one.
    Variant again = Variant::fromString(u"second");
    EXPECT_EQ(SafeArrayPutElement(a, &i, &again), S_OK);
    EXPECT_EQ(refsOf(unk), before + 1);
    EXPECT_EQ(SafeArrayPutElement(a, &i, &object), S_OK);

    VARIANT held;
    VariantInit(&held);
    // A plain VARIANT has no destructor, so the array lives until the VariantClear on held below.
    held.vt = VT_ARRAY | VT_VARIANT;
    held.parray = a;
    Variant copy(held);
    ASSERT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_NE(copy.parray, a);
    // The three extra references are those of object, the element in a and the element in the
    // copied array.
    EXPECT_EQ(refsOf(unk), before + 3);

    // The copy has its own strings: changing the source leaves it as it was.
    i = 0;
    Variant changed = Variant::fromString(u"changed");
    SafeArrayPutElement(a, &i, &changed);
    Variant out;
    EXPECT_EQ(SafeArrayGetElement(copy.parray, &i, out.put()), S_OK);
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(com::view(out.bstrVal), u"first");

    // The owners now go one at a time: the source array, then its copy, then object. Each step
    // must drop exactly one reference until the baseline is reached.
    EXPECT_EQ(VariantClear(&held), S_OK);
    EXPECT_EQ(refsOf(unk), before + 2);
    copy = Variant();
    EXPECT_EQ(refsOf(unk), before + 1);
    object = Variant();
    EXPECT_EQ(refsOf(unk), before);

    // BSTR arrays: GetElement hands out a copy the caller frees.
    SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 1, 1);
    i = 1;
    com::Bstr name(u"name");
    // For VT_BSTR the put call takes the string pointer itself, while the get call below takes the
    // address of a BSTR.
    EXPECT_EQ(SafeArrayPutElement(names, &i, name.get()), S_OK);
    BSTR got = nullptr;
    EXPECT_EQ(SafeArrayGetElement(names, &i, &got), S_OK);
    EXPECT_NE(got, name.get());
    EXPECT_EQ(com::view(got), u"name");
    SysFreeString(got);
    SafeArrayDestroy(names);
}

TEST(SafeArrayTest, ArraysTravelThroughInvoke)
{
    com::Ptr<Sample> sample = Sample::create();
    SAFEARRAY* dates = SafeArrayCreateVector(VT_DATE, 1, 3);
    for (LONG i = 1; i <= 3; ++i) {
        DATE d = 40000 + i;
        SafeArrayPutElement(dates, &i, &d);
    }
    Variant byValue;
    byValue.vt = VT_ARRAY | VT_DATE;
    // byValue owns the array from here on, which is why dates has no destroy call of its own.
    byValue.parray = dates;
    // By reference too, as a late-bound caller passes a variable holding an array.
    SAFEARRAY* target = dates;
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_ARRAY | VT_DATE;
    // byRef only borrows: it points at the variable target, which must outlive the calls, and it
    // is not cleared.
    byRef.pparray = &target;

    // The cast gives both list items the type VARIANT*, which the braced list needs to deduce its
    // element type.
    for (VARIANT* arg : {static_cast<VARIANT*>(&byValue), &byRef}) {
        SCOPED_TRACE(arg->vt);
        // One positional argument and no named ones.
        DISPPARAMS params{arg, nullptr, 1, 0};
        Variant result;
        ASSERT_EQ(sample->Invoke(dispid::Reversed, GUID_NULL, LCID_EN_US, DISPATCH_METHOD, &params,
                                 &result, nullptr, nullptr),
                  S_OK);
        ASSERT_EQ(result.vt, VT_ARRAY | VT_VARIANT);
        LONG lo = -1, hi = -1;
        SafeArrayGetLBound(result.parray, 1, &lo);
        SafeArrayGetUBound(result.parray, 1, &hi);
        // The result counts from 0 although the source starts at 1.
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 2);
        for (LONG i = 0; i <= 2; ++i) {
            Variant element;
            ASSERT_EQ(SafeArrayGetElement(result.parray, &i, element.put()), S_OK);
            EXPECT_EQ(element.vt, VT_DATE);
            // The source holds 40001, 40002 and 40003, so the reversed elements are 40003, 40002
            // and 40001.
            EXPECT_EQ(element.date, 40003 - i);
        }
    }
    // The caller's array is untouched.
    EXPECT_EQ(target, dates);
    // A lock left behind by a call would keep byValue from freeing the array.
    EXPECT_EQ(dates->cLocks, 0u);

    // Arrays convert to nothing else.
    Variant text;
    EXPECT_EQ(VariantChangeType(text.put(), &byValue, 0, VT_BSTR), DISP_E_BADVARTYPE);
}

} // namespace
