// SPDX-License-Identifier: MIT
// Connection points: advising, unadvising (also from inside an event), and the refusals.
#include "sample.h"

#include <com/eventsink.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A sink of DSampleEvents that records the values it was told and may act while being called.
struct Sink
{
    std::vector<LONG> seen;
    std::function<void()> onEvent;
    com::Ptr<com::EventSink> sink;

    static std::shared_ptr<Sink> create(IID answers = DSampleEvents::iid)
    {
        auto s = std::make_shared<Sink>();
        s->sink = com::EventSink::create(std::vector<IID>{answers},
                                         [raw = s.get()](DISPID id, std::span<VARIANT> args) {
                                             if (id == 1 && args.size() == 1 && args[0].vt == VT_I4)
                                                 raw->seen.push_back(args[0].lVal);
                                             if (raw->onEvent)
                                                 raw->onEvent();
                                             return S_OK;
                                         });
        return s;
    }
    IUnknown* identity() const { return sink->identity(); }
};

// Answers only IUnknown: it cannot receive events.
class Deaf final : public com::Object<Deaf, IUnknown>
{
};

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        com::Ptr<IConnectionPointContainer> container = sample.as<IConnectionPointContainer>();
        ASSERT_TRUE(container);
        ASSERT_EQ(container->FindConnectionPoint(DSampleEvents::iid, point.put()), S_OK);
    }

    // Uses EXPECT because ASSERT returns without a value and cannot be used in a function that
    // returns one.
    DWORD advise(IUnknown* sink)
    {
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
        EXPECT_NE(cookie, 0u);
        return cookie;
    }

    com::Ptr<Sample> sample = Sample::create();
    com::Ptr<IConnectionPoint> point;
};

TEST_F(ConnectionTest, EverySinkHearsTheEvent)
{
    auto a = Sink::create(), b = Sink::create();
    advise(a->identity());
    const DWORD cb = advise(b->identity());
    sample->put_Value(5);
    EXPECT_EQ(a->seen, std::vector<LONG>{5});
    EXPECT_EQ(b->seen, std::vector<LONG>{5});

    EXPECT_EQ(point->Unadvise(cb), S_OK);
    sample->put_Value(6);
    EXPECT_EQ(a->seen, (std::vector<LONG>{5, 6}));
    EXPECT_EQ(b->seen, std::vector<LONG>{5});
}

TEST_F(ConnectionTest, SinkThatUnadvisesItselfWhileCalledBreaksNothing)
{
    auto first = Sink::create(), self = Sink::create(), last = Sink::create();
    advise(first->identity());
    const DWORD selfCookie = advise(self->identity());
    advise(last->identity());
    HRESULT unadvised = E_UNEXPECTED;
    self->onEvent = [&] { unadvised = point->Unadvise(selfCookie); };
    // The point holds the only other reference: unadvising drops it while the sink is running.
    self->sink = nullptr;

    sample->put_Value(1);
    EXPECT_EQ(unadvised, S_OK);
    EXPECT_EQ(first->seen, std::vector<LONG>{1});
    EXPECT_EQ(last->seen, std::vector<LONG>{1}); // the one after it was still called

    sample->put_Value(2);
    EXPECT_EQ(first->seen, (std::vector<LONG>{1, 2}));
    EXPECT_EQ(last->seen, (std::vector<LONG>{1, 2}));
}

TEST_F(ConnectionTest, SinkUnadvisedByAnEarlierOneIsNotCalled)
{
    auto first = Sink::create(), second = Sink::create();
    advise(first->identity());
    const DWORD secondCookie = advise(second->identity());
    first->onEvent = [&] { point->Unadvise(secondCookie); };
    sample->put_Value(3);
    EXPECT_EQ(first->seen, std::vector<LONG>{3});
    EXPECT_TRUE(second->seen.empty());
}

TEST_F(ConnectionTest, RefusesSinksThatCannotListenAndUnknownCookies)
{
    com::Ptr<Deaf> deaf = Deaf::create();
    // A nonzero start value shows that a refused Advise sets the cookie to 0.
    DWORD cookie = 77;
    EXPECT_EQ(point->Advise(deaf.get(), &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);

    // The temporary pointer is gone after this statement, so the sink lives on through the
    // connection until Unadvise.
    const DWORD c = advise(Sink::create()->identity());
    EXPECT_EQ(point->Unadvise(c), S_OK);
    EXPECT_EQ(point->Unadvise(c), CONNECT_E_NOCONNECTION); // not twice

    com::Ptr<IConnectionPointContainer> container = sample.as<IConnectionPointContainer>();
    com::Ptr<IConnectionPoint> none;
    // Sample implements ISample, but it is not an event interface and so has no connection point.
    EXPECT_EQ(container->FindConnectionPoint(ISample::iid, none.put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(none);
}

TEST_F(ConnectionTest, EarlierEventIdentifierFindsTheSamePoint)
{
    com::Ptr<IConnectionPointContainer> container = sample.as<IConnectionPointContainer>();
    com::Ptr<IConnectionPoint> old;
    ASSERT_EQ(container->FindConnectionPoint(IID_DSampleEventsOld, old.put()), S_OK);
    EXPECT_EQ(old.get(), point.get());

    // A sink that answers only the earlier identifier is accepted and called.
    auto oldSink = Sink::create(IID_DSampleEventsOld);
    advise(oldSink->identity());
    sample->put_Value(4);
    EXPECT_EQ(oldSink->seen, std::vector<LONG>{4});

    IID iid{};
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, DSampleEvents::iid);
    com::Ptr<IConnectionPointContainer> back;
    EXPECT_EQ(point->GetConnectionPointContainer(back.put()), S_OK);
    EXPECT_TRUE(com::sameObject(back.get(), container.get()));
}

TEST_F(ConnectionTest, EnumeratesTheConnections)
{
    auto a = Sink::create(), b = Sink::create();
    const DWORD ca = advise(a->identity());
    const DWORD cb = advise(b->identity());
    com::Ptr<IEnumConnections> e;
    ASSERT_EQ(point->EnumConnections(e.put()), S_OK);
    CONNECTDATA data[3]{};
    ULONG fetched = 0;
    EXPECT_EQ(e->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, ca);
    EXPECT_EQ(data[1].dwCookie, cb);
    EXPECT_TRUE(com::sameObject(data[0].pUnk, a->identity()));
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
}

} // namespace
