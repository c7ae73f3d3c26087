// SPDX-License-Identifier: MIT
// com::Object: reference counting, QueryInterface and the apartment check for a class that
// implements a list of interfaces.
#pragma once

#include <com/error.h>

#include <atomic>
#include <thread>
#include <type_traits>

namespace com {

// Per-library state (every shared library that includes this header has its own copy, since
// symbols are hidden): live objects, server locks, and the pin set by a server that started
// something it cannot unload (Qt).
namespace module {
inline std::atomic<long> g_objects{0};
inline std::atomic<long> g_locks{0};
inline std::atomic<bool> g_pinned{false};

inline void lock() noexcept
{
    g_locks.fetch_add(1, std::memory_order_relaxed);
}
inline void unlock() noexcept
{
    g_locks.fetch_sub(1, std::memory_order_relaxed);
}
inline void pin() noexcept
{
    g_pinned.store(true);
}
inline long objectCount() noexcept
{
    return g_objects.load();
}
inline bool canUnload() noexcept
{
    return g_objects.load() == 0 && g_locks.load() == 0 && !g_pinned.load();
}
} // namespace module

namespace detail {

// Walks I, I::Base, ... up to IUnknown (exclusive) and answers the matching interface. `self`
// is the listed interface the chain starts from, not the object: two listed interfaces may share
// a base (two dual interfaces both extend IDispatch), and the cast must follow one chain. The
// first listed chain that holds the identifier answers, so IDispatch is the first dual one.
template <class Top, class I> bool queryChain(Top* self, REFIID riid, void** ppv) noexcept
{
    if constexpr (std::is_same_v<I, IUnknown> || std::is_void_v<I>) {
        return false;
    } else {
        if (riid == I::iid) {
            *ppv = static_cast<I*>(self);
            return true;
        }
        return queryChain<Top, typename I::Base>(self, riid, ppv);
    }
}

template <class D>
concept HasQueryExtra = requires(D& d, REFIID riid, void** ppv)
{
    {
        d.queryExtra(riid, ppv)
        } -> std::same_as<bool>;
};

template <class I, class... Rest> struct First
{
    using type = I;
};

// The first of the interfaces that extends IDispatch (void when none does).
template <class... I> struct FirstDual
{
    using type = void;
};
template <class I, class... Rest> struct FirstDual<I, Rest...>
{
    using type =
        std::conditional_t<std::is_base_of_v<IDispatch, I>, I, typename FirstDual<Rest...>::type>;
};

} // namespace detail

// CRTP base. Derived lists the interfaces it implements; the first one gives the object's
// IUnknown identity. Derived may add `bool queryExtra(REFIID, void**)` for further identifiers
// that alias an interface (the pointer it stores gets the AddRef of QueryInterface).
template <class Derived, class... Interfaces> class Object : public Interfaces...
{
public:
    using Primary = typename detail::First<Interfaces...>::type;
    // The interface whose IDispatch the object answers.
    using Dual = typename detail::FirstDual<Interfaces...>::type;

    Object() noexcept : m_thread(std::this_thread::get_id()) { module::g_objects.fetch_add(1); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        auto* self = static_cast<Derived*>(this);
        if (riid == IUnknown::iid) {
            *ppv = static_cast<IUnknown*>(static_cast<Primary*>(self));
        } else if (!(detail::queryChain<Interfaces, Interfaces>(static_cast<Interfaces*>(self),
                                                                riid, ppv) ||
                     ...)) {
            if constexpr (detail::HasQueryExtra<Derived>) {
                if (!self->queryExtra(riid, ppv))
                    return E_NOINTERFACE;
            } else {
                return E_NOINTERFACE;
            }
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        ULONG left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            // Derived is the most derived class: no virtual destructor is needed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
            delete static_cast<Derived*>(this);
#pragma GCC diagnostic pop
        }
        return left;
    }

    // The object's identity.
    IUnknown* identity() noexcept
    {
        return static_cast<Primary*>(static_cast<Derived*>(this));
    }

    // True on the thread that created the object (its apartment).
    bool onOwnerThread() const noexcept
    {
        return std::this_thread::get_id() == m_thread;
    }

    // Runs a member's body at the binary boundary: refused from another thread, exceptions
    // turned into HRESULT and error info.
    template <class F> HRESULT call(F&& f) noexcept
    {
        if (!onOwnerThread())
            return setError(RPC_E_WRONG_THREAD,
                            u"The object was called from a thread other than its own.");
        return guard(std::forward<F>(f));
    }

    // Creates an object with one reference held by the returned Ptr.
    template <class... Args> static Ptr<Derived> create(Args&&... args)
    {
        return Ptr<Derived>::adopt(new Derived(std::forward<Args>(args)...));
    }

protected:
    ~Object()
    {
        module::g_objects.fetch_sub(1);
    }

private:
    std::atomic<ULONG> m_refs{1};
    std::thread::id m_thread;
};

// Hands out a new reference to p's interface I through an out-parameter.
template <class I, class T> HRESULT giveOut(T* p, I** out) noexcept
{
    if (!out)
        return E_POINTER;
    *out = p ? static_cast<I*>(p) : nullptr;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

} // namespace com
