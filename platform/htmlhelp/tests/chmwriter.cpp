// SPDX-License-Identifier: MIT
#include "chmwriter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace htmlhelp::test {

namespace {

constexpr std::uint32_t chunkSize = 0x1000;

void put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

void put64(std::string& out, std::uint64_t v)
{
    put32(out, std::uint32_t(v));
    put32(out, std::uint32_t(v >> 32));
}

void putEncint(std::string& out, std::uint64_t v)
{
    // Seven bits go into each byte, highest group first, with the top bit set on all but the last:
    // 600 becomes 0x84 0x58. The loop runs at least once, so 0 still gives one byte.
    std::string groups;
    do {
        groups.insert(groups.begin(), char(v & 0x7f));
        v >>= 7;
    } while (v);
    for (std::size_t i = 0; i + 1 < groups.size(); ++i)
        groups[i] = char(groups[i] | 0x80);
    out += groups;
}

std::string lower(std::string s)
{
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

} // namespace

std::string writeArchive(std::vector<StoredObject> objects)
{
    std::sort(objects.begin(), objects.end(), [](const StoredObject& a, const StoredObject& b) {
        return lower(a.name) < lower(b.name);
    });

    std::string content;
    std::string entries;
    for (const StoredObject& object : objects) {
        putEncint(entries, object.name.size());
        entries += object.name;
        // Section 0 is the uncompressed one. The offset that follows is the content's size so far,
        // so it must be written before the data is appended.
        putEncint(entries, 0);
        putEncint(entries, content.size());
        putEncint(entries, object.data.size());
        content += object.data;
    }
    // There is just one chunk: its 4096 bytes less a head of 20 and the 2-byte count leave 4074
    // for entries.
    if (0x14 + entries.size() + 2 > chunkSize)
        throw std::length_error("too many objects for one directory chunk");

    std::string chunk = "PMGL";
    // The free space runs to the end of the chunk and includes the two bytes of the count.
    put32(chunk, std::uint32_t(chunkSize - 0x14 - entries.size()));
    put32(chunk, 0);
    put32(chunk, 0xFFFFFFFFu);
    put32(chunk, 0xFFFFFFFFu);
    chunk += entries;
    chunk.resize(chunkSize - 2, '\0');
    chunk += char(objects.size() & 0xff);
    chunk += char((objects.size() >> 8) & 0xff);

    std::string directory = "ITSP";
    put32(directory, 1);
    put32(directory, 0x54);
    put32(directory, 0x0a);
    put32(directory, chunkSize);
    put32(directory, 2);           // density
    put32(directory, 1);           // index depth
    put32(directory, 0xFFFFFFFFu); // no index chunk
    put32(directory, 0);           // first listing chunk
    put32(directory, 0);           // last listing chunk
    put32(directory, 0xFFFFFFFFu);
    put32(directory, 1); // chunk count
    put32(directory, 0x409);
    directory += std::string(16, '\0');
    put32(directory, 0x54);
    put32(directory, 0xFFFFFFFFu);
    put32(directory, 0xFFFFFFFFu);
    put32(directory, 0xFFFFFFFFu);
    directory += chunk;

    // The parts follow without gaps: 0x60 and 0x18 bytes put the directory at 120, and its 84 +
    // 4096 bytes put the content at 4300.
    const std::uint64_t headerSection = 0x60;
    const std::uint64_t directoryOffset = headerSection + 0x18;
    const std::uint64_t contentOffset = directoryOffset + directory.size();
    const std::uint64_t fileSize = contentOffset + content.size();

    std::string file = "ITSF";
    put32(file, 3);
    put32(file, 0x60);
    put32(file, 1);
    put32(file, 0); // time stamp
    put32(file, 0x409);
    file += std::string(32, '\0');
    put64(file, headerSection);
    put64(file, 0x18);
    put64(file, directoryOffset);
    put64(file, directory.size());
    put64(file, contentOffset);

    put32(file, 0x01FE);
    put32(file, 0);
    put64(file, fileSize);
    put32(file, 0);
    put32(file, 0);

    return file + directory + content;
}

std::string contextTable(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                         std::int64_t declaredBytes)
{
    std::string table;
    put32(table,
          declaredBytes < 0 ? std::uint32_t(pairs.size() * 8) : std::uint32_t(declaredBytes));
    for (const auto& [context, offset] : pairs) {
        put32(table, context);
        put32(table, offset);
    }
    return table;
}

std::string nameTable(const std::vector<std::string>& names, std::vector<std::uint32_t>* offsets)
{
    std::string table(1, '\0');
    for (const std::string& name : names) {
        // Taken before the name is appended, so it points at the name's first character.
        if (offsets)
            offsets->push_back(std::uint32_t(table.size()));
        table += name;
        table += '\0';
    }
    return table;
}

} // namespace htmlhelp::test
