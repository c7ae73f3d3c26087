// SPDX-License-Identifier: MIT
// A table-driven IDispatch. A class lists its members once, by name, DISPID and kind, each bound
// to the vtable member that does the work; Invoke converts the arguments, calls the member and
// turns a failure into DISP_E_EXCEPTION with EXCEPINFO taken from the error info. The same table
// is the interface's type information (GetTypeInfo), and parameter names given with named() let
// callers pass arguments by name.
//
//     class Viewer : public com::Object<Viewer, _Viewer> {
//     public:
//         COM_DISPATCH_MEMBERS(Viewer)
//         static std::span<const com::disp::Entry> dispatchEntries() {
//             using B = com::disp::Builder<Viewer>;
//             static const com::disp::Entry e[] = {
//                 B::get<&_Viewer::get_Caption>(u"Caption", 1),
//                 B::put<&_Viewer::put_Caption>(u"Caption", 1),
//                 B::methodRet<&_Viewer::ShowError>(u"ShowError", 3).named(u"error"),
//             };
//             return e;
//         }
//     };
//
// Member parameter types: LONG, SHORT, VARIANT_BOOL, double (a DATE when the entry's hint is
// VT_DATE), BSTR, VARIANT, and pointers to interfaces; a pointer to any of these that is not
// the return value is an in/out argument passed by reference.
#pragma once

#include <com/object.h>
#include <com/variant.h>

#include <array>
#include <span>
#include <tuple>
#include <utility>

namespace com::disp {

enum class Kind : std::uint8_t
{
    Get,
    Put,
    PutRef,
    Method
};

struct Entry;
using Invoker = HRESULT (*)(void* self, const Entry& entry, DISPPARAMS* params, LCID lcid,
                            VARIANT* result, EXCEPINFO* info, UINT* argErr);

struct Entry
{
    const char16_t* name;
    DISPID id;
    Kind kind;
    VARTYPE hint; // VT_DATE for double values that are dates
    Invoker invoke;
    // The member's signature, for its type information: types[0] is the result's type (VT_EMPTY
    // when there is none), then one per in-parameter, with VT_BYREF for an in/out one.
    const VARTYPE* types = nullptr;
    std::uint8_t arity = 0;
    // The parameters' names, separated by commas, so that a caller can pass them by name.
    const char16_t* params = nullptr;

    constexpr Entry named(const char16_t* names) const noexcept
    {
        Entry e = *this;
        e.params = names;
        return e;
    }
};

namespace detail {

template <class T>
concept Interface = std::is_base_of_v<IUnknown, T>;

template <class T> struct Member;
template <class C, class... A> struct Member<HRESULT (C::*)(A...)>
{
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};

// The variant type a value of T travels as.
template <class T> constexpr VARTYPE naturalType(VARTYPE hint)
{
    if constexpr (std::is_same_v<T, LONG>)
        return VT_I4;
    else if constexpr (std::is_same_v<T, SHORT>)
        return VT_I2;
    else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<T, double>)
        return hint == VT_DATE ? VT_DATE : VT_R8;
    else if constexpr (std::is_same_v<T, BSTR>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<T, VARIANT>)
        return VT_VARIANT;
    else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<IDispatch, std::remove_pointer_t<T>>)
        return VT_DISPATCH;
    else if constexpr (std::is_pointer_v<T> && Interface<std::remove_pointer_t<T>>)
        return VT_UNKNOWN;
    else
        static_assert(sizeof(T) == 0, "unsupported dispatch parameter type");
}

