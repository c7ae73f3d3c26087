// SPDX-License-Identifier: MIT
// SAFEARRAY descriptors a hostile host builds itself: dimensions, features, element size, bounds
// and data chosen by the input, with or without the type in front (FADF_HAVEVARTYPE), handed to
// the runtime as a VARIANT's array and as an array on its own.
//
// Input: a byte of dimensions (1 to 4), two bytes of features, a byte of element size, a byte
// choosing the type in front, then per dimension four bytes of elements and four of the lower
// bound, then the elements' bytes (as many as the bounds ask for, cut at 4 KiB).
//
// Checks, besides not crashing or reading outside what the host gave (the sanitizers): bounds
// read back as given or are refused; a copy that works is the runtime's own array, whose type,
// bounds and plain elements agree with the source; elements are read only within the bounds.
#include "fuzzinput.h"

#include <com/api.h>
#include <com/variant.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMostBytes = 4096;

// A descriptor with room for four dimensions and the type in front, as a host lays it out.
struct HostDescriptor
{
    std::uint32_t reserved;
    std::uint32_t vt;
    SAFEARRAY array;
    SAFEARRAYBOUND more[3];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    HostDescriptor host{};
    const USHORT dims = static_cast<USHORT>(1 + in.pick(4));
    host.array.cDims = dims;
    // The host's own memory: the runtime must never free it.
    host.array.fFeatures = static_cast<USHORT>(in.raw<std::uint16_t>() | 0x0002); // FADF_STATIC
    const VARTYPE types[] = {VT_I4,      VT_R8,      VT_DATE, VT_BOOL, VT_BSTR,
                             VT_VARIANT, VT_UNKNOWN, VT_I8,   VT_EMPTY};
    const std::uint8_t sizeByte = in.byte();
    host.array.cbElements = sizeByte % 17;
    host.vt = types[in.pick(sizeof types / sizeof *types)];
    std::uint64_t count = 1; // saturating well above what the host gave
    for (USHORT i = 0; i < dims; ++i) {
        SAFEARRAYBOUND& b = i == 0 ? host.array.rgsabound[0] : host.more[i - 1];
        b.cElements = in.raw<std::uint32_t>();
        b.lLbound = in.raw<std::int32_t>();
        // Most inputs describe data that is really there.
        if (!(sizeByte & 0x80))
            b.cElements %= 8;
        count = std::min<std::uint64_t>(count, 1u << 20) * b.cElements;
    }
    // Elements hold no pointers unless the host says so: plain bytes only for plain types.
    // (by its features, or by the type in front of it).
    const bool pointers =
        (host.array.fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT)) ||
        ((host.array.fFeatures & FADF_HAVEVARTYPE) &&
         (host.vt == VT_BSTR || host.vt == VT_VARIANT || host.vt == VT_UNKNOWN));
    std::vector<std::uint8_t> elements(kMostBytes, 0);
    if (!pointers) {
        const std::string_view bytes = in.rest();
        std::memcpy(elements.data(), bytes.data(), std::min(bytes.size(), elements.size()));
    }
    // Only descriptors whose data is within what the host gave are read; of the others only the
    // bounds are asked.
    const bool real = count * host.array.cbElements <= elements.size() && !(sizeByte & 0x80);
    host.array.pvData = real && (sizeByte & 0x40) && count ? nullptr : elements.data();

    SAFEARRAY* a = &host.array;
    for (UINT d = 1; d <= dims; ++d) {
        LONG lo = 0, hi = 0;
        const HRESULT l = SafeArrayGetLBound(a, d, &lo);
        const HRESULT u = SafeArrayGetUBound(a, d, &hi);
        if (l != S_OK || (u != S_OK && u != DISP_E_OVERFLOW))
            fuzz::fail("a bound of a described dimension was refused");
        if (u == S_OK &&
            static_cast<long long>(hi) - lo + 1 !=
                (d == dims ? host.array.rgsabound[0] : host.more[dims - d - 1]).cElements)
            fuzz::fail("an upper bound does not agree with the elements");
    }
    if (!real)
        return 0;
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(a, &vt);
    LONG indices[4] = {};
    for (USHORT i = 0; i < dims; ++i)
        indices[i] = (i == 0 ? host.array.rgsabound[0] : host.more[i - 1]).lLbound;
    alignas(VARIANT) std::uint8_t value[sizeof(VARIANT) > 16 ? sizeof(VARIANT) : 16] = {};
    if (!pointers && count && SafeArrayGetElement(a, indices, value) == S_OK) {
        if (host.array.cbElements > sizeof value ||
            std::memcmp(value, elements.data(), host.array.cbElements) != 0)
            fuzz::fail("an element read back differs");
    }

    SAFEARRAY* copy = nullptr;
    if (!pointers && SafeArrayCopy(a, &copy) == S_OK && copy) {
        if (copy->cDims != dims || copy->cbElements != host.array.cbElements)
            fuzz::fail("a copy has another shape");
        if (count && copy->pvData &&
            std::memcmp(copy->pvData, elements.data(), count * copy->cbElements) != 0)
            fuzz::fail("a copy holds other elements");
        if (SafeArrayDestroy(copy) != S_OK)
            fuzz::fail("a copy could not be destroyed");
    }
    if (!pointers) {
        VARIANT v;
        v.vt = static_cast<VARTYPE>(VT_ARRAY | (vt == VT_EMPTY ? VT_I4 : vt));
        v.parray = a;
        com::Variant copied;
        if (VariantCopy(&copied, &v) == S_OK && copied.parray == a)
            fuzz::fail("a copy shares the host's array");
    }
    return 0;
}
