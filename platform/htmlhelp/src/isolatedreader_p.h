// SPDX-License-Identifier: MIT
// Reading archive objects with chmlib in a child process.
//
// chmlib's decompressor works with uninitialised state on damaged input (seen under valgrind
// on files whose structure passes every check we can make ahead of it), so it never runs in
// the caller's process: a forked child decompresses and sends the objects through a pipe, and
// the parent kills it when it runs past a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace htmlhelp {

struct IsolatedReadLimits
{
    std::chrono::milliseconds timeLimit{10000};
    std::uint64_t maxObject = 0;
    std::uint64_t maxTotal = 0;
};

using ObjectList = std::vector<std::pair<std::string, std::string>>; // name, contents

// The named objects of the archive at path, in the order asked for; names chmlib cannot find
// or read in full are left out. Empty when the child fails, crashes or runs out of time.
std::optional<ObjectList> readObjectsIsolated(const std::string& path,
                                              const std::vector<std::string>& names,
                                              const IsolatedReadLimits& limits);

} // namespace htmlhelp
