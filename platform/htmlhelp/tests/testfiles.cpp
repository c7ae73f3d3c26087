// SPDX-License-Identifier: MIT
#include "testfiles.h"

#include "chmformat_p.h"

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>

namespace htmlhelp::test {

std::vector<DamagedFile> structurallyDamagedCopies(const std::string& original)
{
    const auto layout = parseArchiveLayout(bytes(original));
    if (!layout)
        throw std::runtime_error("the original help file is not readable");
    auto fileOffsetOf = [&](std::string_view name) {
        const auto it = std::find_if(layout->entries.begin(), layout->entries.end(),
                                     [&](const ArchiveEntry& e) { return e.name == name; });
        if (it == layout->entries.end())
            throw std::runtime_error("object missing from the help file");
        // An entry's start counts from the content offset, so the sum is a file position only for
        // objects stored uncompressed, as both objects looked up below are.
        return std::size_t(layout->contentOffset + it->start);
    };
    const std::size_t size = original.size();
    const std::size_t directory = std::size_t(get64(original, 0x48));
    // The first chunk follows the 0x54-byte directory header. The damages below treat it as a
    // listing chunk: its link to the next chunk is at 0x10, so writing 0 there makes chunk 0
    // follow itself. Entries begin at 0x14 with a length byte and the name; for a one-byte name
    // the section number is the third byte, hence 0x14 + 2.
    const std::size_t chunk = directory + 0x54;
    const std::size_t control = fileOffsetOf("::DataSpace/Storage/MSCompressed/ControlData");
    const std::size_t resetTable = fileOffsetOf(
        "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
        "InstanceData/ResetTable");

    // The functions capture the offsets by reference, so they must not outlive this call.
    const std::pair<const char*, std::function<void(std::string&)>> damages[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"cut inside the header", [](std::string& f) { f.resize(0x40); }},
        {"cut inside the directory", [&](std::string& f) { f.resize(directory + 0x200); }},
        {"cut in the middle", [&](std::string& f) { f.resize(size / 2); }},
        {"last byte missing", [&](std::string& f) { f.resize(size - 1); }},
        {"random bytes",
         [](std::string& f) {
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(1);
             for (char& c : f)
                 c = char(random());
         }},
        {"wrong signature", [](std::string& f) { f[3] = 'X'; }},
        {"unknown version", [](std::string& f) { put32(f, 4, 7); }},
        {"directory longer than the file", [&](std::string& f) { put64(f, 0x50, size); }},
        {"directory behind the end", [&](std::string& f) { put64(f, 0x48, size + 16); }},
        {"content behind the end", [&](std::string& f) { put64(f, 0x58, size + 1); }},
        {"chunk size zero", [&](std::string& f) { put32(f, directory + 0x10, 0); }},
        {"more chunks than the directory holds",
         [&](std::string& f) { put32(f, directory + 0x2C, 1000); }},
        {"first listing chunk outside", [&](std::string& f) { put32(f, directory + 0x20, 5); }},
        {"index root outside", [&](std::string& f) { put32(f, directory + 0x1C, 9); }},
        {"listing chain loops", [&](std::string& f) { put32(f, chunk + 0x10, 0); }},
        {"free space larger than the chunk", [&](std::string& f) { put32(f, chunk + 4, 0x2000); }},
        {"object in an unknown section", [&](std::string& f) { f[chunk + 0x14 + 2] = 5; }},
        {"control data signature", [&](std::string& f) { f[control + 4] = 'Q'; }},
        {"window size not a power of two", [&](std::string& f) { put32(f, control + 0x10, 3); }},
        {"reset table points past the data",
         [&](std::string& f) { put64(f, resetTable + 0x28 + 8, 0x7FFFFFFF); }},
        {"objects beyond the uncompressed size",
         [&](std::string& f) { put64(f, resetTable + 0x10, 16); }},
    };
    std::vector<DamagedFile> copies;
    for (const auto& [name, damage] : damages) {
        // A fresh copy each time keeps faults from adding up.
        std::string data = original;
        damage(data);
        copies.push_back({name, std::move(data)});
    }
    return copies;
}

} // namespace htmlhelp::test
