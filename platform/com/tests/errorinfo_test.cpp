// SPDX-License-Identifier: MIT
// The thread's error info, com::Error and the standard texts.
#include <com/error.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// Fills an error object through its writing interface and returns the reading interface of the
// same object. The caller owns the returned reference; create drops its own on return.
com::Ptr<IErrorInfo> makeInfo(const char16_t* description)
{
    com::Ptr<ICreateErrorInfo> create;
    EXPECT_EQ(CreateErrorInfo(create.put()), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(description));
    create->SetSource(const_cast<LPOLESTR>(u"Test.Source"));
    create->SetHelpFile(const_cast<LPOLESTR>(u"help.chm"));
    create->SetHelpContext(7);
    return create.as<IErrorInfo>();
}

// Copies the text out, so the result stays usable after info is released. info must not be null.
std::u16string descriptionOf(IErrorInfo* info)
{
    com::Bstr d;
    info->GetDescription(d.put());
    return d.str();
}

// Reading the slot is a one-time transfer: the first GetErrorInfo yields the very object that was
// set, and the next one finds nothing.
TEST(ErrorInfoTest, GetErrorInfoHandsOverAndClearsTheSlot)
{
    com::Ptr<IErrorInfo> info = makeInfo(u"first");
    ASSERT_EQ(SetErrorInfo(0, info.get()), S_OK);
    com::Ptr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    EXPECT_EQ(got.get(), info.get());
    EXPECT_EQ(GetErrorInfo(0, got.put()), S_FALSE);
    // got held the object from the first call, so this also shows that an empty slot leaves the
    // out-pointer null and not stale.
    EXPECT_FALSE(got);

    // Setting replaces, setting null clears.
    SetErrorInfo(0, makeInfo(u"old").get());
    // The temporary from makeInfo is released at the end of this statement, so the slot must hold
    // a reference of its own for the read below to work.
    SetErrorInfo(0, makeInfo(u"new").get());
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    EXPECT_EQ(descriptionOf(got.get()), u"new");
    SetErrorInfo(0, makeInfo(u"dropped").get());
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, got.put()), S_FALSE);
    EXPECT_EQ(GetErrorInfo(0, nullptr), E_POINTER);
}

TEST(ErrorInfoTest, ErrorObjectIsOneObjectWithBothInterfaces)
{
    com::Ptr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(create.put()), S_OK);
    const GUID g{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    create->SetGUID(g);
    create->SetDescription(const_cast<LPOLESTR>(u"what"));
    create->SetSource(nullptr); // null is empty
    com::Ptr<IErrorInfo> info = create.as<IErrorInfo>();
    ASSERT_TRUE(info);
    EXPECT_TRUE(com::sameObject(info.get(), create.get()));
    GUID back{};
    info->GetGUID(&back);
    EXPECT_EQ(back, g);
    EXPECT_EQ(descriptionOf(info.get()), u"what");
    com::Bstr source;
    ASSERT_EQ(info->GetSource(source.put()), S_OK);
    EXPECT_TRUE(source.empty());
    // Starts at 1 so that the expected 0, the context of an object that was never given one, must
    // have been written by the call.
    DWORD context = 1;
    info->GetHelpContext(&context);
    EXPECT_EQ(context, 0u);
}

// The other thread first finds its slot empty although the main thread has filled its own, then
// fills it. The main thread's info must come through both steps unchanged.
TEST(ErrorInfoTest, EachThreadHasItsOwnSlot)
{
    SetErrorInfo(0, makeInfo(u"main thread").get());
    HRESULT elsewhere = S_OK;
    std::thread other([&] {
        com::Ptr<IErrorInfo> got;
        elsewhere = GetErrorInfo(0, got.put());
        SetErrorInfo(0, makeInfo(u"other thread").get());
    });
    other.join();
    EXPECT_EQ(elsewhere, S_FALSE);
    com::Ptr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    EXPECT_EQ(descriptionOf(got.get()), u"main thread");
}

