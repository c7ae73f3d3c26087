// SPDX-License-Identifier: MIT
// BSTR allocation and UTF-8 <-> UTF-16 conversion.
#include <com/bstr.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// A string is one malloc block: a 32-bit byte length, the text, then two NUL bytes that the length
// does not count. A BSTR points at the text, so the length and the address to free are found just
// before it. The Sys functions allocate through allocate(), which bounds the size, and free
// through SysFreeString(); the conversions further down work on standard strings and share nothing
// with them.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);
// Room for the prefix and a two-byte terminator; the largest byte length that keeps the total
// within 32 bits.
constexpr UINT kMaxBytes = std::numeric_limits<UINT>::max() - kPrefix - 2;

// Needs a non-null BSTR from allocate(); for other pointers there is no prefix in front.
std::uint32_t* header(BSTR s)
{
    return reinterpret_cast<std::uint32_t*>(s) - 1;
}

// A string of `bytes` bytes, copied from `from` when given, else zero; always followed by two NUL
// bytes, so that an odd byte length is terminated as well.
BSTR allocate(const void* from, UINT bytes)
{
    if (bytes > kMaxBytes)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + 2));
    if (!block)
        return nullptr;
    const std::uint32_t length = bytes;
    std::memcpy(block, &length, kPrefix);
    char* text = block + kPrefix;
    if (from)
        std::memcpy(text, from, bytes);
    else
        std::memset(text, 0, bytes);
    text[bytes] = 0;
    text[bytes + 1] = 0;
    return reinterpret_cast<BSTR>(text);
}

// A text too long for a BSTR yields the largest UINT, which allocateChars() then refuses, so the
// length is never cut short silently.
UINT lengthOf(LPCOLESTR text)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    return n > kMaxBytes / 2 ? std::numeric_limits<UINT>::max() : static_cast<UINT>(n);
}

BSTR allocateChars(LPCOLESTR text, UINT length)
{
    // Tested before doubling, which would wrap: 0x80000001 characters would become 2 bytes.
    if (length > kMaxBytes / 2)
        return nullptr;
    return allocate(text, length * 2);
}

} // namespace

// Null gives null, whereas an empty text gives an allocated string of length 0.
COM_API BSTR SysAllocString(LPCOLESTR text)
{
    if (!text)
        return nullptr;
    return allocateChars(text, lengthOf(text));
}

// Copies exactly `length` characters, embedded NULs included; a null text gives that many zero
// characters.
COM_API BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    return allocateChars(text, length);
}

COM_API BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength)
{
    return allocate(bytes, byteLength);
}

// A null text frees the old string and stores null, which counts as success. When allocation
// fails, the old string is kept.
COM_API INT SysReAllocString(BSTR* bstr, LPCOLESTR text)
{
    if (!bstr)
        return 0;
    // `text` may point into the old string: copy before freeing.
    BSTR fresh = text ? allocateChars(text, lengthOf(text)) : nullptr;
    if (text && !fresh)
        return 0;
    SysFreeString(*bstr);
    *bstr = fresh;
    return 1;
}

// Unlike SysReAllocString(), a null text here gives a zero-filled string of `length` characters.
COM_API INT SysReAllocStringLen(BSTR* bstr, LPCOLESTR text, UINT length)
{
    if (!bstr)
        return 0;
    BSTR fresh = allocateChars(text, length);
    if (!fresh)
        return 0;
    SysFreeString(*bstr);
    *bstr = fresh;
    return 1;
}

COM_API void SysFreeString(BSTR bstr)
{
    if (bstr)
        std::free(header(bstr));
}

// Reads the prefix instead of looking for a NUL. An odd byte length rounds down: 5 bytes are 2
// characters.
COM_API UINT SysStringLen(BSTR bstr)
{
    return bstr ? *header(bstr) / 2 : 0;
}

COM_API UINT SysStringByteLen(BSTR bstr)
{
    return bstr ? *header(bstr) : 0;
}

namespace com {

std::u16string utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t min;
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
            min = 0x10000;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // A broken sequence is replaced by one U+FFFD and reading resumes at the first byte
        // that does not continue it.
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (p[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = cp << 6 | (p[j] & 0x3F);
        }
        // `min` catches overlong forms such as E0 80 80. Encoded surrogates and values above
        // U+10FFFF are refused as well.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(u'\uFFFD');
            // For E2 82 41, j stops at 41, so the result is one U+FFFD followed by "A".
            i = ok ? j : std::max(j, i + 1);
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i = j;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD, so the output is valid UTF-8.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | cp >> 6));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // The shift binds tighter than the OR: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | cp >> 12));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | cp >> 18));
            out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace com
