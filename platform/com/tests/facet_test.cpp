// SPDX-License-Identifier: MIT
// Second and third dual interfaces of one object as facets: one identity and count, and either
// the owner's dispatch table or a table of the facet's own.
#include <com/facet.h>
#include <com/object.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

struct IFirst : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x3A8C51E2, 0x1D0B, 0x4C11, {0x9E, 0x21, 0x5B, 0x7A, 0x44, 0x10, 0xC2, 0x01}};
    virtual HRESULT get_First(LONG* value) = 0;
    virtual HRESULT get_Shared(LONG* value) = 0;

protected:
    // Protected, so nobody can delete the object through the interface; its lifetime is ended by
    // Release alone.
    ~IFirst() = default;
};

// Its DISPID 1 is not the owner's: a table of its own.
struct ISecond : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x3A8C51E2, 0x1D0B, 0x4C11, {0x9E, 0x21, 0x5B, 0x7A, 0x44, 0x10, 0xC2, 0x02}};
    virtual HRESULT get_Second(LONG* value) = 0;

protected:
    ~ISecond() = default;
};

// Its members are in the owner's table.
struct IThird : IDispatch
{
    using Base = IDispatch;
    static constexpr IID iid{
        0x3A8C51E2, 0x1D0B, 0x4C11, {0x9E, 0x21, 0x5B, 0x7A, 0x44, 0x10, 0xC2, 0x03}};
    virtual HRESULT get_Shared(LONG* value) = 0;

protected:
    ~IThird() = default;
};

// Declared ahead because the facets name Owner as a template argument, while Owner holds the
// facets as members and so needs their full definitions first.
class Owner;

// Supplies its own dispatchEntries, so DISPID 1 means Second here even though the owner uses the
// same number for First.
class SecondFacet final : public com::DispatchFacet<SecondFacet, Owner, ISecond>
{
public:
    using DispatchFacet::DispatchFacet;
    HRESULT get_Second(LONG* value) override
    {
        *value = 2;
        return S_OK;
    }
    static std::span<const com::disp::Entry> dispatchEntries()
    {
        using B = com::disp::Builder<SecondFacet>;
        // Static, because the returned span only points at the array; a local one would be gone
        // once the function returned.
        static const com::disp::Entry entries[] = {B::get<&ISecond::get_Second>(u"Second", 1)};
        return entries;
    }
};

// Has no table of its own: Invoke on this interface is answered from the owner's entries, where
// Shared is number 3.
class ThirdFacet final : public com::Facet<Owner, IThird>
{
public:
    using Facet::Facet;
    // Defined after Owner, because the body calls a member of Owner, which is still incomplete
    // here.
    HRESULT get_Shared(LONG* value) override;
};

class Owner final : public com::Object<Owner, IFirst>
{
public:
    COM_DISPATCH_MEMBERS(Owner)
    static std::span<const com::disp::Entry> dispatchEntries()
    {
        using B = com::disp::Builder<Owner>;
        static const com::disp::Entry entries[] = {
            B::get<&IFirst::get_First>(u"First", 1),
            B::get<&IFirst::get_Shared>(u"Shared", 3),
        };
        return entries;
    }
    HRESULT get_First(LONG* value) override
    {
        *value = 1;
        return S_OK;
    }
    HRESULT get_Shared(LONG* value) override
    {
        *value = 3;
        return S_OK;
    }
    // Asks the facets in turn and stops at the first that recognises the interface ID. False means
    // that neither of them does.
    bool queryExtra(REFIID riid, void** ppv) noexcept
    {
        return m_second.answer(riid, ppv) || m_third.answer(riid, ppv);
    }

private:
    // The facets live inside the owner and refer back to it. They must share its reference count,
    // since a pointer to a facet would dangle if the owner were destroyed first.
    SecondFacet m_second{*this};
    ThirdFacet m_third{*this};
};

HRESULT ThirdFacet::get_Shared(LONG* value)
{
    return owner().get_Shared(value);
}

// Returns -1 when the call yields no LONG, as after a failure, where result stays empty. The
// members here return 1, 2 or 3, so -1 cannot be mistaken for a value.
LONG getByDispid(IDispatch* object, DISPID id, HRESULT* hr)
{
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    *hr = object->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
    return result.vt == VT_I4 ? result.lVal : -1;
}

// Release returns the count that remains, so an AddRef followed by a Release reads it without
// changing it.
ULONG refs(IUnknown* p)
{
    p->AddRef();
    return p->Release();
}

TEST(FacetTest, FacetsShareTheOwnersIdentityAndCount)
{
    com::Ptr<Owner> owner = Owner::create();
    com::Ptr<ISecond> second = owner.as<ISecond>();
    com::Ptr<IThird> third = owner.as<IThird>();
    ASSERT_TRUE(second);
    ASSERT_TRUE(third);
    // One reference each from owner, second and third, all counted on the same object.
    EXPECT_EQ(refs(owner.get()), 3u);

    com::Ptr<IUnknown> fromOwner = owner.as<IUnknown>();
    com::Ptr<IUnknown> fromSecond = second.as<IUnknown>();
    com::Ptr<IUnknown> fromThird = third.as<IUnknown>();
    // COM requires every interface of an object to give the same IUnknown pointer; that is how
    // callers recognise one object behind several interfaces.
    EXPECT_EQ(fromOwner.get(), fromSecond.get());
    EXPECT_EQ(fromOwner.get(), fromThird.get());
    EXPECT_TRUE(third.as<ISecond>());
    EXPECT_TRUE(second.as<IFirst>());
    // Drops the three IUnknown references; the next two lines drop the facets', which leaves only
    // the owner's own. The temporaries from the as calls above are already gone.
    fromOwner = fromSecond = fromThird = nullptr;
    second = nullptr;
    third = nullptr;
    EXPECT_EQ(refs(owner.get()), 1u);
}

TEST(FacetTest, EachFacetDispatchesThroughItsTable)
{
    com::Ptr<Owner> owner = Owner::create();
    com::Ptr<ISecond> second = owner.as<ISecond>();
    com::Ptr<IThird> third = owner.as<IThird>();
    HRESULT hr = E_FAIL;
    // DISPID 1 means First to the owner and Second to the facet with a table of its own.
    EXPECT_EQ(getByDispid(owner.get(), 1, &hr), 1);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(getByDispid(second.get(), 1, &hr), 2);
    EXPECT_EQ(hr, S_OK);
    // DISPID 3 exists in the owner's table but not in this facet's, so the failure shows that
    // there is no fallback to the owner.
    EXPECT_EQ(getByDispid(second.get(), 3, &hr), -1);
    EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND);
    // The other facet answers with the owner's table.
    EXPECT_EQ(getByDispid(third.get(), 3, &hr), 3);
    EXPECT_EQ(hr, S_OK);

    LPOLESTR name = const_cast<LPOLESTR>(u"Second");
    DISPID id = 0;
    EXPECT_EQ(second->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    // The separation also holds the other way: the owner does not know a name that only the
    // facet's table lists.
    EXPECT_EQ(owner->GetIDsOfNames(GUID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
}

TEST(FacetTest, CallsFromAnotherThreadAreRefused)
{
    com::Ptr<Owner> owner = Owner::create();
    com::Ptr<ISecond> second = owner.as<ISecond>();
    HRESULT hr = S_OK;
    // Joined within the same statement, so hr is final before it is checked. The returned -1 is
    // ignored because only the code matters here.
    std::thread([&] { getByDispid(second.get(), 1, &hr); }).join();
    EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
}

} // namespace
