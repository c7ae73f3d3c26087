// SPDX-License-Identifier: MIT
// The error-handling library through its COM interfaces, created by ProgID from a temporary
// registry.
#include <com/com.h>
#include <faultkit/faultkit.h>
#include <testsupport/apartment.h>
#include <testsupport/tempregistry.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Creates its objects as a client would, through the registry and CoCreateInstance, so
// registration and class factories are exercised along with the members.
class FaultkitTest : public ::testing::Test
{
protected:
    // The registry is set up once for the whole suite, before the first lookup by ProgID, and is
    // shared by all its tests.
    static void SetUpTestSuite()
    {
        s_registry = std::make_unique<testsupport::TempRegistry>(
            std::initializer_list<std::string>{"faultkit"});
    }
    // Released explicitly here, so the registry is gone before static objects are destroyed at the
    // end of the program.
    static void TearDownTestSuite() { s_registry.reset(); }

    // Goes from ProgID to CLSID to object. A failure is only recorded and an empty pointer may
    // come back, because the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    template <class T> static com::Ptr<T> create(const char16_t* progId)
    {
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
        com::Ptr<T> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, object.putVoid()),
                  S_OK);
        return object;
    }
    static com::Ptr<_ErrorItem> newItem() { return create<_ErrorItem>(u"Faultkit.ErrorItem"); }
    static com::Ptr<ErrorItems> newItems() { return create<ErrorItems>(u"Faultkit.ErrorItems"); }

    static inline std::unique_ptr<testsupport::TempRegistry> s_registry;
};

// Pairs a getter with its setter through member pointers, so the same checks run over each numeric
// property without repeating code.
struct NumberProperty
{
    const char* name;
    HRESULT (ErrorItem::*get)(LONG*);
    HRESULT (ErrorItem::*put)(LONG);
};
const NumberProperty kNumbers[] = {
    {"AdditionalCode", &ErrorItem::get_AdditionalCode, &ErrorItem::put_AdditionalCode},
    {"HelpContext", &ErrorItem::get_HelpContext, &ErrorItem::put_HelpContext},
    {"Severity", &ErrorItem::get_Severity, &ErrorItem::put_Severity},
    {"ErrorCode", &ErrorItem::get_ErrorCode, &ErrorItem::put_ErrorCode},
};

struct TextProperty
{
    // Serves as a trace label and also as test data: fill builds the stored text from it.
    const char* name;
    HRESULT (ErrorItem::*get)(BSTR*);
    HRESULT (ErrorItem::*put)(BSTR);
};
const TextProperty kTexts[] = {
    {"Message", &ErrorItem::get_Message, &ErrorItem::put_Message},
    {"HelpFile", &ErrorItem::get_HelpFile, &ErrorItem::put_HelpFile},
    {"Source", &ErrorItem::get_Source, &ErrorItem::put_Source},
    {"Tag", &ErrorItem::get_Tag, &ErrorItem::put_Tag},
    {"AppliesTo", &ErrorItem::get_AppliesTo, &ErrorItem::put_AppliesTo},
    {"AdditionalInformation", &ErrorItem::get_AdditionalInformation,
     &ErrorItem::put_AdditionalInformation},
    {"AppliesToDetail", &ErrorItem::get_AppliesToDetail, &ErrorItem::put_AppliesToDetail},
};

LONG number(ErrorItem* item, const NumberProperty& p)
{
    // Starts at a value that is neither the default 0 nor one written by fill, so a getter that
    // reports success without writing is noticed.
    LONG value = -1;
    EXPECT_EQ((item->*p.get)(&value), S_OK);
    return value;
}

std::u16string text(ErrorItem* item, const TextProperty& p)
{
    com::Bstr value;
    EXPECT_EQ((item->*p.get)(value.put()), S_OK);
    return value.str();
}

// Gives every property a value of its own, so that a property answering another's value shows.
void fill(ErrorItem* item)
{
    // Numbers run from -1001 to -1004 in table order. Being negative, they also show that the sign
    // survives.
    LONG n = 0;
    for (const auto& p : kNumbers)
        ASSERT_EQ((item->*p.put)(-1000 - ++n), S_OK);
    // The accented letter in front of the name makes sure that text beyond ASCII comes back
    // unchanged. The temporary Bstr lives until the setter returns, and the object keeps its own
    // copy.
    for (const auto& p : kTexts)
        ASSERT_EQ((item->*p.put)(com::Bstr(u"\u00e9 " + com::utf8ToUtf16(p.name)).get()), S_OK);
}

