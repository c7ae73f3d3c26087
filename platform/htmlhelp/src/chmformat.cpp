// SPDX-License-Identifier: MIT
#include "chmformat_p.h"

#include <algorithm>
#include <cstring>

namespace htmlhelp {

namespace {

constexpr std::string_view contentName = "::DataSpace/Storage/MSCompressed/Content";
constexpr std::string_view controlDataName = "::DataSpace/Storage/MSCompressed/ControlData";
constexpr std::string_view resetTableName =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
    "InstanceData/ResetTable";

// Lengths in bytes. The version 3 header is eight bytes longer than version 2 because it adds the
// content offset at 0x58.
constexpr std::uint64_t itsfHeaderV2 = 0x58;
constexpr std::uint64_t itsfHeaderV3 = 0x60;
constexpr std::uint64_t itspHeader = 0x54;
constexpr std::uint64_t pmglHeader = 0x14;
constexpr std::uint64_t pmgiHeader = 0x08;
constexpr std::uint64_t lzxFrame = 0x8000;

// le16(), le32() and le64() do not check bounds; the caller must already know that the 2, 4 or 8
// bytes from at on lie inside the span.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint64_t le64(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint64_t(le32(b, at)) | (std::uint64_t(le32(b, at + 4)) << 32);
}

// The array type of tag admits four characters plus the terminator, and only the four are
// compared. Unlike the integer readers, this checks the span's size itself.
bool hasTag(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5])
{
    return b.size() >= at + 4 && std::memcmp(b.data() + at, tag, 4) == 0;
}

// offset + length <= size, without overflow.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

// Walks the entries of a directory chunk; every read is checked against the chunk's used area.
class ChunkCursor
{
public:
    // pos is the length of the chunk's header and must not exceed used.size(), because name()
    // subtracts the position from the size.
    ChunkCursor(std::span<const std::uint8_t> used, std::size_t pos) : m_used(used), m_pos(pos) {}

    bool atEnd() const { return m_pos >= m_used.size(); }

    // The format's variable-length integer: 7 bits a byte, most significant group first.
    bool encint(std::uint64_t& value)
    {
        value = 0;
        // Nine groups of 7 bits make at most 63 bits, so the value always fits. The bytes 0x81
        // 0x05 give (1 << 7) | 5 = 133. A ninth byte that still has its top bit set is refused.
        for (int i = 0; i < 9; ++i) {
            if (m_pos >= m_used.size())
                return false;
            const std::uint8_t b = m_used[m_pos++];
            if (value > (std::uint64_t(1) << 56))
                return false;
            value = (value << 7) | (b & 0x7f);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }

    bool name(std::string& out)
    {
        std::uint64_t length = 0;
        // A successful encint() leaves m_pos at or below the size, so the subtraction cannot wrap.
        // The length must be read before the remaining space is measured, since reading it moves
        // the position.
        if (!encint(length) || length == 0 || length > maxNameLength ||
            length > m_used.size() - m_pos)
            return false;
        out.assign(reinterpret_cast<const char*>(m_used.data() + m_pos), std::size_t(length));
        m_pos += std::size_t(length);
        return true;
    }

private:
    std::span<const std::uint8_t> m_used;
    std::size_t m_pos;
};

// The first exact, case-sensitive match wins. The pointer refers into the vector and is valid only
// while the vector is not changed.
const ArchiveEntry* findEntry(const std::vector<ArchiveEntry>& entries, std::string_view name)
{
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const ArchiveEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

// Reads a whole object from the uncompressed section. entry may be null, so a findEntry() result
// can be passed straight in. minLength guarantees that the caller can read its fixed fields from
// the returned bytes without further size checks.
std::optional<std::vector<std::uint8_t>> readStored(const ReadAt& readAt, std::uint64_t fileSize,
                                                    const ArchiveLayout& layout,
                                                    const ArchiveEntry* entry,
                                                    std::uint64_t minLength)
{
    if (!entry || entry->space != 0 || entry->length < minLength || entry->length > maxObjectSize)
        return std::nullopt;
    // The subtraction cannot wrap, because parseArchiveLayout() refuses a contentOffset beyond the
    // file size before it gets here.
    if (!within(entry->start, entry->length, fileSize - layout.contentOffset))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry->length));
    if (!readAt(layout.contentOffset + entry->start, bytes))
        return std::nullopt;
    return bytes;
}

