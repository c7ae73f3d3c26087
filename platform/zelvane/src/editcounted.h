// SPDX-License-Identifier: MIT
// Engine objects count their edits, so that what is built from a criterion (its prepared
// schedule) can be kept until one of the objects it was read from changes.
#pragma once

#include <com/interfaces.h>

#include <cstdint>

namespace zelvane {

class EditCounted
{
public:
    // Answered by the engine's own objects only, with their EditCounted part.
    static constexpr IID kIid{
        0x842F5752, 0x2240, 0x4D72, {0x89, 0x85, 0x18, 0xF8, 0x93, 0x02, 0x88, 0xF1}};

    std::uint64_t edits() const noexcept { return m_edits; }

    bool answer(REFIID riid, void** ppv) noexcept
    {
        if (riid != kIid)
            return false;
        *ppv = this;
        return true;
    }

protected:
    EditCounted() = default;
    ~EditCounted() = default;
    // Every member that changes what the object answers calls this.
    void edited() noexcept { ++m_edits; }

private:
    std::uint64_t m_edits = 0;
};

// The edit counter of one of the engine's objects; nullptr for a host's own object, whose
// changes cannot be seen. The caller keeps its own reference to `object`.
inline const EditCounted* editCounted(IUnknown* object)
{
    void* counted = nullptr;
    if (!object || FAILED(object->QueryInterface(EditCounted::kIid, &counted)) || !counted)
        return nullptr;
    object->Release(); // the reference QueryInterface added; the caller holds one
    return static_cast<const EditCounted*>(counted);
}

} // namespace zelvane