void expectFilled(ErrorItem* item)
{
    // Counts through the table in the same order as fill, so both functions must derive their
    // values by the same rule.
    LONG n = 0;
    for (const auto& p : kNumbers) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(number(item, p), -1000 - ++n);
    }
    for (const auto& p : kTexts) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(text(item, p), u"\u00e9 " + com::utf8ToUtf16(p.name));
    }
}

void expectEmpty(ErrorItem* item)
{
    for (const auto& p : kNumbers) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(number(item, p), 0);
    }
    for (const auto& p : kTexts) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(text(item, p), u"");
    }
}

TEST_F(FaultkitTest, NewItemIsEmptyAndEveryPropertyKeepsItsOwnValue)
{
    auto item = newItem();
    ASSERT_TRUE(item);
    expectEmpty(item.get());
    fill(item.get());
    expectFilled(item.get());
}

TEST_F(FaultkitTest, ItemAnswersToBothInterfacesWithOneIdentity)
{
    auto item = newItem();
    auto base = item.as<ErrorItem>();
    auto dispatch = item.as<IDispatch>();
    ASSERT_TRUE(base);
    ASSERT_TRUE(dispatch);
    EXPECT_TRUE(com::sameObject(base.get(), item.get()));
    EXPECT_TRUE(com::sameObject(dispatch.get(), item.get()));
    // A query for an interface the object lacks must give an empty pointer; an item is not a
    // collection.
    EXPECT_FALSE(item.as<ErrorItems>());
}

TEST_F(FaultkitTest, CloneCopiesEveryPropertyAndResetEmptiesOnlyTheSource)
{
    auto item = newItem();
    fill(item.get());
    com::Ptr<ErrorItem> clone;
    ASSERT_EQ(item->Clone(clone.put()), S_OK);
    ASSERT_TRUE(clone);
    EXPECT_FALSE(com::sameObject(clone.get(), item.get()));
    // Clone returns the base interface, so this query checks that the copy is a full item and not
    // a reduced one.
    EXPECT_TRUE(clone.as<_ErrorItem>());

    // Resetting the source after cloning proves that the two share no state: one must be empty
    // while the other keeps each value.
    ASSERT_EQ(item->Reset(), S_OK);
    expectEmpty(item.get());
    expectFilled(clone.get());
}

TEST_F(FaultkitTest, SeverityTextNamesTheSeverity)
{
    struct Case
    {
        LONG severity;
        const char16_t* text;
    };
    // 2 and 4 share a name, while 3, which combines the bits of 1 and 2, is unknown. The negative
    // value checks that the sign is not dropped.
    const Case cases[] = {{0, u"Success"}, {1, u"Information"}, {2, u"Warning"}, {4, u"Warning"},
                          {8, u"Error"},   {16, u"Exception"},  {3, u"Unknown"}, {-8, u"Unknown"}};
    auto item = newItem();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.severity);
        ASSERT_EQ(item->put_Severity(c.severity), S_OK);
        com::Bstr value;
        ASSERT_EQ(item->get_SeverityText(value.put()), S_OK);
        EXPECT_EQ(value.str(), c.text);
    }
}

