// SPDX-License-Identifier: MIT
// com::Error and com::check for code that prefers exceptions; helpers to raise error info.
#pragma once

#include <com/bstr.h>
#include <com/ptr.h>

#include <stdexcept>
#include <string>

namespace com {

// A failed HRESULT with the description of the thread's error info, if any.
class COM_EXPORT Error : public std::runtime_error
{
public:
    explicit Error(HRESULT hr);
    Error(HRESULT hr, std::u16string description, std::u16string source = {},
          std::u16string helpFile = {}, DWORD helpContext = 0);

    HRESULT code() const noexcept { return m_hr; }
    const std::u16string& description() const noexcept { return m_description; }
    const std::u16string& source() const noexcept { return m_source; }
    const std::u16string& helpFile() const noexcept { return m_helpFile; }
    DWORD helpContext() const noexcept { return m_helpContext; }

    // Makes this error the thread's error info and answers its code (at a COM boundary).
    HRESULT raise() const noexcept;

private:
    HRESULT m_hr;
    std::u16string m_description;
    std::u16string m_source;
    std::u16string m_helpFile;
    DWORD m_helpContext = 0;
};

// Throws com::Error for a failed HRESULT, taking over the thread's error info; answers hr.
inline HRESULT check(HRESULT hr)
{
    if (FAILED(hr))
        throw Error(hr);
    return hr;
}

// Sets the thread's error info and answers hr, for `return setError(...)` at a boundary.
COM_EXPORT HRESULT setError(HRESULT hr, std::u16string_view description,
                            std::u16string_view source = {}, std::u16string_view helpFile = {},
                            DWORD helpContext = 0) noexcept;

// The standard text of a status code ("Type mismatch.", ...), or "Error 0x...".
COM_EXPORT std::u16string describe(HRESULT hr);

// Runs f at a binary boundary: com::Error, std::bad_alloc and other exceptions become an
// HRESULT with error info; nothing escapes. f returns HRESULT or void (S_OK).
template <class F> HRESULT guard(F&& f) noexcept
{
    try {
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            return S_OK;
        } else {
            return f();
        }
    } catch (const Error& e) {
        return e.raise();
    } catch (const std::bad_alloc&) {
        return setError(E_OUTOFMEMORY, u"Out of memory.");
    } catch (const std::exception& e) {
        return setError(E_FAIL, utf8ToUtf16(e.what()));
    } catch (...) {
        return setError(E_UNEXPECTED, u"Unexpected failure.");
    }
}

// Checks an out-parameter, throwing com::Error(E_POINTER) when it is null.
template <class T> T* out(T* p)
{
    if (!p)
        throw Error(E_POINTER, u"A required output argument is missing.");
    return p;
}

} // namespace com
