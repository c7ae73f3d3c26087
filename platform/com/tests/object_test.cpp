// SPDX-License-Identifier: MIT
// Reference counting and the QueryInterface rules of com::Object, and the servers' class factory.
#include <com/object.h>
#include <com/server.h>

#include <gtest/gtest.h>

namespace {

// Defines small interfaces and classes on top of com::Object and checks which pointers
// QueryInterface hands out and what happens to the reference count. The helper query returns a
// pointer that owns a reference, so each test has to balance it with Release before its com::Ptr
// lets go of the object. Two process-wide counters, destroyed things and live objects of the
// module, show whether an object really went away. The class factory test uses the module's count
// and its lock to decide whether the library could be unloaded.
struct IAlpha : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0x8BBF418B, 0xBBA8, 0x47AA, {0xA1, 0x30, 0xA8, 0x64, 0x9F, 0xE3, 0x87, 0x3B}};
    virtual HRESULT Alpha(LONG* out) = 0;

protected:
    // Protected and not virtual: an interface pointer cannot be deleted, so the object's life ends
    // through Release.
    ~IAlpha() = default;
};

// Extends IAlpha: an object implementing IGamma answers IAlpha through it.
struct IGamma : IAlpha
{
    using Base = IAlpha;
    static constexpr IID iid{
        0xDB98F419, 0x8F12, 0x4705, {0x87, 0xFB, 0xC5, 0x09, 0xDA, 0x28, 0xE1, 0x34}};
    virtual HRESULT Gamma(LONG* out) = 0;

protected:
    ~IGamma() = default;
};