TEST_F(FaultkitTest, CollectionKeepsOrderAndRefusesPositionsOutsideIt)
{
    auto items = newItems();
    // The start value differs from the expected 0, so a getter that writes nothing cannot pass.
    LONG count = -1;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);

    // Keeps the original pointers, in the order of adding, for the identity checks below.
    std::vector<com::Ptr<_ErrorItem>> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(newItem());
        ASSERT_EQ(items->Add(added.back().get()), S_OK);
    }
    // The same object twice is two entries.
    ASSERT_EQ(items->Add(added[0].get()), S_OK);
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4);
    for (LONG i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        com::Ptr<ErrorItem> item;
        ASSERT_EQ(items->get_Item(i, item.put()), S_OK);
        // Positions 1 to 3 map to added[0] to added[2]; position 4 is the repeated first object
        // and maps back to added[0].
        EXPECT_TRUE(com::sameObject(item.get(), added[i == 4 ? 0 : i - 1].get()));
    }

    // With 4 entries, 0 and 5 lie just outside the range; the extremes show that no sign change or
    // overflow turns a bad position into a valid one.
    for (LONG bad : {0, 5, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(bad);
        // A non-null marker, to show that the failing call overwrites its output with null. It is
        // a raw pointer because a Ptr would try to release the invalid address.
        ErrorItem* item = reinterpret_cast<ErrorItem*>(0x1);
        EXPECT_EQ(items->get_Item(bad, &item), DISP_E_BADINDEX);
        EXPECT_EQ(item, nullptr);
    }

    // Refused with an error, and the count after it must still be 4.
    EXPECT_EQ(items->Add(nullptr), E_POINTER);
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 4);

    ASSERT_EQ(items->Clear(), S_OK);
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(FaultkitTest, FailuresLeaveADescriptionInTheErrorInfo)
{
    auto items = newItems();
    auto support = items.as<ISupportErrorInfo>();
    ASSERT_TRUE(support);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ErrorItems::iid), S_OK);
    // The collection does not implement ErrorItem itself, although it contains such objects, so
    // the answer is S_FALSE.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(ErrorItem::iid), S_FALSE);

    com::Ptr<ErrorItem> item;
    // The collection is empty, so even position 1 is out of range.
    ASSERT_EQ(items->get_Item(1, item.put()), DISP_E_BADINDEX);
    com::Ptr<IErrorInfo> info;
    // Must follow the failing call directly on the same thread: error info is kept per thread and
    // another COM call could replace it. S_OK means an object was there; S_FALSE would mean none.
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
    com::Bstr description;
    ASSERT_EQ(info->GetDescription(description.put()), S_OK);
    EXPECT_FALSE(description.empty());
}

TEST_F(FaultkitTest, NullOutParametersAreRefused)
{
    auto item = newItem();
    auto items = newItems();
    // Wraps each call in a lambda so that members with different signatures fit one table.
    struct Case
    {
        const char* name;
        std::function<HRESULT()> call;
    };
    const Case cases[] = {
        {"AdditionalCode", [&] { return item->get_AdditionalCode(nullptr); }},
        {"Message", [&] { return item->get_Message(nullptr); }},
        {"Severity", [&] { return item->get_Severity(nullptr); }},
        {"SeverityText", [&] { return item->get_SeverityText(nullptr); }},
        {"AppliesToDetail", [&] { return item->get_AppliesToDetail(nullptr); }},
        {"Clone", [&] { return item->Clone(nullptr); }},
        {"Item", [&] { return items->get_Item(1, nullptr); }},
        {"Count", [&] { return items->get_Count(nullptr); }},
    };
    // The Item row uses position 1 of an empty collection and still expects E_POINTER, so the
    // output pointer has to be checked before the index.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), E_POINTER);
    }
}

TEST_F(FaultkitTest, CallsFromAnotherThreadAreRefusedAndChangeNothing)
{
    auto item = newItem();
    auto items = newItems();
    ASSERT_EQ(item->put_Message(com::Bstr(u"kept").get()), S_OK);
    // Preset to success, so a call that never ran would fail the checks below.
    HRESULT put = S_OK, add = S_OK, count = S_OK;
    // The interface pointers are used on the new thread without marshalling, which the objects
    // must detect themselves. Joining at once keeps the captured locals alive and makes the
    // results ready to read.
    std::thread([&] {
        // COM must be initialised on this thread too, so that the refusal is due to the wrong
        // thread and not to a missing apartment.
        testsupport::ApartmentScope apartment;
        put = item->put_Message(com::Bstr(u"changed").get());
        add = items->Add(item.get());
        LONG n = 0;
        count = items->get_Count(&n);
    }).join();
    EXPECT_EQ(put, RPC_E_WRONG_THREAD);
    EXPECT_EQ(add, RPC_E_WRONG_THREAD);
    EXPECT_EQ(count, RPC_E_WRONG_THREAD);
    com::Bstr message;
    // Back on the creating thread, the old message and a count of 0 show that the refused calls
    // stopped before changing anything.
    ASSERT_EQ(item->get_Message(message.put()), S_OK);
    EXPECT_EQ(message.str(), u"kept");
    LONG n = -1;
    ASSERT_EQ(items->get_Count(&n), S_OK);
    EXPECT_EQ(n, 0);
}