// Reads a value of type T out of a variant (by value or by reference), converting when needed.
// The returned holder owns what it converted; value() is what the member receives.
template <class T> struct Value
{
    T v{};
    Variant keep; // owns a converted BSTR or VARIANT

    HRESULT load(const VARIANT& arg, LCID lcid, VARTYPE hint)
    {
        constexpr bool isIface = std::is_pointer_v<T> && Interface<std::remove_pointer_t<T>>;
        if constexpr (std::is_same_v<T, VARIANT>) {
            HRESULT hr = VariantCopyInd(keep.put(), &arg);
            v = keep;
            return hr;
        } else if constexpr (isIface) {
            using I = std::remove_pointer_t<T>;
            const VARIANT* a = &arg;
            if (a->vt == (VT_BYREF | VT_VARIANT) && a->pvarVal)
                a = a->pvarVal;
            IUnknown* unk = nullptr;
            if (a->vt == VT_DISPATCH)
                unk = a->pdispVal;
            else if (a->vt == VT_UNKNOWN)
                unk = a->punkVal;
            else if (a->vt == (VT_BYREF | VT_DISPATCH))
                unk = a->ppdispVal ? *a->ppdispVal : nullptr;
            else if (a->vt == (VT_BYREF | VT_UNKNOWN))
                unk = a->ppunkVal ? *a->ppunkVal : nullptr;
            else if (a->vt == VT_EMPTY || a->vt == VT_NULL)
                unk = nullptr;
            else
                return DISP_E_TYPEMISMATCH;
            if (!unk) {
                v = nullptr;
                return S_OK;
            }
            void* p = nullptr;
            if (FAILED(unk->QueryInterface(I::iid, &p)))
                return DISP_E_TYPEMISMATCH;
            keep.put();
            keep.vt = VT_UNKNOWN;
            keep.punkVal = static_cast<IUnknown*>(static_cast<I*>(p));
            v = static_cast<I*>(p);
            return S_OK;
        } else {
            const VARTYPE want = naturalType<T>(hint);
            const VARIANT* src = &arg;
            if (src->vt != want) {
                HRESULT hr = VariantChangeTypeEx(keep.put(), &arg, lcid, 0, want);
                if (FAILED(hr))
                    return hr;
                src = &keep;
            }
            if constexpr (std::is_same_v<T, LONG>)
                v = src->lVal;
            else if constexpr (std::is_same_v<T, SHORT>)
                v = src->iVal;
            else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
                v = src->boolVal ? VARIANT_TRUE : VARIANT_FALSE;
            else if constexpr (std::is_same_v<T, double>)
                v = want == VT_DATE ? src->date : src->dblVal;
            else if constexpr (std::is_same_v<T, BSTR>)
                v = src->bstrVal;
            return S_OK;
        }
    }
};

// Moves a value handed out by a member into a variant (taking over its ownership).
template <class T> void store(T& value, VARIANT* out, VARTYPE hint) noexcept
{
    VariantInit(out);
    if constexpr (std::is_same_v<T, VARIANT>) {
        *out = value;
        VariantInit(&value);
    } else {
        out->vt = naturalType<T>(hint);
        if constexpr (std::is_same_v<T, LONG>)
            out->lVal = value;
        else if constexpr (std::is_same_v<T, SHORT>)
            out->iVal = value;
        else if constexpr (std::is_same_v<T, VARIANT_BOOL>)
            out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        else if constexpr (std::is_same_v<T, double>)
            out->dblVal = value;
        else if constexpr (std::is_same_v<T, BSTR>)
            out->bstrVal = std::exchange(value, nullptr);
        else if constexpr (std::is_pointer_v<T>) {
            if (out->vt == VT_DISPATCH)
                out->pdispVal = std::exchange(value, nullptr);
            else
                out->punkVal = std::exchange(value, nullptr);
        }
    }
}

// Frees a value the member handed out that nobody took.
template <class T> void discard(T& value) noexcept
{
    if constexpr (std::is_same_v<T, BSTR>)
        SysFreeString(std::exchange(value, nullptr));
    else if constexpr (std::is_same_v<T, VARIANT>)
        VariantClear(&value);
    else if constexpr (std::is_pointer_v<T>) {
        if (value)
            std::exchange(value, nullptr)->Release();
    }
}

