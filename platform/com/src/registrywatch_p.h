// SPDX-License-Identifier: MIT
// Tells the class cache when the registry may have changed, from any process: an inotify
// watch on every directory of the search path (or, for one that does not exist yet, on the
// nearest existing folder above it, for the creation of the next part of its path).
//
// When every directory has a trusted generation file (see bumpGeneration), its counters are
// mapped and compared on each call, which costs no system call, and the watch is read at most
// once per tick of the coarse monotonic clock (about 4 ms): a change made through the registry's
// writer is seen at once, one made by hand (or by a package manager) up to a tick late. Without
// them, the watch is read on every call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <sys/types.h>

namespace com::detail {

class RegistryWatch
{
public:
    RegistryWatch() = default;
    ~RegistryWatch();
    RegistryWatch(const RegistryWatch&) = delete;
    RegistryWatch& operator=(const RegistryWatch&) = delete;

    // Watches `directories` (keeping the watches when they are the same as before); false when
    // they cannot all be watched, and then nothing may be cached.
    bool watch(const std::vector<std::string>& directories);

    // True when nothing has changed in the watched directories since the last call (or since
    // watch()); reads the pending events. False when not watching.
    bool unchanged();

    // Forgets the watches.
    void reset();

    // Whether the generation files spare most reads of the watch (for tests).
    bool usesGenerations() const { return !m_generations.empty(); }

private:
    struct Watch
    {
        int descriptor;
        std::string onlyName; // for a folder above a missing directory: the part to be created
    };

    struct Generation
    {
        const std::uint64_t* counter; // mapped read-only
        std::uint64_t seen;
    };
    bool mapGenerations();
    void unmapGenerations();
    bool generationsMoved() const;

    int m_fd = -1;
    pid_t m_pid = -1;                      // the process that made m_fd
    std::vector<Generation> m_generations; // empty: read the watch on every call
    long long m_lastTick = -1;
    std::vector<std::string> m_directories;
    std::vector<Watch> m_watches;
    bool m_changed = false;
};

} // namespace com::detail