// The compressed section's control data and reset table must agree with each other and with
// the stored content; the uncompressed size they give bounds every compressed object.
bool checkCompressedSection(const ReadAt& readAt, std::uint64_t fileSize, ArchiveLayout& layout)
{
    // Only this entry's section and length are used; the compressed data itself is not read here.
    const ArchiveEntry* content = findEntry(layout.entries, contentName);
    auto control =
        readStored(readAt, fileSize, layout, findEntry(layout.entries, controlDataName), 0x18);
    auto reset =
        readStored(readAt, fileSize, layout, findEntry(layout.entries, resetTableName), 0x28);
    if (!content || content->space != 0 || !control || !reset)
        return false;

    const std::span<const std::uint8_t> c(*control);
    if (!hasTag(c, 4, "LZXC"))
        return false;
    const std::uint32_t version = le32(c, 8);
    std::uint64_t resetInterval = le32(c, 0xC);
    std::uint64_t windowSize = le32(c, 0x10);
    // Version 2 counts in frames of 0x8000 bytes, so a stored window size of 2 means 0x10000
    // bytes; version 1 values are taken as bytes. The variables are 64 bits wide, so multiplying a
    // 32-bit field cannot overflow.
    if (version == 2) {
        resetInterval *= lzxFrame;
        windowSize *= lzxFrame;
    } else if (version != 1) {
        return false;
    }
    // Clearing the lowest set bit leaves zero only for a power of two: 0x10000 & 0xFFFF is 0, but
    // 0x18000 & 0x17FFF is 0x10000. The accepted window runs from 32 KiB to 2 MiB.
    const bool powerOfTwo = windowSize && !(windowSize & (windowSize - 1));
    if (!powerOfTwo || windowSize < (1u << 15) || windowSize > (1u << 21))
        return false;
    if (resetInterval == 0 || resetInterval % lzxFrame != 0)
        return false;

    const std::span<const std::uint8_t> r(*reset);
    const std::uint64_t blocks = le32(r, 4);
    const std::uint64_t entrySize = le32(r, 8);
    const std::uint64_t tableOffset = le32(r, 0xC);
    const std::uint64_t uncompressed = le64(r, 0x10);
    const std::uint64_t compressed = le64(r, 0x18);
    const std::uint64_t blockLength = le64(r, 0x20);
    if (entrySize != 8 || blockLength != lzxFrame || tableOffset < 0x28)
        return false;
    // blocks came from a 32-bit field, so blocks * 8 fits easily in 64 bits. This test is what
    // allows the loop below to read each table entry with le64().
    if (!within(tableOffset, blocks * 8, r.size()))
        return false;
    if (compressed > content->length)
        return false;
    if (blocks < (uncompressed + blockLength - 1) / blockLength)
        return false;
    std::uint64_t previous = 0;
    // The block addresses must start at 0, never decrease and stay within the compressed length.
    // Equal neighbours are accepted.
    for (std::uint64_t i = 0; i < blocks; ++i) {
        const std::uint64_t at = le64(r, std::size_t(tableOffset + i * 8));
        if ((i == 0 && at != 0) || at < previous || at > compressed)
            return false;
        previous = at;
    }
    // Despite its name, the field receives the uncompressed size; parseArchiveLayout() measures
    // the start and length of the entries in section 1 against it.
    layout.compressedLength = uncompressed;
    return true;
}

bool parseListingChunk(std::span<const std::uint8_t> chunk, std::uint64_t fileSize,
                       ArchiveLayout& layout, bool& anyCompressed)
{
    const std::uint32_t freeSpace = le32(chunk, 4);
    // The caller admits no chunk smaller than 0x100 bytes, so the subtraction cannot wrap. The
    // test keeps the used area from ending before the chunk's header does.
    if (freeSpace > chunk.size() - pmglHeader)
        return false;
    // The free space is at the end of the chunk: with 0x1000 bytes and 0x200 free, entries occupy
    // 0x14 up to 0xDFF.
    ChunkCursor cursor(chunk.first(chunk.size() - freeSpace), pmglHeader);
    while (!cursor.atEnd()) {
        ArchiveEntry entry;
        std::uint64_t space = 0;
        // Each call moves the cursor on, so the order here is the stored order: name, section,
        // start, length. A chunk that ends in the middle of an entry fails.
        if (!cursor.name(entry.name) || !cursor.encint(space) || !cursor.encint(entry.start) ||
            !cursor.encint(entry.length))
            return false;
        // Tested on the 64-bit value, before the cast to unsigned could cut off high bits.
        if (space > 1)
            return false;
        entry.space = unsigned(space);
        // Uncompressed entries can be checked at once. Those in section 1 have to wait until
        // checkCompressedSection() has supplied the uncompressed size.
        if (entry.space == 0 && !within(entry.start, entry.length, fileSize - layout.contentOffset))
            return false;
        anyCompressed = anyCompressed || entry.space == 1;
        // The entries of all listing chunks gather in one vector, so this limit applies to the
        // archive as a whole.
        if (layout.entries.size() >= maxEntryCount)
            return false;
        layout.entries.push_back(std::move(entry));
    }
    return true;
}

