// SPDX-License-Identifier: MIT
// The file-format readers on their own: context lookup, name matching, layout checks.
#include "chmformat_p.h"
#include "chmwriter.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace htmlhelp::test {
namespace {

// The set is moved into the returned function, which therefore stays valid after this call. The
// path is copied to a string because this set cannot be searched with a string_view.
ObjectExists existsIn(std::set<std::string> objects)
{
    return [objects = std::move(objects)](std::string_view path) {
        return objects.count(std::string(path)) > 0;
    };
}

TEST(StoredTopicName, LongestTailNamingAnObjectWins)
{
    // second.htm exists both at the top and in /sub, so a lookup that settled for the bare file
    // name would give a different answer from one that takes the longest matching tail.
    const auto exists = existsIn({"/first.htm", "/sub/second.htm", "/second.htm"});
    struct Case
    {
        const char* name;
        const char* stored;
        std::optional<std::string> expected;
    };
    // The expected names start with a slash even where the stored name has none, backslashes count
    // as slashes, and a fragment is carried over to the result. An empty result stands for no
    // match.
    const Case cases[] = {
        {"bare name", "first.htm", "/first.htm"},
        {"archive path", "/sub/second.htm", "/sub/second.htm"},
        {"build folder in front", "/home/me/build/help/first.htm", "/first.htm"},
        {"folder inside the archive beats a bare name", "/home/me/sub/x/sub/second.htm",
         "/sub/second.htm"},
        {"windows path", "C:\\Work\\Help\\sub\\second.htm", "/sub/second.htm"},
        {"file prefix", "zelvaneui.chm::/sub/second.htm", "/sub/second.htm"},
        {"fragment kept", "/build/sub/second.htm#range", "/sub/second.htm#range"},
        {"doubled slashes", "//build//first.htm", "/first.htm"},
        {"names nothing", "/build/third.htm", std::nullopt},
        {"folder only", "/build/sub/", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(objectForStoredName(c.stored, exists), c.expected);
    }
}

TEST(ContextTable, MapsNumbersThroughBothTablesAndSkipsEntriesOutsideThem)
{
    // Receives where each name starts. The table opens with one NUL and each name ends with one,
    // so the offsets are 1, 18 and 40 and the whole table is 56 bytes long.
    std::vector<std::uint32_t> at;
    const std::string strings =
        nameTable({"/build/first.htm", "/build/sub/second.htm", "/build/gone.htm"}, &at);
    // gone.htm is left out on purpose: its offset is valid, but the name leads to no object.
    const auto exists = existsIn({"/first.htm", "/sub/second.htm"});
    const auto size = std::uint32_t(strings.size());
    // Without the last NUL, the name at offset 1 runs up to the very end of the data.
    std::string unterminated = nameTable({"/build/sub/second.htm"});
    unterminated.pop_back();

    struct Case
    {
        const char* name;
        std::string ivb;
        std::string strings;
        std::uint32_t context;
        std::optional<std::string> expected;
    };
    // The second argument of contextTable() replaces the true byte count. 4000 claims far more
    // than the one pair present, which must still be found; 8 covers just the first of two pairs,
    // so 502 stays unknown; 7 is less than one pair. The two-byte table cannot even hold its
    // count. Where 501 appears twice, the entry with the bad offset is passed over and the later
    // one answers.
    const std::vector<Case> cases = {
        {"first", contextTable({{501, at[0]}, {502, at[1]}}), strings, 501, "/first.htm"},
        {"second", contextTable({{501, at[0]}, {502, at[1]}}), strings, 502, "/sub/second.htm"},
        {"unknown number", contextTable({{501, at[0]}, {502, at[1]}}), strings, 503, std::nullopt},
        {"number zero", contextTable({{501, at[0]}}), strings, 0, std::nullopt},
        {"topic not in the archive", contextTable({{7, at[2]}}), strings, 7, std::nullopt},
        {"offset at the end of the names", contextTable({{501, size}}), strings, 501, std::nullopt},
        {"offset far outside the names", contextTable({{501, 0xFFFFFFF0u}}), strings, 501,
         std::nullopt},
        {"offset on the leading NUL", contextTable({{501, 0}}), strings, 501, std::nullopt},
        {"name without its NUL", contextTable({{502, 1}}), unterminated, 502, std::nullopt},
        {"bad entry, then a good one", contextTable({{501, size + 4}, {501, at[0]}}), strings, 501,
         "/first.htm"},
        {"count beyond the table", contextTable({{501, at[0]}}, 4000), strings, 501, "/first.htm"},
        {"count hides later pairs", contextTable({{501, at[0]}, {502, at[1]}}, 8), strings, 502,
         std::nullopt},
        {"count not a whole pair", contextTable({{501, at[0]}}, 7), strings, 501, std::nullopt},
        {"table shorter than its count", std::string("\x10\x00", 2), strings, 501, std::nullopt},
        {"empty tables", std::string(), std::string(), 501, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveContext(bytes(c.ivb), bytes(c.strings), c.context, exists), c.expected);
    }
}

TEST(SystemRecords, GiveTitleAndDefaultTopicAndStopAtACutRecord)
{
    // Builds one record: code and length as 16-bit numbers with the low byte first, then the text.
    // The length includes the closing NUL, so "first.htm" with 9 characters is stored as 10.
    auto record = [](std::uint16_t code, const std::string& text) {
        std::string r;
        r += char(code & 0xff);
        r += char(code >> 8);
        const auto length = std::uint16_t(text.size() + 1);
        r += char(length & 0xff);
        r += char(length >> 8);
        return r + text + '\0';
    };
    // The length is given because the literal contains NULs and would otherwise end after its
    // first byte.
    const std::string version("\x03\x00\x00\x00", 4);
    const std::string whole = version + record(2, "first.htm") + record(3, "Test Help");
    const SystemInfo info = parseSystem(bytes(whole));
    EXPECT_EQ(info.defaultTopic, "first.htm");
    EXPECT_EQ(info.title, "Test Help");

    // Eight bytes keep the record's 4-byte head and "Test", while the head still promises 10 bytes
    // of text. The title must then stay empty, not become "Test", and the record before it still
    // counts.
    const std::string cut = version + record(2, "first.htm") + record(3, "Test Help").substr(0, 8);
    const SystemInfo partial = parseSystem(bytes(cut));
    EXPECT_EQ(partial.defaultTopic, "first.htm");
    EXPECT_EQ(partial.title, "");
}

std::vector<std::string> namesOf(const ArchiveLayout& layout)
{
    std::vector<std::string> names;
    for (const ArchiveEntry& e : layout.entries)
        names.push_back(e.name);
    return names;
}

TEST(ArchiveLayout, CompiledFileIsAcceptedWithItsObjects)
{
    // A file made by a help compiler, unlike the ones from writeArchive(), which store everything
    // uncompressed.
    const std::string file = readFile(helpFile);
    const auto layout = parseArchiveLayout(bytes(file));
    ASSERT_TRUE(layout);
    const auto names = namesOf(*layout);
    for (const char* expected : {"/#IVB", "/#STRINGS", "/#SYSTEM", "/first.htm", "/sub/second.htm",
                                 "/style.css", "/images/calendar.png"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end());
    }
    const auto page = std::find_if(layout->entries.begin(), layout->entries.end(),
                                   [](const ArchiveEntry& e) { return e.name == "/first.htm"; });
    // The page lies in section 1, so its range is held against the length of the compressed
    // content.
    EXPECT_EQ(page->space, 1u);
    EXPECT_LE(page->start + page->length, layout->compressedLength);
}

TEST(ArchiveLayout, DamagedCompiledFilesAreRefused)
{
    // The trace names the damaged copy, and a failed expectation does not keep the remaining
    // copies from being tried.
    for (const DamagedFile& damaged : structurallyDamagedCopies(readFile(helpFile))) {
        SCOPED_TRACE(damaged.name);
        EXPECT_FALSE(parseArchiveLayout(bytes(damaged.data)));
    }
}

TEST(ArchiveLayout, UncompressedArchivesAreCheckedToo)
{
    const std::string good = writeArchive({{"/a.htm", "<p>A</p>"}, {"/b.htm", "<p>B</p>"}});
    const auto layout = parseArchiveLayout(bytes(good));
    ASSERT_TRUE(layout);
    // writeArchive() sorts its objects by name, so the order is known.
    EXPECT_EQ(namesOf(*layout), (std::vector<std::string>{"/a.htm", "/b.htm"}));

    // The header's own file size is kept right, so that only the object overruns.
    std::string overrun = good;
    // The content comes last in the file, so this takes the final 4 of the 8 bytes of /b.htm,
    // while its directory entry still claims all 8.
    overrun.resize(good.size() - 4);
    // The header section starts at 0x60, and two 32-bit numbers stand before the file size in it.
    put64(overrun, 0x60 + 8, overrun.size());
    EXPECT_FALSE(parseArchiveLayout(bytes(overrun)));

    // The name has 605 characters. Its entry still fits into the directory chunk, so the writer
    // accepts it and the refusal has to come from the parser.
    const std::string longName = writeArchive({{"/" + std::string(600, 'n') + ".htm", "x"}});
    EXPECT_FALSE(parseArchiveLayout(bytes(longName)));
}

} // namespace
} // namespace htmlhelp::test
