// SPDX-License-Identifier: MIT
// Writes small archives of the compiled-help container format, uncompressed, so that tests
// can hand the reader tables and names that no help compiler would write.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace htmlhelp::test {

struct StoredObject
{
    std::string name; // "/a.htm", "/#IVB"
    std::string data;
};

// An archive holding the objects, all in the uncompressed section.
std::string writeArchive(std::vector<StoredObject> objects);

// A context table: its byte count (the real one unless given) and pairs of context number
// and offset into the name table.
std::string contextTable(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                         std::int64_t declaredBytes = -1);

// A name table starting with a NUL; offsets receives where each name starts.
std::string nameTable(const std::vector<std::string>& names,
                      std::vector<std::uint32_t>* offsets = nullptr);

} // namespace htmlhelp::test