// An in/out argument: the member gets a pointer to a local copy, written back on success.
template <class T> struct Ref
{
    Value<T> in;
    T local{};
    VARIANT* target = nullptr;

    HRESULT load(VARIANT& arg, LCID lcid, VARTYPE hint)
    {
        target = &arg;
        // A reference must be able to take the result back: its type has to be the member's.
        if ((arg.vt & VT_BYREF) && arg.vt != (VT_BYREF | VT_VARIANT) &&
            !fits(arg.vt & VT_TYPEMASK, hint))
            return DISP_E_TYPEMISMATCH;
        HRESULT hr = in.load(arg, lcid, hint);
        if (FAILED(hr))
            return hr;
        // The member owns what it receives through the pointer: give it its own copy.
        if constexpr (std::is_same_v<T, BSTR>) {
            local = SysAllocStringLen(in.v, SysStringLen(in.v));
            if (in.v && !local)
                return E_OUTOFMEMORY;
        } else if constexpr (std::is_same_v<T, VARIANT>) {
            VariantInit(&local);
            hr = VariantCopy(&local, &in.v);
        } else if constexpr (std::is_pointer_v<T>) {
            local = in.v;
            if (local)
                local->AddRef();
        } else {
            local = in.v;
        }
        return hr;
    }
    T* ptr() noexcept { return &local; }
    static bool fits(VARTYPE base, VARTYPE hint) noexcept
    {
        if constexpr (std::is_same_v<T, double>)
            return base == VT_R8 || base == VT_DATE;
        else if constexpr (std::is_pointer_v<T> && Interface<std::remove_pointer_t<T>>)
            return base == VT_DISPATCH || base == VT_UNKNOWN;
        else
            return base == naturalType<T>(hint);
    }
    void writeBack(VARTYPE hint) noexcept
    {
        if (target->vt == (VT_BYREF | VT_VARIANT) && target->pvarVal) {
            VariantClear(target->pvarVal);
            store(local, target->pvarVal, hint);
        } else if ((target->vt & VT_BYREF) && fits(target->vt & VT_TYPEMASK, hint) &&
                   target->byref) {
            if constexpr (std::is_same_v<T, VARIANT>) {
                // not reached: VT_BYREF | VT_VARIANT is handled above
            } else if constexpr (std::is_same_v<T, BSTR>) {
                SysFreeString(*target->pbstrVal);
                *target->pbstrVal = std::exchange(local, nullptr);
            } else if constexpr (std::is_pointer_v<T>) {
                // IDispatch** and IUnknown** hold the same pointer of a single-inheritance chain.
                if (*target->ppunkVal)
                    (*target->ppunkVal)->Release();
                *target->ppunkVal = static_cast<IUnknown*>(std::exchange(local, nullptr));
            } else {
                *static_cast<T*>(target->byref) = local;
            }
        }
        discard(local);
    }
    ~Ref() { discard(local); }
};

template <class P>
constexpr bool isByRef =
    std::is_pointer_v<P> && !std::is_same_v<P, BSTR> && !Interface<std::remove_pointer_t<P>>;

template <class P>
using Holder = std::conditional_t<isByRef<P>, Ref<std::remove_pointer_t<P>>, Value<P>>;

template <class P> constexpr VARTYPE parameterType() noexcept
{
    if constexpr (isByRef<P>)
        return static_cast<VARTYPE>(VT_BYREF | naturalType<std::remove_pointer_t<P>>(VT_EMPTY));
    else
        return naturalType<P>(VT_EMPTY);
}

// The types of Entry::types for member M; doubles read as VT_R8 here, the entry's hint says
// whether they are dates.
template <auto M, bool retval> struct Signature
{
    using Traits = Member<decltype(M)>;
    using Args = typename Traits::Args;
    static constexpr std::size_t n = Traits::arity;
    static constexpr std::size_t nIn = retval ? n - 1 : n;
    static constexpr std::array<VARTYPE, nIn + 1> types =
        []<std::size_t... K>(std::index_sequence<K...>)
    {
        std::array<VARTYPE, nIn + 1> t{};
        if constexpr (retval)
            t[0] = naturalType<std::remove_pointer_t<std::tuple_element_t<n - 1, Args>>>(VT_EMPTY);
        ((t[K + 1] = parameterType<std::tuple_element_t<K, Args>>()), ...);
        return t;
    }
    (std::make_index_sequence<nIn>{});
};

// Gives the member its argument from a holder.
template <class P> P argument(Holder<P>& h) noexcept
{
    if constexpr (isByRef<P>)
        return h.ptr();
    else
        return h.v;
}

