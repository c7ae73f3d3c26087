// SPDX-License-Identifier: MIT
// GUID text form and task memory.
#include "firstcreation_p.h"
#include <com/api.h>

#include <cstdlib>

namespace {

int hexValue(OLECHAR c)
{
    // A non-hex character gives -1 rather than 0, so readHex can tell it from the digit 0.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on a non-hex character.
template <class T> bool readHex(LPCOLESTR text, int pos, int digits, T& out)
{
    // Each digit shifts v left by four bits, so "1F" becomes 1 and then 0x1F. Eight digits, the
    // longest field read here, still fit before the cast to T.
    std::uint64_t v = 0;
    for (int i = 0; i < digits; ++i) {
        int h = hexValue(text[pos + i]);
        if (h < 0)
            return false;
        v = v << 4 | static_cast<unsigned>(h);
    }
    out = static_cast<T>(v);
    return true;
}

} // namespace

COM_API COM_FIRST_CREATION HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = GUID_NULL;
    if (!text)
        return CO_E_CLASSSTRING;
    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
    for (int i = 0; i < 38; ++i)
        if (text[i] == 0)
            return CO_E_CLASSSTRING;
    if (text[0] != u'{' || text[9] != u'-' || text[14] != u'-' || text[19] != u'-' ||
        text[24] != u'-' || text[37] != u'}' || text[38] != 0)
        return CO_E_CLASSSTRING;
    GUID g{};
    if (!readHex(text, 1, 8, g.Data1) || !readHex(text, 10, 4, g.Data2) ||
        !readHex(text, 15, 4, g.Data3) || !readHex(text, 20, 2, g.Data4[0]) ||
        !readHex(text, 22, 2, g.Data4[1]))
        return CO_E_CLASSSTRING;
    for (int i = 0; i < 6; ++i)
        if (!readHex(text, 25 + 2 * i, 2, g.Data4[2 + i]))
            return CO_E_CLASSSTRING;
    *clsid = g;
    return S_OK;
}

COM_API COM_FIRST_CREATION int StringFromGUID2(REFGUID g, LPOLESTR buffer, int cchMax)
{
    if (!buffer || cchMax < 39)
        return 0;
    static const char digits[] = "0123456789ABCDEF";
    int pos = 0;
    auto put = [&](std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            buffer[pos++] = static_cast<OLECHAR>(digits[(v >> (4 * i)) & 0xF]);
    };
    buffer[pos++] = u'{';
    put(g.Data1, 8);
    buffer[pos++] = u'-';
    put(g.Data2, 4);
    buffer[pos++] = u'-';
    put(g.Data3, 4);
    buffer[pos++] = u'-';
    put(g.Data4[0], 2);
    put(g.Data4[1], 2);
    buffer[pos++] = u'-';
    for (int i = 2; i < 8; ++i)
        put(g.Data4[i], 2);
    buffer[pos++] = u'}';
    buffer[pos++] = 0;
    return pos;
}

COM_API void* CoTaskMemAlloc(std::size_t cb)
{
    // malloc(0) may return null, so a request for zero bytes asks for one and null keeps meaning
    // failure.
    return std::malloc(cb ? cb : 1);
}
COM_API void CoTaskMemFree(void* pv)
{
    std::free(pv);
}
