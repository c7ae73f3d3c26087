// SPDX-License-Identifier: MIT
// The table-driven IDispatch: names, property get and put, methods, references, and the ways a
// call can fail.
#include "sample.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using com::Variant;

// Carries everything one Invoke call can hand back. It owns the three EXCEPINFO strings and frees
// them in its destructor, so it can be moved but not copied: declaring the move constructor
// removes the implicit copy, which would free each string twice.
struct Result
{
    HRESULT hr = E_UNEXPECTED;
    Variant value;
    EXCEPINFO info{};
    // 9999 is a marker that no real argument position in these tests reaches. If it is still there
    // after the call, Invoke did not report a position.
    UINT argErr = 9999;

    Result() = default;
    Result(Result&& o) noexcept
        : hr(o.hr), value(std::move(o.value)), info(o.info), argErr(o.argErr)
    {
        // The source must let go of its strings, or both destructors would free the same BSTRs.
        // Freeing the null pointers left behind does nothing.
        o.info = EXCEPINFO{};
    }
    ~Result()
    {
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrHelpFile);
    }
};

// Invokes with arguments in natural order (DISPPARAMS holds them reversed).
Result invoke(IDispatch* d, DISPID id, WORD flags, const std::vector<Variant>& args = {},
              bool namedPut = false)
{
    // {1, "b", 3} becomes {3, "b", 1}, so the first argument ends up at index 2. A by-reference
    // argument still points at the caller's variable after this copy, which the Bump and Append
    // calls depend on.
    std::vector<Variant> reversed(args.rbegin(), args.rend());
    // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in
    // rgvarg, so with a single argument the name belongs to index 0.
    DISPID put = DISPID_PROPERTYPUT;
    // The cast treats an array of Variant as an array of VARIANT, so Variant must not be larger
    // than its base, or every element after the first would be read from the wrong place. With no
    // arguments the pointer is null and the count 0.
    DISPPARAMS params{reversed.empty() ? nullptr : static_cast<VARIANT*>(reversed.data()),
                      namedPut ? &put : nullptr, static_cast<UINT>(reversed.size()),
                      namedPut ? 1u : 0u};
    Result r;
    // params points into the locals reversed and put, so it is good only during this call. All
    // three outputs are supplied here; tests that need a null one call Invoke directly.
    r.hr = d->Invoke(id, GUID_NULL, LCID_EN_US, flags, &params, &r.value, &r.info, &r.argErr);
    return r;
}

// Builds an argument that refers to a variable of the caller. Nothing is owned or copied: target
// must outlive the call and really have the type that vt names, because the callee writes through
// the pointer.
VARIANT ref(VARTYPE vt, void* target)
{
    VARIANT v;
    VariantInit(&v);
    // The flag is combined with the plain type: VT_I4 (3) becomes 0x4003.
    v.vt = VT_BYREF | vt;
    v.byref = target;
    return v;
}

class DispatchTest : public ::testing::Test
{
protected:
    // The fixture is built anew for each test, so every test starts with its own Sample and no
    // value left by another one.
    com::Ptr<Sample> sample = Sample::create();
    // The pointer is borrowed, without an AddRef; the sample member keeps the object alive.
    IDispatch* disp() { return static_cast<ISample*>(sample.get()); }
};

