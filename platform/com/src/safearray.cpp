// SPDX-License-Identifier: MIT
// SAFEARRAY: a descriptor (with the element type kept in front of it) and one block of
// elements. Bounds are stored right-most dimension first, so rgsabound[0] and indices[0] belong
// to the dimension whose index varies fastest.
#include "safearray_p.h"

#include <com/api.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The element type lives in the 4 bytes right before the descriptor, as the platform's ABI
// documents for FADF_HAVEVARTYPE. Descriptors a host builds itself may lack it: then nothing
// before the descriptor is ours to read.
struct Block
{
    std::uint32_t reserved;
    std::uint32_t vt;
    SAFEARRAY array; // rgsabound extends past the end for further dimensions
};
static_assert(offsetof(Block, array) - offsetof(Block, vt) == 4);

constexpr USHORT kNotOnHeap = 0x0001 | 0x0002 | 0x0004; // FADF_AUTO, FADF_STATIC, FADF_EMBEDDED

// Steps back from the descriptor to the start of its block. This holds for descriptors made by
// allocate(); one laid out by a caller has no type in front of it.
Block* blockOf(SAFEARRAY* a)
{
    return reinterpret_cast<Block*>(reinterpret_cast<char*>(a) - offsetof(Block, array));
}

// A size of 0 means that the type is not supported, and allocate() and isSafeArrayElementType()
// rely on that. A type added here that owns something also needs a case in copyElement() and
// releaseOne(), which treat unnamed types as plain bytes.
ULONG elementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I4:
        return 4;
    case VT_BOOL:
        return 2;
    case VT_R8:
    case VT_DATE:
        return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
        return sizeof(void*);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

bool elementCount(const SAFEARRAY* a, std::size_t* count);

// The element type of an array: the one stored before it when FADF_HAVEVARTYPE says so, else
// what its features say; VT_EMPTY for plain data of cbElements bytes (or an unknown type).
VARTYPE typeOf(SAFEARRAY* a)
{
    if (a->fFeatures & FADF_HAVEVARTYPE)
        return static_cast<VARTYPE>(blockOf(a)->vt);
    if (a->fFeatures & FADF_BSTR)
        return VT_BSTR;
    if (a->fFeatures & FADF_UNKNOWN)
        return VT_UNKNOWN;
    if (a->fFeatures & FADF_DISPATCH)
        return VT_DISPATCH;
    if (a->fFeatures & FADF_VARIANT)
        return VT_VARIANT;
    return VT_EMPTY;
}

// True when the elements can be read as described: a known type of the element size given, or
// plain data of a sane size.
bool readable(SAFEARRAY* a)
{
    std::size_t n = 0;
    if (a->cDims == 0 || a->cDims > 64 || !elementCount(a, &n) || (n > 0 && !a->pvData))
        return false;
    const VARTYPE vt = typeOf(a);
    if (vt == VT_EMPTY)
        return a->cbElements > 0 && a->cbElements <= 0x10000;
    return elementSize(vt) != 0 && elementSize(vt) == a->cbElements;
}

// The flags are for callers to read. The functions here decide by the stored type, so changing a
// flag does not change how elements are copied or released.
USHORT featuresOf(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
        return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH:
        return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT:
        return FADF_VARIANT | FADF_HAVEVARTYPE;
    default:
        return FADF_HAVEVARTYPE;
    }
}

// The number of elements, or nothing when it overflows what can be allocated.
bool elementCount(const SAFEARRAY* a, std::size_t* count)
{
    std::size_t n = 1;
    for (USHORT i = 0; i < a->cDims; ++i) {
        const std::size_t e = a->rgsabound[i].cElements;
        // Divides instead of multiplying, so that the test itself cannot overflow. A dimension
        // without elements skips the division and makes the product 0.
        if (e != 0 && n > std::numeric_limits<std::size_t>::max() / e)
            return false;
        n *= e;
    }
    *count = n;
    return true;
}

// An empty descriptor; VT_EMPTY with `plainSize` for plain data of a type not known.
SAFEARRAY* allocate(VARTYPE vt, UINT dims, ULONG plainSize = 0)
{
    const ULONG size = vt == VT_EMPTY ? plainSize : elementSize(vt);
    if (size == 0 || dims == 0 || dims > 64)
        return nullptr;
    const std::size_t bytes = sizeof(Block) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<Block*>(std::calloc(1, bytes));
    if (!block)
        return nullptr;
    block->vt = vt;
    block->array.cDims = static_cast<USHORT>(dims);
    // Ours always say where their type is, VT_EMPTY for plain data.
    block->array.fFeatures = vt == VT_EMPTY ? FADF_HAVEVARTYPE : featuresOf(vt);
    block->array.cbElements = size;
    return &block->array;
}