// Index chunks point at other chunks; the tree must stay inside the directory and be free of
// cycles, or a lookup would never end.
bool checkIndexTree(std::span<const std::uint8_t> directory, std::uint64_t chunksStart,
                    std::uint32_t chunkSize, std::uint32_t chunkCount, std::int32_t root)
{
    // A root of -1 means that there is no index, which is accepted.
    if (root == -1)
        return true;
    // There is no bounds check here: the caller has shown that chunkCount chunks fit in the
    // directory, and i must be below chunkCount.
    auto chunkAt = [&](std::uint32_t i) {
        return directory.subspan(std::size_t(chunksStart + std::uint64_t(i) * chunkSize),
                                 chunkSize);
    };
    // States of a depth-first walk: open chunks are on the path from the root to the current
    // chunk, done chunks have had all their children walked.
    enum class Mark : std::uint8_t
    {
        none,
        open,
        done
    };
    std::vector<Mark> marks(chunkCount, Mark::none);
    struct Frame
    {
        std::uint32_t chunk;
        std::vector<std::uint32_t> children;
        std::size_t next = 0;
    };
    // An explicit stack keeps a deep tree from exhausting the call stack.
    std::vector<Frame> stack;

    auto enter = [&](std::uint32_t i) -> bool {
        const auto chunk = chunkAt(i);
        marks[i] = Mark::open;
        Frame frame{i, {}};
        // An index chunk supplies a list of children. A PMGL chunk is a leaf and keeps an empty
        // list, and any other tag fails the check.
        if (hasTag(chunk, 0, "PMGI")) {
            const std::uint32_t freeSpace = le32(chunk, 4);
            if (freeSpace > chunk.size() - pmgiHeader)
                return false;
            ChunkCursor cursor(chunk.first(chunk.size() - freeSpace), pmgiHeader);
            while (!cursor.atEnd()) {
                std::string name;
                std::uint64_t child = 0;
                if (!cursor.name(name) || !cursor.encint(child) || child >= chunkCount)
                    return false;
                // The child is known to be below chunkCount, so the cast loses nothing and the
                // number can index marks.
                frame.children.push_back(std::uint32_t(child));
            }
        } else if (!hasTag(chunk, 0, "PMGL")) {
            return false;
        }
        stack.push_back(std::move(frame));
        return true;
    };

    if (!enter(std::uint32_t(root)))
        return false;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.children.size()) {
            marks[top.chunk] = Mark::done;
            stack.pop_back();
            continue;
        }
        // The number is copied and next advanced before enter() runs, because enter() pushes onto
        // the stack and may move the frames, which would leave top dangling.
        const std::uint32_t child = top.children[top.next++];
        // Meeting an open chunk again means that it is its own ancestor, a cycle. A done chunk
        // reached through a second parent is accepted and not walked again, so each chunk is
        // entered at most once.
        if (marks[child] == Mark::open)
            return false;
        if (marks[child] == Mark::none && !enter(child))
            return false;
    }
    return true;
}

} // namespace