TEST(ErrorInfoTest, ErrorTakesOverTheThreadsErrorInfo)
{
    SetErrorInfo(0, makeInfo(u"The engine refused.").get());
    // The constructor empties the thread's slot into the exception, so the info has to be set
    // before this line. The S_FALSE further down confirms that nothing stayed behind.
    const com::Error e(E_INVALIDARG);
    EXPECT_EQ(e.code(), E_INVALIDARG);
    EXPECT_EQ(e.description(), u"The engine refused.");
    EXPECT_EQ(e.source(), u"Test.Source");
    EXPECT_EQ(e.helpFile(), u"help.chm");
    EXPECT_EQ(e.helpContext(), 7u);
    EXPECT_STREQ(e.what(), "The engine refused.");
    com::Ptr<IErrorInfo> got;
    EXPECT_EQ(GetErrorInfo(0, got.put()), S_FALSE);

    // Without error info the standard text is the message, and the description stays empty.
    const com::Error plain(DISP_E_TYPEMISMATCH);
    // description() holds only what error info supplied, while what() falls back to the standard
    // text. A caller can thus tell a specific message from a generic one.
    EXPECT_TRUE(plain.description().empty());
    EXPECT_STREQ(plain.what(), "Type mismatch.");

    // raise() puts it back for the caller of a boundary.
    EXPECT_EQ(e.raise(), E_INVALIDARG);
    ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
    EXPECT_EQ(descriptionOf(got.get()), u"The engine refused.");
}

TEST(ErrorInfoTest, CheckAndGuardCarryErrorsAcrossTheBoundary)
{
    // S_FALSE is a success code, so check returns it unchanged and does not throw.
    EXPECT_EQ(com::check(S_FALSE), S_FALSE);
    SetErrorInfo(0, makeInfo(u"from below").get());
    try {
        com::check(E_FAIL);
        FAIL() << "check did not throw";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.code(), E_FAIL);
        EXPECT_EQ(e.description(), u"from below");
    }

    struct Case
    {
        const char* name;
        std::function<void()> body;
        HRESULT hr;
        std::u16string description;
    };
    // Each row pairs something thrown with the HRESULT and text that guard must make of it. A
    // thrown int carries no message, so it gets a fixed text; the last row throws from com::out,
    // which rejects a null output pointer.
    const Case cases[] = {
        {"com::Error", [] { throw com::Error(DISP_E_BADINDEX, u"No such item."); }, DISP_E_BADINDEX,
         u"No such item."},
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY, u"Out of memory."},
        {"std::exception", [] { throw std::runtime_error("broken"); }, E_FAIL, u"broken"},
        {"anything", [] { throw 42; }, E_UNEXPECTED, u"Unexpected failure."},
        {"missing out-parameter", [] { com::out(static_cast<LONG*>(nullptr)); }, E_POINTER,
         u"A required output argument is missing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(com::guard(c.body), c.hr);
        com::Ptr<IErrorInfo> got;
        // This read also empties the slot, so a later case cannot pass on the text of an earlier
        // one.
        ASSERT_EQ(GetErrorInfo(0, got.put()), S_OK);
        EXPECT_EQ(descriptionOf(got.get()), c.description);
    }
    // When nothing is thrown, the body's own HRESULT passes through, including success codes other
    // than S_OK.
    EXPECT_EQ(com::guard([] { return S_FALSE; }), S_FALSE);
}

TEST(ErrorInfoTest, DescribesStandardCodes)
{
    struct Case
    {
        HRESULT hr;
        const char16_t* text;
    };
    // The last row is a code without a standard text; it is shown as eight hexadecimal digits.
    const Case cases[] = {
        {DISP_E_TYPEMISMATCH, u"Type mismatch."},
        {DISP_E_OVERFLOW, u"Overflow."},
        {DISP_E_BADINDEX, u"Invalid index."},
        {DISP_E_MEMBERNOTFOUND, u"Member not found."},
        {DISP_E_BADPARAMCOUNT, u"Bad parameter count."},
        {REGDB_E_CLASSNOTREG, u"Class not registered."},
        {static_cast<HRESULT>(0xC000A416), u"Error 0xC000A416"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hr);
        EXPECT_EQ(com::describe(c.hr), c.text);
    }
}

} // namespace
