// SPDX-License-Identifier: MIT
// Pure readers of the compiled-help (ITSS) container: directory layout, context table and
// system record. No chmlib and no Qt here: this is all of a file that is read in the caller's
// process, plain bounds-checked code that a fuzzer can drive directly.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace htmlhelp {

// Limits applied to whatever a file claims about itself.
inline constexpr std::uint64_t maxObjectSize = 16u * 1024 * 1024;
inline constexpr std::uint64_t maxDirectorySize = 16u * 1024 * 1024;
inline constexpr std::size_t maxEntryCount = 200000;
// The longest object name the archive library can hold without overrunning its buffer.
inline constexpr std::size_t maxNameLength = 512;

struct ArchiveEntry
{
    std::string name;
    unsigned space = 0; // 0 stored as is, 1 compressed
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

struct ArchiveLayout
{
    std::vector<ArchiveEntry> entries;
    std::uint64_t contentOffset = 0;    // where the uncompressed section starts in the file
    std::uint64_t compressedLength = 0; // uncompressed size of the compressed section
};

// Reads exactly out.size() bytes at offset; false when they are not there.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Checks the header, the directory and the compressed section's tables against each other and
// against the file size, and lists the objects. Empty when anything is out of bounds,
// inconsistent, cyclic or beyond the limits above.
std::optional<ArchiveLayout> parseArchiveLayout(std::uint64_t fileSize, const ReadAt& readAt);
std::optional<ArchiveLayout> parseArchiveLayout(std::span<const std::uint8_t> file);

using ObjectExists = std::function<bool(std::string_view path)>;

// Maps a topic name as stored in the archive to the path of an existing object: backslashes
// become slashes, anything up to "::" is dropped, and the longest tail of the name that names
// an object wins (compilers store the build folder in front of the archive's own path). A
// "#fragment" is kept on the result. The result starts with '/'.
std::optional<std::string> objectForStoredName(std::string_view stored, const ObjectExists& exists);

// Looks up a context number in the raw #IVB (a byte count, then pairs of context number and
// offset into #STRINGS) and #STRINGS (NUL-terminated names) tables. Entries that point outside
// their tables are skipped.
std::optional<std::string> resolveContext(std::span<const std::uint8_t> ivb,
                                          std::span<const std::uint8_t> strings,
                                          std::uint32_t context, const ObjectExists& exists);

struct SystemInfo
{
    std::string title;
    std::string defaultTopic;
};

// Reads the title and the default topic out of the #SYSTEM record list.
SystemInfo parseSystem(std::span<const std::uint8_t> system);

} // namespace htmlhelp
