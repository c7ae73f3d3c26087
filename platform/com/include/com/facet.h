// SPDX-License-Identifier: MIT
// Further dual interfaces of an object, as members of it. com::Object cannot list two
// interfaces that both derive from IDispatch (the IDispatch base would be ambiguous), so a
// second one is a facet: it shares the owner's identity and reference count.
#pragma once

#include <com/dispatch.h>

namespace com {

// A facet whose IDispatch is the owner's: the owner's dispatch table holds its members too.
// Holder is the class that has the facet as a member; it may be a base of Owner that is built
// before Owner, so the facet turns it into Owner only when it is called.
template <class Owner, class I, class Holder = Owner> class Facet : public I
{
public:
    explicit Facet(Holder& holder) noexcept : m_holder(holder) {}
    Facet(const Facet&) = delete;
    Facet& operator=(const Facet&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return owner().QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return owner().AddRef(); }
    ULONG Release() override { return owner().Release(); }
    HRESULT GetTypeInfoCount(UINT* count) override { return owner().GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return owner().GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return owner().GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override
    {
        return owner().Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

    // Answers QueryInterface for I on the owner's behalf.
    bool answer(REFIID riid, void** ppv) noexcept
    {
        if (riid != I::iid)
            return false;
        *ppv = static_cast<I*>(this);
        return true;
    }

protected:
    ~Facet() = default;
    Owner& owner() noexcept { return static_cast<Owner&>(m_holder); }

private:
    Holder& m_holder;
};

// A facet with a dispatch table of its own, for an interface whose DISPIDs are not the owner's:
// Derived provides `static std::span<const disp::Entry> dispatchEntries()`. Calls from another
// thread than the owner's are refused like the owner's own.
template <class Derived, class Owner, class I, class Holder = Owner>
class DispatchFacet : public Facet<Owner, I, Holder>
{
public:
    using Facet<Owner, I, Holder>::Facet;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        return disp::getTypeInfo(Derived::dispatchEntries(), I::iid, index, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return disp::getIDsOfNames(Derived::dispatchEntries(), riid, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override
    {
        if (!this->owner().onOwnerThread())
            return RPC_E_WRONG_THREAD;
        return disp::invoke(Derived::dispatchEntries(), static_cast<Derived*>(this), id, riid, lcid,
                            flags, params, result, info, argErr);
    }

protected:
    ~DispatchFacet() = default;
};

} // namespace com