// readAt must fill the whole span or return false. It is asked for pieces of very different sizes,
// from 0x10 bytes up to the entire directory.
std::optional<ArchiveLayout> parseArchiveLayout(std::uint64_t fileSize, const ReadAt& readAt)
{
    if (fileSize < itsfHeaderV2)
        return std::nullopt;
    // Sized for the longer header, although only the version 2 length is read at first: a file may
    // be too short for more, and the version is not known yet.
    std::uint8_t headerBytes[itsfHeaderV3] = {};
    const std::span<std::uint8_t> header(headerBytes);
    if (!readAt(0, header.first(itsfHeaderV2)) || !hasTag(header, 0, "ITSF"))
        return std::nullopt;
    const std::uint32_t version = le32(header, 4);
    const std::uint64_t headerLength = le32(header, 8);
    if (version != 2 && version != 3)
        return std::nullopt;
    const std::uint64_t needed = version == 3 ? itsfHeaderV3 : itsfHeaderV2;
    if (headerLength < needed || headerLength > fileSize)
        return std::nullopt;
    // Reads the header again in full to get the content offset at 0x58. The checks on headerLength
    // have shown that the file is long enough.
    if (version == 3 && !readAt(0, header))
        return std::nullopt;

    const std::uint64_t section0Offset = le64(header, 0x38);
    const std::uint64_t section0Length = le64(header, 0x40);
    const std::uint64_t directoryOffset = le64(header, 0x48);
    const std::uint64_t directoryLength = le64(header, 0x50);
    if (!within(section0Offset, section0Length, fileSize) ||
        !within(directoryOffset, directoryLength, fileSize) || directoryLength < itspHeader ||
        directoryLength > maxDirectorySize)
        return std::nullopt;

    ArchiveLayout layout;
    // Version 2 has no such field; its content starts right after the directory. The sum cannot
    // overflow, as the directory was just found to lie within the file.
    layout.contentOffset = version == 3 ? le64(header, 0x58) : directoryOffset + directoryLength;
    if (layout.contentOffset > fileSize)
        return std::nullopt;

    // The first header section repeats the file size: a shorter file has been cut off.
    if (section0Length >= 0x10) {
        std::uint8_t sizeBytes[0x10];
        if (!readAt(section0Offset, sizeBytes))
            return std::nullopt;
        if (le64(sizeBytes, 8) > fileSize)
            return std::nullopt;
    }

    std::vector<std::uint8_t> directoryBytes(static_cast<std::size_t>(directoryLength));
    if (!readAt(directoryOffset, directoryBytes))
        return std::nullopt;
    const std::span<const std::uint8_t> directory(directoryBytes);
    if (!hasTag(directory, 0, "ITSP"))
        return std::nullopt;
    const std::uint64_t itspLength = le32(directory, 8);
    const std::uint32_t chunkSize = le32(directory, 0x10);
    // Chunk numbers are read as signed because -1 stands for no chunk.
    const auto indexRoot = std::int32_t(le32(directory, 0x1C));
    const auto firstListing = std::int32_t(le32(directory, 0x20));
    const auto lastListing = std::int32_t(le32(directory, 0x24));
    const std::uint32_t chunkCount = le32(directory, 0x2C);
    if (itspLength < itspHeader || itspLength > directoryLength)
        return std::nullopt;
    // The lower limit leaves room for either chunk header, so the fixed fields of a chunk can be
    // read without further checks.
    if (chunkSize < 0x100 || chunkSize > 0x100000 || chunkCount == 0)
        return std::nullopt;
    // This makes the later subspan() calls valid for any chunk number below chunkCount. The
    // product is computed in 64 bits, where a 32-bit count times at most 0x100000 cannot overflow.
    if (!within(itspLength, std::uint64_t(chunkSize) * chunkCount, directoryLength))
        return std::nullopt;
    auto validChunk = [&](std::int32_t i) { return i >= 0 && std::uint32_t(i) < chunkCount; };
    if (!validChunk(firstListing) || !validChunk(lastListing) ||
        (indexRoot != -1 && !validChunk(indexRoot)))
        return std::nullopt;

    // The listing chunks form one chain from the first to the last, each visited once.
    std::vector<bool> visited(chunkCount, false);
    bool anyCompressed = false;
    std::int32_t current = firstListing;
    std::int32_t last = -1;
    while (current != -1) {
        // The next number comes from the file, so it is checked before it is used as an index.
        // Refusing a visited chunk ends a looping chain and also keeps entries from being listed
        // twice.
        if (!validChunk(current) || visited[std::size_t(current)])
            return std::nullopt;
        visited[std::size_t(current)] = true;
        const auto chunk = directory.subspan(
            std::size_t(itspLength + std::uint64_t(current) * chunkSize), chunkSize);
        if (!hasTag(chunk, 0, "PMGL") || !parseListingChunk(chunk, fileSize, layout, anyCompressed))
            return std::nullopt;
        last = current;
        current = std::int32_t(le32(chunk, 0x10));
    }
    // The chain has to end at the chunk the directory names as its last; one that stops early or
    // runs on to another chunk is refused.
    if (last != lastListing)
        return std::nullopt;
    if (!checkIndexTree(directory, itspLength, chunkSize, chunkCount, indexRoot))
        return std::nullopt;

    if (anyCompressed) {
        // This runs after the chain walk because the control data, reset table and content are
        // themselves found among the collected entries. An archive without compressed entries does
        // not need them.
        if (!checkCompressedSection(readAt, fileSize, layout))
            return std::nullopt;
        for (const ArchiveEntry& e : layout.entries) {
            if (e.space == 1 && !within(e.start, e.length, layout.compressedLength))
                return std::nullopt;
        }
    }
    return layout;
}