struct IBeta : IUnknown
{
    using Base = IUnknown;
    static constexpr IID iid{
        0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
    virtual HRESULT Beta(LONG* out) = 0;

protected:
    ~IBeta() = default;
};

// An identifier the object answers with its IGamma (an earlier version of an interface).
constexpr IID IID_GammaOld{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
// Matches no interface or alias of Thing, which makes it the identifier for refusals. It is not
// the identifier of IUnknown.
constexpr IID IID_Unknown{
    0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};

// Grows with every Thing destroyed by any test here, so a test that reads it must reset it first.
int g_destroyed = 0;

// Lists IGamma and IBeta but not IAlpha. A query for IAlpha must still succeed, because IGamma
// names it as its Base.
class Thing final : public com::Object<Thing, IGamma, IBeta>
{
public:
    ~Thing() { ++g_destroyed; }
    // The comma operator stores the number first and then yields S_OK as the return value.
    HRESULT Alpha(LONG* out) override { return *out = 1, S_OK; }
    HRESULT Gamma(LONG* out) override { return *out = 3, S_OK; }
    HRESULT Beta(LONG* out) override { return *out = 2, S_OK; }
    // Answers identifiers outside the interface list; false leaves ppv untouched. No reference is
    // taken here, yet the alias test releases one, so the calling QueryInterface has to count it.
    bool queryExtra(REFIID riid, void** ppv)
    {
        if (riid != IID_GammaOld)
            return false;
        *ppv = static_cast<IGamma*>(this);
        // The cast above picks the IGamma part of the object. A void pointer carries no type, so a
        // plain this could give the wrong address in a class with several bases.
        return true;
    }
};

// The result owns a reference that the caller must release. The void pointer is cast back to
// exactly the interface asked for, since its address is that of this interface.
template <class I, class T> I* query(T* p)
{
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(p->QueryInterface(I::iid, &out), S_OK);
    return static_cast<I*>(out);
}

// In COM the IUnknown pointer is an object's identity, and it is the same whichever interface is
// asked. The result owns a reference as well.
template <class T> IUnknown* identity(T* p)
{
    return query<IUnknown>(p);
}

// Reads the count by raising it and returning what Release reports: with 2 references it goes to 3
// and back to 2. The caller must hold a reference, or the Release would destroy the object.
template <class T> ULONG refs(T* p)
{
    p->AddRef();
    return p->Release();
}

TEST(ObjectTest, QueryInterfaceIsReflexiveSymmetricAndTransitive)
{
    com::Ptr<Thing> thing = Thing::create();
    // Borrowed from thing and therefore not released below, unlike alpha, beta and id, which own
    // references.
    IGamma* gamma = thing.get();
    IAlpha* alpha = query<IAlpha>(gamma);
    IBeta* beta = query<IBeta>(gamma);

    struct Case
    {
        const char* name;
        IUnknown* from;
    };
    const Case cases[] = {{"from IGamma", gamma}, {"from IAlpha", alpha}, {"from IBeta", beta}};
    IUnknown* id = identity(gamma);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every interface reaches every other, and the same IUnknown every time.
        IAlpha* a = query<IAlpha>(c.from);
        IBeta* b = query<IBeta>(c.from);
        IGamma* g = query<IGamma>(c.from);
        EXPECT_EQ(static_cast<IUnknown*>(a), static_cast<IUnknown*>(alpha));
        EXPECT_EQ(b, beta);
        EXPECT_EQ(g, gamma);
        // Transitive: IBeta from the IAlpha that came from c.from.
        IBeta* b2 = query<IBeta>(a);
        EXPECT_EQ(b2, beta);
        IUnknown* u = identity(c.from);
        EXPECT_EQ(u, id);
        // Gives back the five references taken in this round, so the count is the same at the
        // start of each case.
        for (IUnknown* p : {static_cast<IUnknown*>(a), static_cast<IUnknown*>(b),
                            static_cast<IUnknown*>(g), static_cast<IUnknown*>(b2), u})
            p->Release();
    }
    // alpha and beta point at different parts of the object, so comparing their addresses would
    // not show that they belong together.
    EXPECT_TRUE(com::sameObject(alpha, beta));
    alpha->Release();
    beta->Release();
    id->Release();
}

TEST(ObjectTest, RefusedInterfaceClearsTheOutParameterAndKeepsTheCount)
{
    com::Ptr<Thing> thing = Thing::create();
    const ULONG before = refs(thing.get());
    // Starts out non-null so that the clearing on refusal can be seen.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(thing->QueryInterface(IID_Unknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(thing->QueryInterface(IGamma::iid, nullptr), E_POINTER);
    EXPECT_EQ(refs(thing.get()), before);
}

TEST(ObjectTest, AliasIdentifierAnswersWithTheSameInterface)
{
    com::Ptr<Thing> thing = Thing::create();
    void* out = nullptr;
    ASSERT_EQ(thing->QueryInterface(IID_GammaOld, &out), S_OK);
    // The alias must yield the IGamma address itself and not merely some pointer into the object.
    EXPECT_EQ(out, static_cast<IGamma*>(thing.get()));
    static_cast<IGamma*>(out)->Release();
}

// Two dual interfaces: both extend IDispatch.
struct IFirstDual : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x04}};

protected:
    ~IFirstDual() = default;
};
struct ISecondDual : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x05}};

protected:
    ~ISecondDual() = default;
};

