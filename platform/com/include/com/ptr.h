// SPDX-License-Identifier: MIT
// com::Ptr<T>: a counted reference to a COM interface.
#pragma once

#include <com/api.h>

#include <utility>

namespace com {

template <class T> class Ptr
{
public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    // Takes a new reference.
    explicit Ptr(T* p) noexcept : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    Ptr(const Ptr& o) noexcept : Ptr(o.m_p) {}
    Ptr(Ptr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ptr(const Ptr<U>& o)
    noexcept : Ptr(static_cast<T*>(o.get())) {}
    ~Ptr() { reset(); }

    Ptr& operator=(const Ptr& o) noexcept
    {
        Ptr(o).swap(*this);
        return *this;
    }
    Ptr& operator=(Ptr&& o) noexcept
    {
        Ptr(std::move(o)).swap(*this);
        return *this;
    }
    Ptr& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }

    // Adopts a reference the caller already owns (no AddRef).
    static Ptr adopt(T* p) noexcept
    {
        Ptr r;
        r.m_p = p;
        return r;
    }
    // Gives up ownership without Release.
    [[nodiscard]] T* detach() noexcept { return std::exchange(m_p, nullptr); }
    void reset() noexcept
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    void swap(Ptr& o) noexcept { std::swap(m_p, o.m_p); }

    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // For out-parameters: releases the current reference and exposes the slot.
    T** put() noexcept
    {
        reset();
        return &m_p;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // QueryInterface; an empty Ptr when the object does not answer to U.
    template <class U> Ptr<U> as() const noexcept
    {
        Ptr<U> r;
        if (m_p)
            m_p->QueryInterface(U::iid, r.putVoid());
        return r;
    }
    template <class U> HRESULT query(Ptr<U>& out) const noexcept
    {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(U::iid, out.putVoid());
    }

    friend bool operator==(const Ptr& a, const Ptr& b) noexcept { return a.m_p == b.m_p; }
    friend bool operator==(const Ptr& a, std::nullptr_t) noexcept { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

// Two references denote the same object when their IUnknowns are equal.
template <class A, class B> bool sameObject(A* a, B* b) noexcept
{
    if (!a || !b)
        return a == nullptr && b == nullptr;
    Ptr<IUnknown> ua, ub;
    a->QueryInterface(IUnknown::iid, ua.putVoid());
    b->QueryInterface(IUnknown::iid, ub.putVoid());
    return ua.get() == ub.get();
}

// Creates an instance of a class through the registry.
template <class T> HRESULT createInstance(REFCLSID clsid, Ptr<T>& out) noexcept
{
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, T::iid, out.putVoid());
}

} // namespace com
