// SPDX-License-Identifier: MIT
// Apartments per thread, and classes registered in the process.
#include "sample.h"

#include <com/server.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Checks how apartments are counted per thread and how class objects are registered, found and
// revoked in the process. Cases that need a thread with no apartment history run their calls
// through onThread and compare the captured results after the join. The fixture registers one
// factory before each test and revokes it afterwards, using the cookie to tell whether that is
// still due. Tests that create objects directly on the test thread need that thread to be in an
// apartment already, because the fixture does not enter one.
constexpr CLSID CLSID_Sample{
    0x9E1D4C2A, 0x5B7F, 0x4E30, {0x8A, 0x61, 0x2C, 0x4F, 0x90, 0x1B, 0x7D, 0x35}};

// Runs f on a new thread and waits for it.
template <class F> void onThread(F&& f)
{
    // The callable is moved or copied into the thread, but what a lambda captures by reference
    // stays in the caller. The join keeps those locals alive long enough and makes their new
    // values visible without a lock.
    std::thread t(std::forward<F>(f));
    t.join();
}

TEST(ApartmentTest, CountsInitialisationsAndRefusesAnotherMode)
{
    // E_FAIL is none of the expected results, so a call that never ran cannot pass.
    HRESULT first = E_FAIL, again = E_FAIL, other = E_FAIL, afterwards = E_FAIL;
    onThread([&] {
        first = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        again = CoInitialize(nullptr);
        other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Two calls balance the S_OK and the S_FALSE. The refused change of mode is not counted:
        // the count goes 1, 2, 2, then 1, 0.
        CoUninitialize();
        CoUninitialize();
        // The other mode is accepted here because the count is back at 0.
        afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
        CoUninitialize(); // one too many does nothing
    });
    EXPECT_EQ(first, S_OK);
    EXPECT_EQ(again, S_FALSE);
    EXPECT_EQ(other, RPC_E_CHANGED_MODE);
    EXPECT_EQ(afterwards, S_OK);
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_APARTMENTTHREADED), E_INVALIDARG);
}

class ClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps its own pointer to the factory so that a test can compare it with what
        // a lookup returns.
        ASSERT_EQ(com::server::factory<Sample>(IClassFactory::iid, factory.putVoid()), S_OK);
        ASSERT_EQ(CoRegisterClassObject(CLSID_Sample, factory.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie),
                  S_OK);
    }
    void TearDown() override
    {
        // Zero means that registration failed or that the test has already revoked the class
        // itself.
        if (cookie)
            CoRevokeClassObject(cookie);
    }

    com::Ptr<IClassFactory> factory;
    DWORD cookie = 0;
};

TEST_F(ClassesTest, ThreadWithoutApartmentCannotCreate)
{
    HRESULT created = S_OK;
    // A non-null start value shows that the failing call clears the out pointer.
    void* out = reinterpret_cast<void*>(0x1);
    onThread([&] {
        created = CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, &out);
    });
    EXPECT_EQ(created, CO_E_NOTINITIALIZED);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ClassesTest, ThreadWithoutApartmentJoinsAMultithreadedOne)
{
    // While some thread is in the multithreaded apartment, others join it implicitly.
    std::mutex m;
    std::condition_variable cv;
    // Both flags are guarded by m. The waits test them as predicates, so an early notification or
    // a spurious wake-up does no harm.
    bool entered = false, done = false;
    std::thread mta([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // The apartment is entered before the flag is set, so seeing entered means that the
        // apartment exists.
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        // Waiting releases m and keeps this thread, and with it the apartment, alive until the
        // object has been created.
        cv.wait(lock, [&] { return done; });
        CoUninitialize();
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    HRESULT created = E_FAIL;
    onThread([&] {
        // The pointer lives inside the lambda so that the object is released on the thread that
        // created it.
        com::Ptr<ISample> s;
        created = CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid,
                                   s.putVoid());
    });
    {
        std::lock_guard lock(m);
        done = true;
    }
    cv.notify_all();
    // The join must be reached on every path, since destroying a joinable std::thread ends the
    // process. That is why nothing before it is an ASSERT.
    mta.join();
    EXPECT_EQ(created, S_OK);
}

TEST_F(ClassesTest, RegisteredClassObjectIsFoundUntilRevoked)
{
    com::Ptr<ISample> s;
    ASSERT_EQ(
        CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, s.putVoid()),
        S_OK);
    LONG twice = 0;
    EXPECT_EQ(s->Twice(4, &twice), S_OK);
    EXPECT_EQ(twice, 8);

    com::Ptr<IClassFactory> cf;
    ASSERT_EQ(CoGetClassObject(CLSID_Sample, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                               cf.putVoid()),
              S_OK);
    EXPECT_TRUE(com::sameObject(cf.get(), factory.get()));
    // The class was registered for in-process use, so asking for a local server does not match it.
    EXPECT_EQ(
        CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_LOCAL_SERVER, ISample::iid, s.putVoid()),
        REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, nullptr),
              E_POINTER);

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    // Tells TearDown that there is nothing left to revoke.
    cookie = 0;
    testing::internal::CaptureStderr(); // the user's registry may be searched now
    EXPECT_EQ(
        CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, s.putVoid()),
        REGDB_E_CLASSNOTREG);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s);
}

TEST_F(ClassesTest, SingleUseRegistrationServesOnce)
{
    // Differs from CLSID_Sample in the last byte, so the fixture's registration cannot answer for
    // it.
    constexpr CLSID once{
        0x9E1D4C2A, 0x5B7F, 0x4E30, {0x8A, 0x61, 0x2C, 0x4F, 0x90, 0x1B, 0x7D, 0x36}};
    DWORD c = 0;
    ASSERT_EQ(
        CoRegisterClassObject(once, factory.get(), CLSCTX_INPROC_SERVER, REGCLS_SINGLEUSE, &c),
        S_OK);
    com::Ptr<ISample> s;
    EXPECT_EQ(CoCreateInstance(once, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, s.putVoid()),
              S_OK);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CoCreateInstance(once, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, s.putVoid()),
              REGDB_E_CLASSNOTREG);
    testing::internal::GetCapturedStderr();
    // The first creation used up the registration, so its cookie is no longer known and needs no
    // cleanup.
    EXPECT_EQ(CoRevokeClassObject(c), E_INVALIDARG);
}

TEST_F(ClassesTest, ObjectCreatedOnOneThreadRefusesCallsFromAnother)
{
    com::Ptr<ISample> s;
    ASSERT_EQ(
        CoCreateInstance(CLSID_Sample, nullptr, CLSCTX_INPROC_SERVER, ISample::iid, s.putVoid()),
        S_OK);
    ASSERT_EQ(s->put_Value(3), S_OK);
    HRESULT put = S_OK, get = S_OK;
    com::Ptr<IErrorInfo> info;
    onThread([&] {
        put = s->put_Value(4);
        LONG v = 0;
        get = s->get_Value(&v);
        // Error information is kept per thread, so it has to be fetched on the thread whose calls
        // were refused.
        GetErrorInfo(0, info.put());
    });
    EXPECT_EQ(put, RPC_E_WRONG_THREAD);
    EXPECT_EQ(get, RPC_E_WRONG_THREAD);
    ASSERT_TRUE(info); // the refusal says why
    // Back on the creating thread the value is still 3, so the refused 4 was not stored.
    LONG v = 0;
    s->get_Value(&v);
    EXPECT_EQ(v, 3);
}

} // namespace