// Contains IDispatch twice, once under each interface, so a direct conversion to IDispatch would
// be ambiguous. Each override below serves both copies.
class TwoDuals final : public com::Object<TwoDuals, IFirstDual, ISecondDual>
{
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

TEST(ObjectTest, SharedBaseOfTwoInterfacesIsTheFirstOnes)
{
    com::Ptr<TwoDuals> object = TwoDuals::create();
    IFirstDual* first = query<IFirstDual>(static_cast<IFirstDual*>(object.get()));
    ISecondDual* second = query<ISecondDual>(first);
    IDispatch* disp = query<IDispatch>(second);
    // The query went through the second interface, yet the answer is the IDispatch of the first
    // one listed. The inner cast names the copy that is meant.
    EXPECT_EQ(disp, static_cast<IDispatch*>(static_cast<IFirstDual*>(object.get())));
    EXPECT_TRUE(com::sameObject(first, second));
    for (IUnknown* p : {static_cast<IUnknown*>(first), static_cast<IUnknown*>(second),
                        static_cast<IUnknown*>(disp)})
        p->Release();
}

TEST(ObjectTest, CountsReferencesAndDestroysAtZero)
{
    g_destroyed = 0;
    // The count covers the whole module, so the test compares against its starting value and not
    // against 0.
    const long objectsBefore = com::module::objectCount();
    // detach hands over the single reference without releasing it. From here the count is kept by
    // hand: 1, then 2 by AddRef, 3 by the query, and back to 0 by three releases.
    Thing* raw = Thing::create().detach();
    EXPECT_EQ(com::module::objectCount(), objectsBefore + 1);
    EXPECT_EQ(raw->AddRef(), 2u);
    IBeta* beta = query<IBeta>(raw); // a successful QueryInterface counts
    EXPECT_EQ(refs(raw), 3u);
    EXPECT_EQ(beta->Release(), 2u);
    EXPECT_EQ(raw->Release(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(com::module::objectCount(), objectsBefore);
}

TEST(ObjectTest, PtrCopiesMovesAndAdoptsWithTheRightCounts)
{
    com::Ptr<Thing> a = Thing::create();
    EXPECT_EQ(refs(a.get()), 1u);
    {
        com::Ptr<Thing> b = a;
        EXPECT_EQ(refs(a.get()), 2u);
        // Moving transfers the reference of b, so b is empty and the count stays at 2.
        com::Ptr<Thing> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(refs(a.get()), 2u);
        com::Ptr<IBeta> beta = a.as<IBeta>();
        ASSERT_TRUE(beta);
        EXPECT_EQ(refs(a.get()), 3u);
        // The temporary pointer takes a reference and drops it at the end of the statement.
        EXPECT_FALSE(a.as<IAlpha>().get() == nullptr);
    }
    // c and beta have left their scope, and each released its reference: 3 goes back to 1.
    EXPECT_EQ(refs(a.get()), 1u);
}

TEST(ObjectTest, ClassFactoryCreatesRefusesAggregationAndLocks)
{
    const long baseline = com::module::objectCount();
    com::Ptr<IClassFactory> factory;
    ASSERT_EQ(com::server::factory<Thing>(IClassFactory::iid, factory.putVoid()), S_OK);
    // Taken while the factory exists, so anything the factory adds to the count is already
    // included in the comparisons below.
    const long objects = com::module::objectCount();

    void* out = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IBeta::iid, &out), S_OK);
    ASSERT_NE(out, nullptr);
    static_cast<IBeta*>(out)->Release();
    EXPECT_EQ(com::module::objectCount(), objects);

    out = reinterpret_cast<void*>(0x1);
    // A non-null outer object asks for aggregation. The factory merely serves as some valid object
    // to pass.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IBeta::iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    // An interface the class lacks: no object is left behind.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_Unknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(com::module::objectCount(), objects);
    EXPECT_EQ(factory->CreateInstance(nullptr, IBeta::iid, nullptr), E_POINTER);

    // A lock keeps the library even without objects.
    ASSERT_EQ(baseline, 0);
    // canUnload looks at the whole module, so an object left over from elsewhere would spoil the
    // checks below; hence the required baseline of 0.
    EXPECT_EQ(factory->LockServer(1), S_OK);
    factory = nullptr;
    EXPECT_FALSE(com::module::canUnload());
    // The lock belongs to the module and not to the factory that set it, so a new factory can undo
    // it. That factory must be released too before the last check.
    ASSERT_EQ(com::server::factory<Thing>(IClassFactory::iid, factory.putVoid()), S_OK);
    factory->LockServer(0);
    factory = nullptr;
    EXPECT_TRUE(com::module::canUnload());
}

} // namespace