// The same parse over a file already in memory. The reader holds a view, not a copy, so the bytes
// must stay in place during the call.
std::optional<ArchiveLayout> parseArchiveLayout(std::span<const std::uint8_t> file)
{
    return parseArchiveLayout(
        file.size(), [file](std::uint64_t offset, std::span<std::uint8_t> out) {
            if (!within(offset, out.size(), file.size()))
                return false;
            std::copy_n(file.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
            return true;
        });
}

// Finds the object a stored path refers to by dropping leading folders until one fits.
// "help.chm::\sub\a.htm#part" is cut to "/sub/a.htm" with "#part" set aside, then "/sub/a.htm" and
// "/a.htm" are tried in turn. The fragment is left out of the test and put back on the result.
std::optional<std::string> objectForStoredName(std::string_view stored, const ObjectExists& exists)
{
    std::string name(stored);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (const auto archiveEnd = name.find("::"); archiveEnd != std::string::npos)
        name.erase(0, archiveEnd + 2);
    std::string fragment;
    if (const auto hash = name.find('#'); hash != std::string::npos) {
        fragment = name.substr(hash);
        name.erase(hash);
    }

    // The segments are views into name, which must not change from here on.
    std::vector<std::string_view> segments;
    const std::string_view view(name);
    std::size_t pos = 0;
    // The last segment has no slash after it, so slash becomes view.size() and pos moves one past
    // it, ending the loop. Empty segments are dropped, so "//a.htm" is treated like "/a.htm".
    while (pos <= view.size()) {
        const std::size_t slash = std::min(view.find('/', pos), view.size());
        if (slash > pos)
            segments.push_back(view.substr(pos, slash - pos));
        pos = slash + 1;
    }

    // Longest tail first, so that a folder inside the archive wins over a bare file name.
    for (std::size_t first = 0; first < segments.size(); ++first) {
        std::string candidate;
        for (std::size_t i = first; i < segments.size(); ++i) {
            candidate += '/';
            candidate += segments[i];
        }
        if (exists(candidate))
            return candidate + fragment;
    }
    return std::nullopt;
}

std::optional<std::string> resolveContext(std::span<const std::uint8_t> ivb,
                                          std::span<const std::uint8_t> strings,
                                          std::uint32_t context, const ObjectExists& exists)
{
    if (ivb.size() < 4)
        return std::nullopt;
    const std::uint64_t declared = le32(ivb, 0);
    // After the 4-byte length come 8-byte pairs of context number and string offset. The smaller
    // of declared and actual length counts: a table of 28 bytes holds 3 pairs even if it declares
    // 1000 bytes, and a partial pair at the end is ignored.
    const std::uint64_t pairs = std::min<std::uint64_t>(declared, ivb.size() - 4) / 8;
    for (std::uint64_t i = 0; i < pairs; ++i) {
        const std::size_t at = std::size_t(4 + i * 8);
        if (le32(ivb, at) != context)
            continue;
        const std::uint32_t offset = le32(ivb, at + 4);
        // An unusable pair is skipped instead of ending the search, because a later pair with the
        // same number may still lead to an existing object.
        if (offset >= strings.size())
            continue;
        const auto rest = strings.subspan(offset);
        const auto end = std::find(rest.begin(), rest.end(), std::uint8_t(0));
        // The name must be non-empty and have its terminating zero inside the table.
        if (end == rest.end() || end == rest.begin())
            continue;
        const std::string_view stored(reinterpret_cast<const char*>(rest.data()),
                                      std::size_t(end - rest.begin()));
        if (auto object = objectForStoredName(stored, exists))
            return object;
    }
    return std::nullopt;
}

SystemInfo parseSystem(std::span<const std::uint8_t> system)
{
    SystemInfo info;
    std::size_t pos = 4; // after the version
    // Each record is a 2-byte code, a 2-byte length and that many bytes of data. A record that
    // runs past the end stops the loop, and the values found before it are kept.
    while (pos + 4 <= system.size()) {
        const std::uint16_t code = le16(system, pos);
        const std::uint16_t length = le16(system, pos + 2);
        pos += 4;
        if (length > system.size() - pos)
            break;
        const auto data = system.subspan(pos, length);
        // The text ends at the first zero, or at the end of the record if it has none, so trailing
        // bytes do not get into the title or topic.
        const auto end = std::find(data.begin(), data.end(), std::uint8_t(0));
        const std::string text(reinterpret_cast<const char*>(data.data()),
                               std::size_t(end - data.begin()));
        // A later record with the same code replaces the earlier value; records with other codes
        // are skipped by their length.
        if (code == 2)
            info.defaultTopic = text;
        else if (code == 3)
            info.title = text;
        pos += length;
    }
    return info;
}

} // namespace htmlhelp
