// Member lookup of the table-driven IDispatch.
#include <com/dispatch.h>

namespace com::disp {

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
    for (const Entry& e : entries) {
        if (sameName(e.name, names[0])) {
            ids[0] = e.id;
            // Named parameters are not supported.
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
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
    if (!found)
        return DISP_E_MEMBERNOTFOUND;

    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return found->invoke(self, *found, params ? params : &none, lcid, result, info, argErr);
}

} // namespace com::disp