// Upper and lower case are interchangeable, but the whole name has to match: "Valu" is not
// accepted as a short form of "Value".
TEST_F(DispatchTest, NamesAreFoundWhateverTheirCase)
{
    struct Case
    {
        const char16_t* name;
        HRESULT hr;
        DISPID id;
    };
    const Case cases[] = {
        {u"Value", S_OK, dispid::Value},
        {u"value", S_OK, dispid::Value},
        {u"TWICE", S_OK, dispid::Twice},
        {u"combine", S_OK, dispid::Combine},
        {u"Missing", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
        {u"Valu", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(com::utf16ToUtf8(c.name));
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        // Preset to a value that no case expects, so a failed lookup must really write
        // DISPID_UNKNOWN over it.
        DISPID id = 12345;
        EXPECT_EQ(disp()->GetIDsOfNames(GUID_NULL, names, 1, LCID_EN_US, &id), c.hr);
        EXPECT_EQ(id, c.id);
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Value")};
    DISPID id = 0;
    // The interface argument is reserved and has to be the null GUID. Even the object's own
    // interface ID is refused, although the name itself exists.
    EXPECT_EQ(disp()->GetIDsOfNames(ISample::iid, names, 1, LCID_EN_US, &id),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, GetsAndPutsProperties)
{
    Result put = invoke(disp(), dispid::Value, DISPATCH_PROPERTYPUT, {Variant::fromLong(17)}, true);
    ASSERT_EQ(put.hr, S_OK);
    LONG direct = 0;
    // Reads through the vtable what was written through Invoke, which shows that both routes reach
    // the same state.
    sample->get_Value(&direct);
    EXPECT_EQ(direct, 17);

    Result get = invoke(disp(), dispid::Value, DISPATCH_PROPERTYGET);
    ASSERT_EQ(get.hr, S_OK);
    EXPECT_EQ(get.value.vt, VT_I4);
    EXPECT_EQ(get.value.lVal, 17);

    // Arguments are converted to the member's type; a date member takes date text.
    ASSERT_EQ(
        invoke(disp(), dispid::Text, DISPATCH_PROPERTYPUT, {Variant::fromDouble(2.5)}, true).hr,
        S_OK);
    // The double 2.5 was put into a text member, so it comes back as a string and not as VT_R8.
    Result text = invoke(disp(), dispid::Text, DISPATCH_PROPERTYGET);
    ASSERT_EQ(text.value.vt, VT_BSTR);
    EXPECT_EQ(com::view(text.value.bstrVal), u"2.5");

    ASSERT_EQ(invoke(disp(), dispid::When, DISPATCH_PROPERTYPUT,
                     {Variant::fromString(u"2023-03-15T18:00")}, true)
                  .hr,
              S_OK);
    Result when = invoke(disp(), dispid::When, DISPATCH_PROPERTYGET);
    EXPECT_EQ(when.value.vt, VT_DATE);
    // A DATE counts days from 30 December 1899. Day 45000 is 15 March 2023, and 18:00 is 18/24 =
    // 0.75 of a day.
    EXPECT_DOUBLE_EQ(when.value.date, 45000.75);

    ASSERT_EQ(invoke(disp(), dispid::Flag, DISPATCH_PROPERTYPUT, {Variant::fromLong(5)}, true).hr,
              S_OK);
    Result flag = invoke(disp(), dispid::Flag, DISPATCH_PROPERTYGET);
    EXPECT_EQ(flag.value.vt, VT_BOOL);
    // The 5 is turned into the one true value, VARIANT_TRUE (-1); the original number is not kept.
    EXPECT_EQ(flag.value.boolVal, VARIANT_TRUE);

    // A get reached as a method call (what late-bound callers often send).
    Result asMethod = invoke(disp(), dispid::Value, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    EXPECT_EQ(asMethod.hr, S_OK);
    EXPECT_EQ(asMethod.value.lVal, 17);
}

TEST_F(DispatchTest, CallsMethodsWithResultsAndReferences)
{
    // The text "21" is converted to a LONG before the call, and the method doubles it to 42.
    Result twice = invoke(disp(), dispid::Twice, DISPATCH_METHOD, {Variant::fromString(u"21")});
    ASSERT_EQ(twice.hr, S_OK);
    EXPECT_EQ(twice.value.vt, VT_I4);
    EXPECT_EQ(twice.value.lVal, 42);

    Result combine =
        invoke(disp(), dispid::Combine, DISPATCH_METHOD,
               {Variant::fromShort(1), Variant::fromString(u"b"), Variant::fromLong(3)});
    ASSERT_EQ(combine.hr, S_OK);
    // The pieces appear in the order the caller gave them, so Invoke undid the reversal. The long
    // 3 shows up as 3.000000 because it reached the method as a floating-point number.
    EXPECT_EQ(com::view(combine.value.bstrVal), u"1|b|3.000000");

    // In/out by reference: the caller's own variable changes.
    LONG counter = 41;
    ASSERT_EQ(invoke(disp(), dispid::Bump, DISPATCH_METHOD, {ref(VT_I4, &counter)}).hr, S_OK);
    EXPECT_EQ(counter, 42);

    // Here the reference is to a whole VARIANT, not to a LONG. Bump has to look inside for the 9
    // and store 10 back there, with the inner type still VT_I4.
    Variant held = Variant::fromLong(9);
    ASSERT_EQ(invoke(disp(), dispid::Bump, DISPATCH_METHOD, {ref(VT_VARIANT, &held)}).hr, S_OK);
    EXPECT_EQ(held.vt, VT_I4);
    EXPECT_EQ(held.lVal, 10);

    // The callee may replace the string behind the reference, so text can hold a different BSTR
    // afterwards. The test therefore frees whatever the variable holds after the call, not the
    // pointer it allocated.
    BSTR text = SysAllocString(u"ab");
    ASSERT_EQ(invoke(disp(), dispid::Append, DISPATCH_METHOD,
                     {ref(VT_BSTR, &text), Variant::fromString(u"cd")})
                  .hr,
              S_OK);
    EXPECT_EQ(com::view(text), u"abcd");
    SysFreeString(text);

    // A reference of another type could not take the result back: refused.
    SHORT small = 1;
    Result mismatch = invoke(disp(), dispid::Bump, DISPATCH_METHOD, {ref(VT_I2, &small)});
    EXPECT_EQ(mismatch.hr, DISP_E_TYPEMISMATCH);
    // Position 0 is the only argument. The unchanged 1 below shows that the refusal came before
    // anything was written.
    EXPECT_EQ(mismatch.argErr, 0u);
    EXPECT_EQ(small, 1);
    // A value where a reference is expected is fine; the result just goes nowhere.
    EXPECT_EQ(invoke(disp(), dispid::Bump, DISPATCH_METHOD, {Variant::fromShort(1)}).hr, S_OK);

    // Methods without parameters, and objects handed in and out.
    sample->put_Value(7);
    ASSERT_EQ(invoke(disp(), dispid::Reset, DISPATCH_METHOD).hr, S_OK);
    EXPECT_EQ(sample->resets, 1);
    Result self = invoke(disp(), dispid::Self, DISPATCH_PROPERTYGET);
    ASSERT_EQ(self.value.vt, VT_DISPATCH);
    // Compares identity and not pointer values, since one COM object can hand out different
    // pointers for different interfaces.
    EXPECT_TRUE(com::sameObject(self.value.pdispVal, disp()));
    com::Ptr<Sample> other = Sample::create();
    // Only this second object is given 31, so getting 31 back proves that the method read the
    // object passed in and not the one it was called on.
    other->put_Value(31);
    Result of = invoke(disp(), dispid::ValueOf, DISPATCH_METHOD,
                       {Variant::fromDispatch(static_cast<ISample*>(other.get()))});
    ASSERT_EQ(of.hr, S_OK);
    EXPECT_EQ(of.value.lVal, 31);
}

TEST_F(DispatchTest, RefusesCallsThatDoNotFit)
{
    struct Case
    {
        const char* name;
        DISPID id;
        WORD flags;
        std::vector<Variant> args;
        bool namedPut;
        HRESULT hr;
        UINT argErr; // 9999: not set
    };
    const Case cases[] = {
        {"too few arguments",
         dispid::Twice,
         DISPATCH_METHOD,
         {},
         false,
         DISP_E_BADPARAMCOUNT,
         9999},
        {"too many arguments",
         dispid::Twice,
         DISPATCH_METHOD,
         {Variant::fromLong(1), Variant::fromLong(2)},
         false,
         DISP_E_BADPARAMCOUNT,
         9999},
        {"argument of no use",
         dispid::Twice,
         DISPATCH_METHOD,
         {Variant::fromString(u"x")},
         false,
         DISP_E_TYPEMISMATCH,
         0},
        // Positions count from the last argument: the first of three is at 2.
        {"first of three wrong",
         dispid::Combine,
         DISPATCH_METHOD,
         {Variant::fromString(u"x"), Variant::fromString(u"b"), Variant::fromLong(3)},
         false,
         DISP_E_TYPEMISMATCH,
         2},
        {"last of three wrong",
         dispid::Combine,
         DISPATCH_METHOD,
         {Variant::fromShort(1), Variant::fromString(u"b"), Variant::fromString(u"?")},
         false,
         DISP_E_TYPEMISMATCH,
         0},
        {"value too large",
         dispid::Twice,
         DISPATCH_METHOD,
         {Variant::fromDouble(1e10)},
         false,
         DISP_E_OVERFLOW,
         0},
        {"object expected",
         dispid::ValueOf,
         DISPATCH_METHOD,
         {Variant::fromLong(1)},
         false,
         DISP_E_TYPEMISMATCH,
         0},
        {"unknown member", 999, DISPATCH_METHOD, {}, false, DISP_E_MEMBERNOTFOUND, 9999},
        {"put of a get-only property",
         dispid::Self,
         DISPATCH_PROPERTYPUT,
         {Variant::fromLong(1)},
         true,
         DISP_E_MEMBERNOTFOUND,
         9999},
        {"named arguments to a method without parameter names",
         dispid::ValueOf,
         DISPATCH_METHOD,
         {Variant::fromLong(1)},
         true,
         DISP_E_NONAMEDARGS,
         9999},
        {"the put argument to a method",
         dispid::Twice,
         DISPATCH_METHOD,
         {Variant::fromLong(1)},
         true,
         DISP_E_PARAMNOTFOUND,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LONG before = [&] {
            LONG v = 0;
            sample->get_Value(&v);
            return v;
        }();
        Result r = invoke(disp(), c.id, c.flags, c.args, c.namedPut);
        EXPECT_EQ(r.hr, c.hr) << std::hex << r.hr;
        EXPECT_EQ(r.argErr, c.argErr);
        LONG after = 0;
        sample->get_Value(&after);
        EXPECT_EQ(after, before);
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(disp()->Invoke(dispid::Value, ISample::iid, LCID_EN_US, DISPATCH_PROPERTYGET, &none,
                             nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(DispatchTest, FailingMemberGivesAnExceptionWithTheErrorInfo)
{
    Result r = invoke(disp(), dispid::Fail, DISPATCH_METHOD);
    // The caller sees DISP_E_EXCEPTION; the code the member itself failed with travels in scode.
    ASSERT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.info.scode, E_ACCESSDENIED);
    EXPECT_EQ(com::view(r.info.bstrDescription), u"The sample refuses.");
    EXPECT_EQ(com::view(r.info.bstrSource), u"Sample.Source");
    EXPECT_EQ(com::view(r.info.bstrHelpFile), u"sample.chm");
    EXPECT_EQ(r.info.dwHelpContext, 42u);
    // The error info went into EXCEPINFO; the thread's slot is empty.
    com::Ptr<IErrorInfo> left;
    EXPECT_EQ(GetErrorInfo(0, left.put()), S_FALSE);

    // A caller without EXCEPINFO finds the error info where GetErrorInfo looks.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With no EXCEPINFO to fill, Invoke has to leave the error info in the thread's slot, or the
    // description would be lost.
    EXPECT_EQ(disp()->Invoke(dispid::Fail, GUID_NULL, LCID_EN_US, DISPATCH_METHOD, &none, nullptr,
                             nullptr, nullptr),
              DISP_E_EXCEPTION);
    ASSERT_EQ(GetErrorInfo(0, left.put()), S_OK);
    com::Bstr description;
    left->GetDescription(description.put());
    EXPECT_EQ(description.view(), u"The sample refuses.");
}

TEST_F(DispatchTest, CallsFromAnotherThreadAreRefused)
{
    // All three start as S_OK and seen as 12345, so the refusals must really be written and an
    // output touched by mistake would show.
    HRESULT viaInvoke = S_OK, viaTable = S_OK, put = S_OK;
    LONG seen = 12345;
    std::thread other([&] {
        viaInvoke = invoke(disp(), dispid::Value, DISPATCH_PROPERTYGET).hr;
        // The direct vtable call is tried as well, because it does not pass through Invoke and
        // needs a thread check of its own.
        viaTable = sample->get_Value(&seen);
        put = sample->put_Value(99);
    });
    // The results are plain variables written by the other thread; joining first is what makes
    // reading them below well defined.
    other.join();
    EXPECT_EQ(viaInvoke, RPC_E_WRONG_THREAD);
    EXPECT_EQ(viaTable, RPC_E_WRONG_THREAD);
    EXPECT_EQ(put, RPC_E_WRONG_THREAD);
    EXPECT_EQ(seen, 12345); // nothing was done
    LONG value = -1;
    sample->get_Value(&value);
    // Still the initial 0, so the refused put of 99 had no effect.
    EXPECT_EQ(value, 0);
}

} // namespace

namespace {

// Invokes with named arguments: `named` lists (DISPID, value) after the positional ones.
Result invokeNamed(IDispatch* d, DISPID id, const std::vector<Variant>& positional,
                   const std::vector<std::pair<DISPID, Variant>>& named)
{
    std::vector<Variant> args;
    std::vector<DISPID> ids;
    for (const auto& [k, v] : named) {
        args.push_back(v);
        ids.push_back(k);
    }
    args.insert(args.end(), positional.rbegin(), positional.rend());
    DISPPARAMS params{static_cast<VARIANT*>(args.data()), ids.empty() ? nullptr : ids.data(),
                      static_cast<UINT>(args.size()), static_cast<UINT>(ids.size())};
    Result r;
    r.hr = d->Invoke(id, GUID_NULL, LCID_EN_US, DISPATCH_METHOD, &params, &r.value, &r.info,
                     &r.argErr);
    return r;
}

TEST_F(DispatchTest, ParameterNamesGiveTheirPositions)
{
    const char16_t* names[] = {u"Combine", u"C", u"a", u"b"};
    DISPID ids[4] = {};
    ASSERT_EQ(disp()->GetIDsOfNames(GUID_NULL, const_cast<LPOLESTR*>(names), 4, LCID_EN_US, ids),
              S_OK);
    EXPECT_EQ(ids[0], dispid::Combine);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], 1);

    // An unknown parameter is named as such; the others are still answered.
    const char16_t* wrong[] = {u"Combine", u"b", u"d"};
    DISPID some[3] = {};
    EXPECT_EQ(disp()->GetIDsOfNames(GUID_NULL, const_cast<LPOLESTR*>(wrong), 3, LCID_EN_US, some),
              DISP_E_UNKNOWNNAME);
    EXPECT_EQ(some[0], dispid::Combine);
    EXPECT_EQ(some[1], 1);
    EXPECT_EQ(some[2], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, NamedArgumentsMayComeInAnyOrderAfterThePositionalOnes)
{
    Result all = invokeNamed(disp(), dispid::Combine, {},
                             {{2, Variant::fromDouble(1.5)},
                              {0, Variant::fromShort(7)},
                              {1, Variant::fromString(u"x")}});
    ASSERT_EQ(all.hr, S_OK);
    EXPECT_EQ(com::view(all.value.bstrVal), u"7|x|1.500000");

    Result mixed = invokeNamed(disp(), dispid::Combine, {Variant::fromShort(3)},
                               {{2, Variant::fromDouble(2)}, {1, Variant::fromString(u"y")}});
    ASSERT_EQ(mixed.hr, S_OK);
    EXPECT_EQ(com::view(mixed.value.bstrVal), u"3|y|2.000000");

    // A reference passed by name is written back.
    com::Bstr text(u"ab");
    BSTR raw = text.detach();
    Result appended = invokeNamed(disp(), dispid::Append, {},
                                  {{1, Variant::fromString(u"cd")}, {0, ref(VT_BSTR, &raw)}});
    EXPECT_EQ(appended.hr, S_OK);
    EXPECT_EQ(com::view(raw), u"abcd");
    SysFreeString(raw);
}

TEST_F(DispatchTest, NamedArgumentsThatDoNotFitAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<Variant> positional;
        std::vector<std::pair<DISPID, Variant>> named;
        HRESULT hr;
        UINT argErr;
    };
    const Case cases[] = {
        {"twice",
         {},
         {{0, Variant::fromShort(1)}, {0, Variant::fromShort(2)}},
         DISP_E_BADPARAMCOUNT,
         9999},
        {"a position given twice",
         {Variant::fromShort(1)},
         {{0, Variant::fromString(u"x")}, {2, Variant::fromDouble(1)}},
         DISP_E_PARAMNOTFOUND,
         0},
        {"no such position",
         {Variant::fromShort(1)},
         {{1, Variant::fromString(u"x")}, {5, Variant::fromDouble(1)}},
         DISP_E_PARAMNOTFOUND,
         1},
        {"a value that does not convert",
         {},
         {{1, Variant::fromString(u"x")},
          {2, Variant::fromString(u"many")},
          {0, Variant::fromShort(1)}},
         DISP_E_TYPEMISMATCH,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = invokeNamed(disp(), dispid::Combine, c.positional, c.named);
        EXPECT_EQ(r.hr, c.hr);
        if (c.argErr != 9999)
            EXPECT_EQ(r.argErr, c.argErr);
    }
    // A member without parameter names takes none by name.
    Result unnamed = invokeNamed(disp(), dispid::ValueOf, {}, {{0, Variant()}});
    EXPECT_EQ(unnamed.hr, DISP_E_NONAMEDARGS);
}

} // namespace
