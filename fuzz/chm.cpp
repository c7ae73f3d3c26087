// SPDX-License-Identifier: MIT
// The compiled-help reader's own parsing, as the help library runs it in the caller's process:
// the container's layout, then the context table, the system record and the topic names read
// from the objects stored uncompressed. (Decompression runs in a child process and is not part
// of this target.)
//
// An input is either a whole file (it starts with "ITSF"), or loose tables: two bytes of #IVB
// length, two of #STRINGS length, the two tables, and the #SYSTEM record in the rest.
#include "fuzzinput.h"

#include "chmformat_p.h"

#include <set>
#include <string>

namespace {

using htmlhelp::ArchiveLayout;
using htmlhelp::ObjectExists;

std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) |
           (std::uint32_t(b[at + 2]) << 16) | (std::uint32_t(b[at + 3]) << 24);
}

void checkTopic(const std::optional<std::string>& topic, const std::set<std::string>& objects)
{
    if (!topic)
        return;
    fuzz::check(!topic->empty() && topic->front() == '/', "a topic that is not absolute");
    const std::string path = topic->substr(0, topic->find('#'));
    fuzz::check(objects.count(path) > 0, "a topic that names no object");
}

// Every context number the table holds, a few it does not, and every name of the name table.
void lookUp(std::span<const std::uint8_t> ivb, std::span<const std::uint8_t> strings,
            std::span<const std::uint8_t> system, const std::set<std::string>& objects)
{
    const ObjectExists exists = [&objects](std::string_view path) {
        return objects.count(std::string(path)) > 0;
    };
    std::set<std::uint32_t> contexts = {0, 1, 0xFFFFFFFFu};
    for (std::size_t at = 4; at + 8 <= ivb.size() && contexts.size() < 64; at += 8)
        contexts.insert(le32(ivb, at));
    for (std::uint32_t context : contexts)
        checkTopic(htmlhelp::resolveContext(ivb, strings, context, exists), objects);

    std::size_t names = 0;
    for (std::size_t at = 0; at < strings.size() && names < 64; ++names) {
        std::size_t end = at;
        while (end < strings.size() && strings[end] != 0)
            ++end;
        const std::string_view name(reinterpret_cast<const char*>(strings.data() + at), end - at);
        checkTopic(htmlhelp::objectForStoredName(name, exists), objects);
        at = end + 1;
    }

    const htmlhelp::SystemInfo info = htmlhelp::parseSystem(system);
    fuzz::check(info.title.size() <= system.size() && info.defaultTopic.size() <= system.size(),
                "a system record text longer than the record");
    checkTopic(htmlhelp::objectForStoredName(info.defaultTopic, exists), objects);
}

void checkLayout(const ArchiveLayout& layout, std::uint64_t fileSize)
{
    fuzz::check(layout.contentOffset <= fileSize, "content beyond the end of the file");
    fuzz::check(layout.entries.size() <= htmlhelp::maxEntryCount, "too many entries");
    bool anyCompressed = false;
    for (const auto& e : layout.entries) {
        fuzz::check(!e.name.empty() && e.name.size() <= htmlhelp::maxNameLength,
                    "an entry name of impossible length");
        fuzz::check(e.space <= 1, "an entry in an unknown section");
        if (e.space == 0) {
            const std::uint64_t room = fileSize - layout.contentOffset;
            fuzz::check(e.start <= room && e.length <= room - e.start,
                        "a stored object beyond the end of the file");
        } else {
            anyCompressed = true;
        }
    }
    if (anyCompressed) {
        for (const auto& e : layout.entries) {
            if (e.space == 1)
                fuzz::check(e.start <= layout.compressedLength &&
                                e.length <= layout.compressedLength - e.start,
                            "a compressed object beyond its section");
        }
    }
}

void wholeFile(std::span<const std::uint8_t> file)
{
    const auto layout = htmlhelp::parseArchiveLayout(file);

    // The streaming form must come to the same answer; its reader also checks that nothing is
    // asked for outside the file.
    const auto streamed = htmlhelp::parseArchiveLayout(
        file.size(), [&](std::uint64_t offset, std::span<std::uint8_t> out) {
            if (offset > file.size() || out.size() > file.size() - offset)
                return false;
            std::copy_n(file.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
            return true;
        });
    fuzz::check(layout.has_value() == streamed.has_value(), "the two readers disagree");
    if (!layout)
        return;
    fuzz::check(layout->entries.size() == streamed->entries.size(), "the two readers disagree");
    checkLayout(*layout, file.size());

    // Page reading: the objects stored as is, straight out of the file.
    std::set<std::string> objects;
    std::span<const std::uint8_t> ivb, strings, system;
    for (const auto& e : layout->entries) {
        objects.insert(e.name);
        if (e.space != 0)
            continue;
        const auto object =
            file.subspan(std::size_t(layout->contentOffset + e.start), std::size_t(e.length));
        if (e.name == "/#IVB")
            ivb = object;
        else if (e.name == "/#STRINGS")
            strings = object;
        else if (e.name == "/#SYSTEM")
            system = object;
    }
    lookUp(ivb, strings, system, objects);
}

void looseTables(fuzz::Input& in)
{
    const std::size_t ivbLength = in.raw<std::uint16_t>();
    const std::size_t stringsLength = in.raw<std::uint16_t>();
    const std::string_view ivb = in.rest();
    const std::string_view strings = ivb.substr(std::min(ivbLength, ivb.size()));
    const std::string_view system = strings.substr(std::min(stringsLength, strings.size()));
    const std::set<std::string> objects = {"/first.htm", "/sub/second.htm", "/a.htm", "/index.html",
                                           "/x"};
    lookUp(bytes(ivb.substr(0, ivbLength)), bytes(strings.substr(0, stringsLength)), bytes(system),
           objects);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    if (size >= 4 && std::memcmp(data, "ITSF", 4) == 0) {
        wholeFile(file);
    } else {
        fuzz::Input in(data, size);
        looseTables(in);
    }
    return 0;
}