// Late binding: names to DISPIDs, then Invoke with arguments in reverse order.
DISPID dispidOf(IDispatch* object, const char16_t* name)
{
    // Remains unknown if the lookup fails, so a later Invoke does not run some other member by
    // chance.
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << "name";
    return id;
}

// Takes the arguments in natural order and builds the DISPPARAMS from them, so the tests need not
// care about the calling convention.
HRESULT invoke(IDispatch* object, const char16_t* name, WORD flags, std::vector<com::Variant> args,
               VARIANT* result = nullptr, EXCEPINFO* info = nullptr)
{
    // These are plain bitwise copies: args still owns the strings and references and outlives the
    // call. Clearing the copies as well would release everything twice.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // Automation expects the new value of a property put as a named argument with
    // DISPID_PROPERTYPUT; a getter or method call must not carry it.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    UINT argErr = 0;
    return object->Invoke(dispidOf(object, name), GUID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                          result, info, &argErr);
}

TEST_F(FaultkitTest, LateBoundRoundTrip)
{
    auto item = newItem().as<IDispatch>();
    auto items = newItems().as<IDispatch>();
    // The lower-case spelling checks that names are matched without regard to case.
    EXPECT_EQ(dispidOf(item.get(), u"message"), faultkit::DISPID_Message);

    ASSERT_EQ(invoke(item.get(), u"Message", DISPATCH_PROPERTYPUT,
                     {com::Variant::fromString(u"Disk full")}),
              S_OK);
    // A string that reads as a number is converted for a Long property.
    ASSERT_EQ(
        invoke(item.get(), u"Severity", DISPATCH_PROPERTYPUT, {com::Variant::fromString(u"8")}),
        S_OK);
    ASSERT_EQ(
        invoke(items.get(), u"Add", DISPATCH_METHOD, {com::Variant::fromDispatch(item.get())}),
        S_OK);

    com::Variant count;
    ASSERT_EQ(invoke(items.get(), u"Count", DISPATCH_PROPERTYGET, {}, count.put()), S_OK);
    ASSERT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, 1);

    com::Variant first;
    // Both flags are passed together, as script callers do when their syntax does not tell a
    // parameterised property from a method.
    ASSERT_EQ(invoke(items.get(), u"Item", DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                     {com::Variant::fromLong(1)}, first.put()),
              S_OK);
    // The object comes back as IDispatch, so the following steps can read it by name without
    // knowing its interface.
    ASSERT_EQ(first.vt, VT_DISPATCH);
    com::Variant message, severity, severityText;
    ASSERT_EQ(invoke(first.pdispVal, u"Message", DISPATCH_PROPERTYGET, {}, message.put()), S_OK);
    ASSERT_EQ(invoke(first.pdispVal, u"Severity", DISPATCH_PROPERTYGET, {}, severity.put()), S_OK);
    ASSERT_EQ(invoke(first.pdispVal, u"SeverityText", DISPATCH_PROPERTYGET, {}, severityText.put()),
              S_OK);
    ASSERT_EQ(message.vt, VT_BSTR);
    EXPECT_EQ(com::view(message.bstrVal), u"Disk full");
    EXPECT_EQ(severity.lVal, 8);
    EXPECT_EQ(com::view(severityText.bstrVal), u"Error");

    ASSERT_EQ(invoke(first.pdispVal, u"Reset", DISPATCH_METHOD, {}), S_OK);
    // message is used again: put() first frees the string from the earlier read, so nothing leaks
    // or survives into this check.
    ASSERT_EQ(invoke(first.pdispVal, u"Message", DISPATCH_PROPERTYGET, {}, message.put()), S_OK);
    EXPECT_EQ(com::view(message.bstrVal), u"");

    // Zeroed at the start, so members the callee leaves alone are null, which SysFreeString
    // accepts.
    EXCEPINFO info{};
    com::Variant none;
    // Only one error was added, so position 2 is out of range. Late binding reports
    // DISP_E_EXCEPTION and moves the actual code, DISP_E_BADINDEX, into the EXCEPINFO.
    EXPECT_EQ(invoke(items.get(), u"Item", DISPATCH_PROPERTYGET, {com::Variant::fromLong(2)},
                     none.put(), &info),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, DISP_E_BADINDEX);
    EXPECT_NE(SysStringLen(info.bstrDescription), 0u);
    // The strings of a filled EXCEPINFO belong to the caller, who must free all three.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
}

} // namespace
