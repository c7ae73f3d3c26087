// SPDX-License-Identifier: MIT
// BSTR layout and allocation, and the UTF-8 <-> UTF-16 conversions.
#include <com/bstr.h>
#include <com/variant.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks BSTR allocation, length bookkeeping and ownership, then the conversions between UTF-8 and
// UTF-16. Strings are made with the Sys functions and inspected through their lengths, their raw
// bytes or the com wrappers. A string handed to a Bstr or a VARIANT is released by that owner, and
// the others are freed by hand. The helper here reads the length field through memcpy, which
// avoids an access through a pointer of the wrong type.
std::uint32_t prefixOf(BSTR s)
{
    std::uint32_t length;
    std::memcpy(&length, reinterpret_cast<const char*>(s) - 4, 4);
    return length;
}

TEST(BstrTest, KeepsEmbeddedNulsThroughAllocationAndCopies)
{
    // The array has seven units, the six given ones and the literal's own terminator. Passing 6
    // makes the last embedded NUL part of the string.
    const char16_t text[] = u"ab\0cd\0";
    BSTR s = SysAllocStringLen(text, 6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 6u);
    EXPECT_EQ(SysStringByteLen(s), 12u);
    EXPECT_EQ(prefixOf(s), 12u); // the byte length sits in the 4 bytes before the text
    EXPECT_EQ(s[6], 0);          // and a NUL follows the text
    EXPECT_EQ(std::u16string_view(s, 6), std::u16string_view(text, 6));

    com::Bstr owned = com::Bstr::adopt(s);
    com::Bstr copied = owned;
    EXPECT_NE(copied.get(), owned.get());
    EXPECT_EQ(copied.view(), owned.view());

    com::Variant v = com::Variant::fromString(owned.view());
    com::Variant w = v;
    EXPECT_EQ(SysStringLen(w.bstrVal), 6u);
    EXPECT_EQ(com::view(w.bstrVal), owned.view());
}

TEST(BstrTest, ByteLengthStringsMayBeOdd)
{
    BSTR s = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), 3u);
    // Three bytes hold one whole UTF-16 unit, 3 / 2 = 1, so the unit count hides the odd byte.
    EXPECT_EQ(SysStringLen(s), 1u);
    // The fourth and fifth bytes show that a full two-byte NUL follows the odd byte.
    EXPECT_EQ(std::memcmp(s, "abc\0\0", 5), 0);
    // A copy keeps every byte, the odd one too.
    VARIANT v, w;
    VariantInit(&v);
    VariantInit(&w);
    v.vt = VT_BSTR;
    // v now owns s, and clearing v frees it.
    v.bstrVal = s;
    ASSERT_EQ(VariantCopy(&w, &v), S_OK);
    EXPECT_EQ(SysStringByteLen(w.bstrVal), 3u);
    EXPECT_EQ(std::memcmp(w.bstrVal, "abc", 3), 0);
    VariantClear(&v);
    VariantClear(&w);

    BSTR zeroed = SysAllocStringByteLen(nullptr, 4);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(SysStringLen(zeroed), 2u);
    SysFreeString(zeroed);
}

TEST(BstrTest, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_TRUE(com::view(nullptr).empty());
    EXPECT_TRUE(com::Bstr().empty());

    // Unlike null, an empty text gets a real allocation of length 0, which must be freed.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(BstrTest, ReallocationMayReadFromTheOldString)
{
    BSTR s = SysAllocString(u"hello world");
    // The source points into the string being replaced, so the new copy has to be made before the
    // old block is released. From offset 6 it reads "world".
    ASSERT_TRUE(SysReAllocString(&s, s + 6));
    EXPECT_EQ(com::view(s), u"world");
    ASSERT_TRUE(SysReAllocStringLen(&s, s, 3));
    EXPECT_EQ(com::view(s), u"wor");
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
    SysFreeString(s);
}

TEST(BstrTest, ConvertsUtf8AndReplacesBrokenSequences)
{
    struct Case
    {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    };
    // A cut sequence yields one U+FFFD however many of its bytes were present: E2 82 gives one. C0
    // cannot start a valid sequence, so C0 AF gives two, one for each byte. Complete sequences
    // that encode a surrogate or a value that is too large give one.
    const Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two and three bytes", "\xC3\xA4\xE2\x82\xAC", u"\u00E4\u20AC"},
        {"surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"cut sequence before ascii", "\xE2\x82z", u"\uFFFDz"},
        {"overlong encoding", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"cut at the end", "ok\xF0\x9F", u"ok\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(com::utf8ToUtf16(c.utf8), c.utf16);
    }
    EXPECT_EQ(com::utf16ToUtf8(u"\u00E4\U0001F600"), "\xC3\xA4\xF0\x9F\x98\x80");
    // Unpaired surrogates cannot be encoded.
    std::u16string high(1, u'\xD800'), low(u"x");
    // high becomes D800 followed by x, and low becomes x followed by DC00, so neither half has its
    // partner. Each is written as EF BF BD, which is U+FFFD in UTF-8.
    high += u'x';
    low += u'\xDC00';
    EXPECT_EQ(com::utf16ToUtf8(high), "\xEF\xBF\xBDx");
    EXPECT_EQ(com::utf16ToUtf8(low), "x\xEF\xBF\xBD");
    EXPECT_EQ(com::Bstr::fromUtf8("gr\xC3\xBC\xC3\x9F").utf8(), "gr\xC3\xBC\xC3\x9F");
}

} // namespace
