// Tells the class cache when the registry may have changed, from any process: an inotify
// watch on every directory of the search path (or, for one that does not exist yet, on the
// nearest existing folder above it, for the creation of the next part of its path).
#pragma once

#include <string>
#include <vector>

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

    // Forgets the watches (after a fork: the child shares the parent's inotify instance).
    void reset();

private:
    struct Watch
    {
        int descriptor;
        std::string onlyName; // for a folder above a missing directory: the part to be created
    };

    int m_fd = -1;
    std::vector<std::string> m_directories;
    std::vector<Watch> m_watches;
    bool m_changed = false;
};

} // namespace com::detail
