// SPDX-License-Identifier: MIT
// com::Bstr: an owned BSTR, with conversions to and from UTF-8 and UTF-16 strings.
#pragma once

#include <com/api.h>

#include <string>
#include <string_view>
#include <utility>

namespace com {

class Bstr
{
public:
    Bstr() noexcept = default;
    Bstr(std::u16string_view s) : m_s(SysAllocStringLen(s.data(), static_cast<UINT>(s.size())))
    {
        if (!m_s && !s.empty())
            throw std::bad_alloc();
    }
    Bstr(const char16_t* s) : Bstr(std::u16string_view(s ? s : u"")) {}
    Bstr(const Bstr& o) : Bstr(o.view()) {}
    Bstr(Bstr&& o) noexcept : m_s(std::exchange(o.m_s, nullptr)) {}
    ~Bstr() { SysFreeString(m_s); }
    Bstr& operator=(Bstr o) noexcept
    {
        std::swap(m_s, o.m_s);
        return *this;
    }

    static Bstr adopt(BSTR s) noexcept
    {
        Bstr b;
        b.m_s = s;
        return b;
    }
    static Bstr fromUtf8(std::string_view utf8);

    BSTR get() const noexcept { return m_s; }
    // Releases the current string and exposes the slot for an out-parameter.
    BSTR* put() noexcept
    {
        SysFreeString(std::exchange(m_s, nullptr));
        return &m_s;
    }
    [[nodiscard]] BSTR detach() noexcept { return std::exchange(m_s, nullptr); }
    // A new copy for an out-parameter; throws std::bad_alloc on failure.
    [[nodiscard]] BSTR copy() const { return Bstr(view()).detach(); }

    UINT length() const noexcept { return SysStringLen(m_s); }
    bool empty() const noexcept { return length() == 0; }
    std::u16string_view view() const noexcept { return {m_s ? m_s : u"", length()}; }
    std::u16string str() const { return std::u16string(view()); }
    std::string utf8() const;

    friend bool operator==(const Bstr& a, const Bstr& b) noexcept { return a.view() == b.view(); }

private:
    BSTR m_s = nullptr;
};

// UTF-8 <-> UTF-16; invalid sequences become U+FFFD.
COM_EXPORT std::u16string utf8ToUtf16(std::string_view s);
COM_EXPORT std::string utf16ToUtf8(std::u16string_view s);

inline Bstr Bstr::fromUtf8(std::string_view utf8)
{
    return Bstr(utf8ToUtf16(utf8));
}
inline std::string Bstr::utf8() const
{
    return utf16ToUtf8(view());
}

// The view of a BSTR argument (null is empty).
inline std::u16string_view view(BSTR s) noexcept
{
    return {s ? s : u"", SysStringLen(s)};
}

} // namespace com