// True when every dimension's upper bound fits a LONG.
bool boundsFit(const SAFEARRAYBOUND* bounds, UINT dims)
{
    for (UINT i = 0; i < dims; ++i)
        if (bounds[i].cElements != 0 &&
            static_cast<long long>(bounds[i].lLbound) + bounds[i].cElements - 1 >
                std::numeric_limits<LONG>::max())
            return false;
    return true;
}

// Allocates the elements of a described array, zeroed (empty VARIANTs, null BSTRs).
bool allocateData(SAFEARRAY* a)
{
    std::size_t n = 0;
    if (!elementCount(a, &n) || n > std::numeric_limits<std::size_t>::max() / a->cbElements)
        return false;
    // An array without elements keeps a null pvData and still counts as a success:
    // releaseElements() returns early on it and cell() accepts no index.
    if (n == 0)
        return true;
    a->pvData = std::calloc(n, a->cbElements);
    return a->pvData != nullptr;
}

// Takes the address of the slot, not the value in it. A BSTR or interface slot keeps its stale
// pointer, so the caller must overwrite or free the slot next.
void releaseOne(VARTYPE vt, void* p)
{
    if (vt == VT_BSTR) {
        SysFreeString(*static_cast<BSTR*>(p));
    } else if (vt == VT_VARIANT) {
        VariantClear(static_cast<VARIANT*>(p));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        if (auto* unk = *static_cast<IUnknown**>(p))
            unk->Release();
    }
}

void releaseElements(SAFEARRAY* a, VARTYPE vt)
{
    std::size_t n = 0;
    if (!a->pvData || !elementCount(a, &n))
        return;
    char* p = static_cast<char*>(a->pvData);
    for (std::size_t i = 0; i < n; ++i, p += a->cbElements)
        releaseOne(vt, p);
}

void freeArray(SAFEARRAY* a)
{
    if (a->fFeatures & kNotOnHeap)
        return; // the host's own memory
    std::free(a->pvData);
    // Ours always carry their type; a host's descriptor without it was allocated as itself.
    std::free(a->fFeatures & FADF_HAVEVARTYPE ? static_cast<void*>(blockOf(a))
                                              : static_cast<void*>(a));
}

// The address of the element at `indices`, or null outside the bounds.
void* cell(SAFEARRAY* a, const LONG* indices)
{
    std::size_t offset = 0;
    std::size_t multiplier = 1;
    for (USHORT i = 0; i < a->cDims; ++i) {
        const SAFEARRAYBOUND& b = a->rgsabound[i];
        // Widened to 64 bits, since an index minus a negative lower bound may not fit a LONG.
        const long long k = static_cast<long long>(indices[i]) - b.lLbound;
        if (k < 0 || k >= static_cast<long long>(b.cElements))
            return nullptr;
        // With rgsabound[0] of 3 elements from 0 and rgsabound[1] of 2 elements from 1, indices
        // {2, 2} give 2 * 1 = 2, then 1 * 3 more: offset 5, the last of the six elements.
        offset += static_cast<std::size_t>(k) * multiplier;
        multiplier *= b.cElements;
    }
    return static_cast<char*>(a->pvData) + offset * a->cbElements;
}

// Copies one element into `to` (uninitialised memory of the element's type).
HRESULT copyElement(VARTYPE vt, const void* from, void* to, ULONG size)
{
    switch (vt) {
    case VT_BSTR: {
        const BSTR s = *static_cast<const BSTR*>(from);
        BSTR copy = nullptr;
        if (s) {
            copy = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(to) = copy;
        return S_OK;
    }
    case VT_VARIANT: {
        auto* dest = static_cast<VARIANT*>(to);
        // VariantCopy() clears its destination, so the raw memory must hold a valid VARIANT before
        // the call.
        VariantInit(dest);
        return VariantCopy(dest, static_cast<const VARIANT*>(from));
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
        IUnknown* unk = *static_cast<IUnknown* const*>(from);
        if (unk)
            unk->AddRef();
        *static_cast<IUnknown**>(to) = unk;
        return S_OK;
    }
    default:
        std::memcpy(to, from, size);
        return S_OK;
    }
}

} // namespace

namespace com::detail {

VARTYPE safeArrayType(SAFEARRAY* array)
{
    return array ? typeOf(array) : static_cast<VARTYPE>(VT_EMPTY);
}

bool isSafeArrayElementType(VARTYPE vt)
{
    return elementSize(vt) != 0;
}

} // namespace com::detail

COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements)
{
    // The bound takes the element count before the lower bound, the reverse of the parameters.
    SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds)
{
    if (!bounds || !boundsFit(bounds, dims))
        return nullptr;
    SAFEARRAY* a = allocate(vt, dims);
    if (!a)
        return nullptr;
    for (UINT i = 0; i < dims; ++i)
        a->rgsabound[dims - 1 - i] = bounds[i];
    if (!allocateData(a)) {
        freeArray(a);
        return nullptr;
    }
    return a;
}

COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    if (readable(array))
        releaseElements(array, typeOf(array));
    freeArray(array);
    return S_OK;
}

COM_API UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

COM_API UINT SafeArrayGetElemsize(SAFEARRAY* array)
{
    return array ? array->cbElements : 0;
}

COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    const VARTYPE type = typeOf(array);
    if (type == VT_EMPTY)
        return E_INVALIDARG; // plain data of a type the descriptor does not say
    *vt = type;
    return S_OK;
}

COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* lowerBound)
{
    if (!array || !lowerBound)
        return E_INVALIDARG;
    // Dimensions are counted from 1 at the left. In an array of two, dim 1 reads rgsabound[1] and
    // dim 2 reads rgsabound[0].
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    *lowerBound = array->rgsabound[array->cDims - dim].lLbound;
    return S_OK;
}

COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* upperBound)
{
    if (!array || !upperBound)
        return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = array->rgsabound[array->cDims - dim];
    const long long upper = static_cast<long long>(b.lLbound) + b.cElements - 1;
    // Beyond a LONG: a descriptor a host built itself, or an empty one from the lowest bound.
    if (upper > std::numeric_limits<LONG>::max() || upper < std::numeric_limits<LONG>::min())
        return DISP_E_OVERFLOW;
    *upperBound = static_cast<LONG>(upper);
    return S_OK;
}

COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    void* p = cell(array, indices);
    if (!readable(array))
        return E_INVALIDARG;
    if (!p)
        return DISP_E_BADINDEX;
    return copyElement(typeOf(array), p, value, array->cbElements);
}

COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array || !indices || !readable(array) || array->cbElements > sizeof(VARIANT))
        return E_INVALIDARG;
    const VARTYPE vt = typeOf(array);
    // A BSTR or an interface may be null; other elements need a value to read.
    if (!value && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH)
        return E_INVALIDARG;
    void* p = cell(array, indices);
    if (!p)
        return DISP_E_BADINDEX;
    if (array->cLocks > 0 && vt != VT_I4 && vt != VT_R8 && vt != VT_DATE && vt != VT_BOOL)
        return DISP_E_ARRAYISLOCKED;
    // Copy first, so that a failed copy leaves the old element in place.
    alignas(VARIANT) unsigned char copy[sizeof(VARIANT)];
    HRESULT hr = S_OK;
    if (vt == VT_BSTR) {
        BSTR s = static_cast<BSTR>(value);
        BSTR dup = nullptr;
        if (s &&
            !(dup = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s))))
            return E_OUTOFMEMORY;
        std::memcpy(copy, &dup, sizeof dup);
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        auto* unk = static_cast<IUnknown*>(value);
        if (unk)
            unk->AddRef();
        std::memcpy(copy, &unk, sizeof unk);
    } else {
        hr = copyElement(vt, value, copy, array->cbElements);
        if (FAILED(hr))
            return hr;
    }
    releaseOne(vt, p);
    std::memcpy(p, copy, array->cbElements);
    return S_OK;
}

COM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // Each successful call needs one SafeArrayUnaccessData(), or the array can no longer be
    // destroyed.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

COM_API HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy)
{
    if (!copy)
        return E_INVALIDARG;
    *copy = nullptr;
    if (!array)
        return S_OK;
    if (!readable(array))
        return E_INVALIDARG;
    const VARTYPE vt = typeOf(array);
    SAFEARRAY* a = allocate(vt, array->cDims, array->cbElements);
    if (!a)
        return E_OUTOFMEMORY;
    for (USHORT i = 0; i < array->cDims; ++i)
        a->rgsabound[i] = array->rgsabound[i];
    if (!allocateData(a)) {
        freeArray(a);
        return E_OUTOFMEMORY;
    }
    std::size_t n = 0;
    elementCount(a, &n);
    const char* from = static_cast<const char*>(array->pvData);
    char* to = static_cast<char*>(a->pvData);
    for (std::size_t i = 0; i < n; ++i) {
        const HRESULT hr =
            copyElement(vt, from + i * a->cbElements, to + i * a->cbElements, a->cbElements);
        if (FAILED(hr)) {
            // The elements not yet copied are still zero: destroying releases only the copies.
            SafeArrayDestroy(a);
            return hr;
        }
    }
    *copy = a;
    return S_OK;
}