// The error info of a failed member, moved into EXCEPINFO.
inline HRESULT toException(HRESULT hr, EXCEPINFO* info) noexcept
{
    Ptr<IErrorInfo> error;
    GetErrorInfo(0, error.put());
    if (!info) {
        // Nobody takes EXCEPINFO: leave the error info for GetErrorInfo.
        if (error)
            SetErrorInfo(0, error.get());
        return DISP_E_EXCEPTION;
    }
    *info = EXCEPINFO{};
    info->scode = hr;
    if (error) {
        error->GetSource(&info->bstrSource);
        error->GetDescription(&info->bstrDescription);
        error->GetHelpFile(&info->bstrHelpFile);
        error->GetHelpContext(&info->dwHelpContext);
    }
    if (!info->bstrDescription) {
        std::u16string text = describe(hr);
        info->bstrDescription = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    return DISP_E_EXCEPTION;
}

// The type a member hands its result out as (int when it has none, so that a member without
// parameters needs no tuple element).
template <bool retval, class Args> struct ResultOf
{
    using type = int;
};
template <class Args> struct ResultOf<true, Args>
{
    using type = std::remove_pointer_t<std::tuple_element_t<std::tuple_size_v<Args> - 1, Args>>;
};

// Calls member M with parameters taken from `params`. `retval` says the last parameter is the
// result; `put` says the last in-parameter is the named DISPID_PROPERTYPUT argument.
template <class Derived, auto M, bool retval, bool put>
HRESULT invokeMember(void* self, const Entry& entry, DISPPARAMS* params, LCID lcid, VARIANT* result,
                     EXCEPINFO* info, UINT* argErr)
{
    using Traits = Member<decltype(M)>;
    using Args = typename Traits::Args;
    constexpr std::size_t n = Traits::arity;
    constexpr std::size_t nIn = retval ? n - 1 : n;
    static_assert(!retval || n >= 1);

    const UINT cArgs = params ? params->cArgs : 0;
    if (cArgs != nIn)
        return DISP_E_BADPARAMCOUNT;
    const UINT named = params ? params->cNamedArgs : 0;
    if (put) {
        if (named > 1 || (named == 1 && params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
            return DISP_E_PARAMNOTFOUND;
    } else if (named != 0) {
        return DISP_E_NONAMEDARGS;
    }

    // Position in rgvarg of in-parameter k (arguments come in reverse order; a put's value,
    // the last parameter, is always rgvarg[0]).
    auto slot = [&](std::size_t k) -> UINT {
        if (put && k == nIn - 1)
            return 0;
        return static_cast<UINT>(cArgs - 1 - k);
    };

    return [&]<std::size_t... K>(std::index_sequence<K...>)->HRESULT
    {
        std::tuple<Holder<std::tuple_element_t<K, Args>>...> holders;
        HRESULT hr = S_OK;
        UINT bad = 0;
        [[maybe_unused]] auto loadOne = [&](auto& h, std::size_t k) {
            if (FAILED(hr) || k >= nIn)
                return;
            UINT pos = slot(k);
            hr = h.load(params->rgvarg[pos], lcid, entry.hint);
            if (FAILED(hr))
                bad = pos;
        };
        (loadOne(std::get<K>(holders), K), ...);
        if (FAILED(hr)) {
            if (argErr)
                *argErr = bad;
            return hr == E_OUTOFMEMORY ? hr : (hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH);
        }

        using RetType = typename ResultOf<retval, Args>::type;
        [[maybe_unused]] RetType ret{};
        auto* obj = static_cast<typename Traits::Class*>(static_cast<Derived*>(self));
        [[maybe_unused]] auto argOf = [&]<std::size_t k>(std::integral_constant<std::size_t, k>) {
            using P = std::tuple_element_t<k, Args>;
            if constexpr (retval && k == n - 1)
                return static_cast<P>(&ret);
            else
                return argument<P>(std::get<k>(holders));
        };
        hr = (obj->*M)(argOf(std::integral_constant<std::size_t, K>{})...);
        if (FAILED(hr))
            return toException(hr, info);
        [[maybe_unused]] auto writeOne =
            [&]<std::size_t k>(std::integral_constant<std::size_t, k>) {
                using P = std::tuple_element_t<k, Args>;
                if constexpr (isByRef<P> && !(retval && k == n - 1))
                    std::get<k>(holders).writeBack(entry.hint);
            };
        (writeOne(std::integral_constant<std::size_t, K>{}), ...);
        if constexpr (retval) {
            if (result) {
                VariantClear(result);
                store(ret, result, entry.hint);
            } else {
                discard(ret);
            }
        } else if (result) {
            VariantClear(result);
        }
        return S_OK;
    }
    (std::make_index_sequence<n>{});
}

} // namespace detail

template <class Derived> struct Builder
{
    template <auto M, bool retval, bool put>
    static constexpr Entry entry(const char16_t* name, DISPID id, Kind kind, VARTYPE hint)
    {
        using S = detail::Signature<M, retval>;
        return {name,
                id,
                kind,
                hint,
                &detail::invokeMember<Derived, M, retval, put>,
                S::types.data(),
                static_cast<std::uint8_t>(S::nIn)};
    }
    // A property get: the member's last parameter is the value handed out; any parameters
    // before it are indexes.
    template <auto M>
    static constexpr Entry get(const char16_t* name, DISPID id, VARTYPE hint = VT_EMPTY)
    {
        return entry<M, true, false>(name, id, Kind::Get, hint);
    }
    // A property put: the member's last parameter is the new value.
    template <auto M>
    static constexpr Entry put(const char16_t* name, DISPID id, VARTYPE hint = VT_EMPTY)
    {
        return entry<M, false, true>(name, id, Kind::Put, hint);
    }
    template <auto M> static constexpr Entry putRef(const char16_t* name, DISPID id)
    {
        return entry<M, false, true>(name, id, Kind::PutRef, VT_EMPTY);
    }
    // A method without a result.
    template <auto M>
    static constexpr Entry method(const char16_t* name, DISPID id, VARTYPE hint = VT_EMPTY)
    {
        return entry<M, false, false>(name, id, Kind::Method, hint);
    }
    // A method whose last parameter is its result.
    template <auto M>
    static constexpr Entry methodRet(const char16_t* name, DISPID id, VARTYPE hint = VT_EMPTY)
    {
        return entry<M, true, false>(name, id, Kind::Method, hint);
    }
};

// A member of an event interface, which the source calls and a sink implements: its name and
// DISPID for the interface's type information.
constexpr Entry event(const char16_t* name, DISPID id)
{
    return {name, id, Kind::Method, VT_EMPTY, nullptr};
}

// Case-insensitive comparison of ASCII member names.
inline bool sameName(const char16_t* a, const char16_t* b) noexcept
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b) {
        char16_t x = *a, y = *b;
        if (x >= u'A' && x <= u'Z')
            x = static_cast<char16_t>(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = static_cast<char16_t>(y - u'A' + u'a');
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

COM_EXPORT HRESULT getIDsOfNames(std::span<const Entry> entries, REFIID riid, LPOLESTR* names,
                                 UINT count, DISPID* ids) noexcept;
COM_EXPORT HRESULT invoke(std::span<const Entry> entries, void* self, DISPID id, REFIID riid,
                          LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                          EXCEPINFO* info, UINT* argErr) noexcept;
// IDispatch::GetTypeInfo of a table: the members of the interface `iid` (<com/typeinfo.h>).
COM_EXPORT HRESULT getTypeInfo(std::span<const Entry> entries, REFIID iid, UINT index,
                               ITypeInfo** info) noexcept;

} // namespace com::disp

namespace com {

// The IDispatch members, written inside a class derived from Object<Derived, ...> whose
// interfaces include a dual one; Derived provides
// `static std::span<const disp::Entry> dispatchEntries()`. One definition overrides IDispatch in
// every dual interface of the class.
#define COM_DISPATCH_MEMBERS(Derived)                                                              \
    HRESULT GetTypeInfoCount(UINT* count) override                                                 \
    {                                                                                              \
        if (!count)                                                                                \
            return E_POINTER;                                                                      \
        *count = 1;                                                                                \
        return S_OK;                                                                               \
    }                                                                                              \
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override                               \
    {                                                                                              \
        return ::com::disp::getTypeInfo(Derived::dispatchEntries(), Derived::Dual::iid, index,     \
                                        info);                                                     \
    }                                                                                              \
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override    \
    {                                                                                              \
        return ::com::disp::getIDsOfNames(Derived::dispatchEntries(), riid, names, count, ids);    \
    }                                                                                              \
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,              \
                   VARIANT* result, EXCEPINFO* info, UINT* argErr) override                        \
    {                                                                                              \
        if (!this->onOwnerThread())                                                                \
            return RPC_E_WRONG_THREAD;                                                             \
        return ::com::disp::invoke(Derived::dispatchEntries(), static_cast<Derived*>(this), id,    \
                                   riid, lcid, flags, params, result, info, argErr);               \
    }

} // namespace com
