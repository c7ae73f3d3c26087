// SPDX-License-Identifier: MIT
#include "firstcreation_p.h"
#include "registrywatch_p.h"

#include "registry_p.h"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace com::detail {

namespace {

// Everything that can add, remove, replace or change the trust of an entry.
constexpr std::uint32_t kDirectoryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                           IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                           IN_MOVE_SELF;
// Above a missing directory, only its coming into being counts.
constexpr std::uint32_t kAncestorEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// The coarse clock's tick: read from the vDSO, no system call.
long long coarseTick()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The generation file of `directory`, mapped, when it is one the registry's trust rules allow
// (a regular file of the user or root that no one else may write); nullptr otherwise.
COM_FIRST_CREATION const std::uint64_t* mapGeneration(const std::string& directory)
{
    const std::string path = directory + "/" + kGenerationFile;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat st;
    void* map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 8 &&
        (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0)
        map = ::mmap(nullptr, 8, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    return map == MAP_FAILED ? nullptr : static_cast<const std::uint64_t*>(map);
}

std::uint64_t load(const std::uint64_t* counter)
{
    return __atomic_load_n(counter, __ATOMIC_ACQUIRE);
}

} // namespace

RegistryWatch::~RegistryWatch()
{
    unmapGenerations();
    if (m_fd >= 0)
        ::close(m_fd);
}

COM_FIRST_CREATION bool RegistryWatch::mapGenerations()
{
    for (const std::string& directory : m_directories) {
        const std::uint64_t* counter = mapGeneration(directory);
        if (!counter) {
            unmapGenerations();
            return false;
        }
        m_generations.push_back({counter, load(counter)});
    }
    return true;
}

void RegistryWatch::unmapGenerations()
{
    for (const Generation& g : m_generations)
        ::munmap(const_cast<std::uint64_t*>(g.counter), 8);
    m_generations.clear();
    m_lastTick = -1;
}

bool RegistryWatch::generationsMoved() const
{
    for (const Generation& g : m_generations)
        if (load(g.counter) != g.seen)
            return true;
    return false;
}

void RegistryWatch::reset()
{
    // The descriptor is shared with the parent: closing our copy leaves its watches alone.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_directories.clear();
    m_watches.clear();
    m_changed = false;
    unmapGenerations();
}

COM_FIRST_CREATION bool RegistryWatch::watch(const std::vector<std::string>& directories)
{
    if (m_fd >= 0 && directories == m_directories)
        return true;
    reset();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_pid = ::getpid();
    for (const std::string& directory : directories) {
        std::string path = directory;
        std::string missingPart;
        int wd = ::inotify_add_watch(m_fd, path.c_str(), kDirectoryEvents | IN_ONLYDIR);
        // Up to the nearest folder that exists.
        while (wd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos || path == "/")
                break;
            missingPart = path.substr(slash + 1);
            path.resize(slash == 0 ? 1 : slash);
            wd = ::inotify_add_watch(m_fd, path.c_str(), kAncestorEvents | IN_ONLYDIR);
        }
        if (wd < 0) {
            reset();
            return false;
        }
        m_watches.push_back({wd, missingPart});
    }
    m_directories = directories;
    // Mapped after the watches are set, as entries are read after: a file replaced in between
    // is an event of the watch. A watch this young has nothing to tell before the next tick.
    if (mapGenerations())
        m_lastTick = coarseTick();
    return true;
}

COM_FIRST_CREATION bool RegistryWatch::unchanged()
{
    if (m_fd < 0)
        return false;
    if (!m_generations.empty()) {
        if (generationsMoved()) {
            m_changed = true;
        } else {
            const long long tick = coarseTick();
            if (tick == m_lastTick)
                return true;
            m_lastTick = tick;
        }
    }
    // A forked child shares its parent's inotify instance: the events are the parent's to
    // read, and the child watches afresh. (Asked only when the watch is read, at most once a
    // tick when the generations are mapped.)
    if (::getpid() != m_pid) {
        reset();
        return false;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EAGAIN: nothing pending
        for (ssize_t pos = 0; pos < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + pos);
            pos += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_changed = true;
                continue;
            }
            const auto watch =
                std::find_if(m_watches.begin(), m_watches.end(),
                             [&](const Watch& w) { return w.descriptor == event->wd; });
            if (watch == m_watches.end())
                continue;
            if (watch->onlyName.empty() || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) ||
                (event->len && watch->onlyName == event->name))
                m_changed = true;
        }
    }
    if (!m_changed)
        return true;
    m_changed = false;
    // A directory that came into being, or went, is watched afresh at the next watch(), and
    // the generations are read anew.
    m_directories.clear();
    return false;
}

} // namespace com::detail
