// A dispatch entry for a method without parameters or result (Reset, Clear): the generic
// invoker of com::disp needs at least one parameter.
#pragma once

#include <com/dispatch.h>

namespace faultkit {

template <class Derived, auto M>
HRESULT invokeNoArgs(void* self, const com::disp::Entry&, DISPPARAMS* params, LCID, VARIANT* result,
                     EXCEPINFO* info, UINT*)
{
    if (params && params->cArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    if (params && params->cNamedArgs != 0)
        return DISP_E_NONAMEDARGS;
    using Class = typename com::disp::detail::Member<decltype(M)>::Class;
    const HRESULT hr = (static_cast<Class*>(static_cast<Derived*>(self))->*M)();
    if (FAILED(hr))
        return com::disp::detail::toException(hr, info);
    if (result)
        VariantClear(result);
    return S_OK;
}

template <class Derived, auto M>
constexpr com::disp::Entry noArgMethod(const char16_t* name, DISPID id)
{
    return {name, id, com::disp::Kind::Method, VT_EMPTY, &invokeNoArgs<Derived, M>};
}

} // namespace faultkit
