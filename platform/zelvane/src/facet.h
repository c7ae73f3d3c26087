// Further dual interfaces of an object, as members of it. com::Object cannot list two
// interfaces that both derive from IDispatch (the IDispatch base would be ambiguous), so the
// second one is a facet: it shares the owner's identity, reference count and dispatch table.
#pragma once

#include <com/ptr.h>
#include <zelvane/zelvane.h>

namespace zelvane {

template <class Owner, class I> class Facet : public I
{
public:
    explicit Facet(Owner& owner) noexcept : m_owner(owner) {}
    Facet(const Facet&) = delete;
    Facet& operator=(const Facet&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        return m_owner.QueryInterface(riid, ppv);
    }
    ULONG AddRef() override { return m_owner.AddRef(); }
    ULONG Release() override { return m_owner.Release(); }
    HRESULT GetTypeInfoCount(UINT* count) override { return m_owner.GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return m_owner.GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return m_owner.GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override
    {
        return m_owner.Invoke(id, riid, lcid, flags, params, result, info, argErr);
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
    Owner& m_owner;
};

// ISelfValidating, forwarded to the owner's Validate.
template <class Owner> class ValidatingFacet final : public Facet<Owner, ISelfValidating>
{
public:
    using Facet<Owner, ISelfValidating>::Facet;
    HRESULT Validate(ErrorItems* errors, LONG* result) override
    {
        return this->m_owner.Validate(errors, result);
    }
};

// ITimeSpecification has no members of its own.
template <class Owner> class TimeSpecificationFacet final : public Facet<Owner, ITimeSpecification>
{
public:
    using Facet<Owner, ITimeSpecification>::Facet;
};

} // namespace zelvane
