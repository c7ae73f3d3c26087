// SPDX-License-Identifier: MIT
// Member lookup of the table-driven IDispatch.
#include <com/dispatch.h>

namespace com::disp {

namespace {

// The position of `name` in an entry's comma-separated parameter names, or -1.
int parameterIndex(const char16_t* params, const char16_t* name) noexcept
{
    if (!params || !name)
        return -1;
    int index = 0;
    const char16_t* p = params;
    for (;;) {
        const char16_t* n = name;
        const char16_t* q = p;
        for (; *q && *q != u',' && *n; ++q, ++n) {
            char16_t x = *q, y = *n;
            if (x >= u'A' && x <= u'Z')
                x = static_cast<char16_t>(x - u'A' + u'a');
            if (y >= u'A' && y <= u'Z')
                y = static_cast<char16_t>(y - u'A' + u'a');
            if (x != y)
                break;
        }
        if (*n == 0 && (*q == 0 || *q == u','))
            return index;
        while (*p && *p != u',')
            ++p;
        if (!*p)
            return -1;
        ++p;
        ++index;
    }
}

constexpr UINT kMaxArguments = 32;

} // namespace

HRESULT getIDsOfNames(std::span<const Entry> entries, REFIID riid, LPOLESTR* names, UINT count,
                      DISPID* ids) noexcept
{
    if (!ids || (count && !names))
        return E_POINTER;
    if (riid != GUID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (count == 0)
        return S_OK;
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    // Parameter names are those of the member's method entry (a get and a put share the name).
    const Entry* member = nullptr;
    for (const Entry& e : entries) {
        if (sameName(e.name, names[0]) && (!member || (!member->params && e.params)))
            member = &e;
    }
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    HRESULT hr = S_OK;
    for (UINT i = 1; i < count; ++i) {
        const int index = parameterIndex(member->params, names[i]);
        if (index < 0)
            hr = DISP_E_UNKNOWNNAME;
        else
            ids[i] = index;
    }
    return hr;
}

HRESULT invoke(std::span<const Entry> entries, void* self, DISPID id, REFIID riid, LCID lcid,
               WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
               UINT* argErr) noexcept
{
    if (riid != GUID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (params && params->cArgs && !params->rgvarg)
        return E_INVALIDARG;
    if (params && params->cNamedArgs &&
        (!params->rgdispidNamedArgs || params->cNamedArgs > params->cArgs))
        return E_INVALIDARG;
    // Prefer the exact kind; a get also answers a method call, and a put of an object also
    // answers a put by reference (and the other way round) when the class has only one.
    const Entry* found = nullptr;
    const Entry* fallback = nullptr;
    for (const Entry& e : entries) {
        if (e.id != id)
            continue;
        const bool exact = (e.kind == Kind::Get && (flags & DISPATCH_PROPERTYGET)) ||
                           (e.kind == Kind::Method && (flags & DISPATCH_METHOD)) ||
                           (e.kind == Kind::Put && (flags & DISPATCH_PROPERTYPUT)) ||
                           (e.kind == Kind::PutRef && (flags & DISPATCH_PROPERTYPUTREF));
        if (exact) {
            found = &e;
            break;
        }
        if (!fallback && ((e.kind == Kind::Get && (flags & DISPATCH_METHOD)) ||
                          (e.kind == Kind::Put && (flags & DISPATCH_PROPERTYPUTREF)) ||
                          (e.kind == Kind::PutRef && (flags & DISPATCH_PROPERTYPUT))))
            fallback = &e;
    }
    if (!found)
        found = fallback;
    if (!found || !found->invoke)
        return DISP_E_MEMBERNOTFOUND;

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    const bool isPut = found->kind == Kind::Put || found->kind == Kind::PutRef;
    if (!params || params->cNamedArgs == 0 || isPut || !found->params)
        return found->invoke(self, *found, params ? params : &none, lcid, result, info, argErr);

    // Named arguments: put each at its position (DISPPARAMS holds them in reverse order), then
    // call as if all had come by position. The copies share the caller's values and references.
    const UINT cArgs = params->cArgs;
    if (cArgs != found->arity)
        return DISP_E_BADPARAMCOUNT;
    if (cArgs > kMaxArguments)
        return E_INVALIDARG;
    VARIANTARG ordered[kMaxArguments];
    UINT origin[kMaxArguments];
    bool taken[kMaxArguments] = {};
    const UINT positional = cArgs - params->cNamedArgs;
    for (UINT k = 0; k < positional; ++k) {
        ordered[cArgs - 1 - k] = params->rgvarg[cArgs - 1 - k];
        origin[cArgs - 1 - k] = cArgs - 1 - k;
        taken[k] = true;
    }
    for (UINT i = 0; i < params->cNamedArgs; ++i) {
        const DISPID k = params->rgdispidNamedArgs[i];
        if (k < 0 || static_cast<UINT>(k) >= cArgs || taken[k]) {
            if (argErr)
                *argErr = i;
            return DISP_E_PARAMNOTFOUND;
        }
        taken[k] = true;
        ordered[cArgs - 1 - k] = params->rgvarg[i];
        origin[cArgs - 1 - k] = i;
    }
    DISPPARAMS byPosition{ordered, nullptr, cArgs, 0};
    UINT bad = 0;
    const HRESULT hr = found->invoke(self, *found, &byPosition, lcid, result, info, &bad);
    if (FAILED(hr) && argErr && bad < cArgs)
        *argErr = origin[bad];
    return hr;
}

} // namespace com::disp
