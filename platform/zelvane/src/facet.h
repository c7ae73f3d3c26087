// Further dual interfaces of an object, as members of it. com::Object cannot list two
// interfaces that both derive from IDispatch (the IDispatch base would be ambiguous), so the
// second one is a facet: it shares the owner's identity, reference count and dispatch table.
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

namespace zelvane {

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

// ISelfValidating, forwarded to the owner's Validate.
template <class Owner, class Holder = Owner>
class ValidatingFacet final : public Facet<Owner, ISelfValidating, Holder>
{
public:
    using Facet<Owner, ISelfValidating, Holder>::Facet;
    HRESULT Validate(ErrorItems* errors, LONG* result) override
    {
        return this->owner().Validate(errors, result);
    }
};

// ITimeSpecification has no members of its own.
template <class Owner> class TimeSpecificationFacet final : public Facet<Owner, ITimeSpecification>
{
public:
    using Facet<Owner, ITimeSpecification>::Facet;
};

} // namespace zelvane
