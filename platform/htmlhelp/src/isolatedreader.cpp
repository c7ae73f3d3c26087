// SPDX-License-Identifier: MIT
#include "isolatedreader_p.h"

#include <chm_lib.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace htmlhelp {

namespace {

// Stands where the next name length would be, so a stream that was cut short can be told from a
// complete one.
constexpr std::uint32_t endMark = 0xFFFFFFFFu;

bool writeAll(int fd, const void* data, std::size_t size)
{
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // A pipe may accept only part of the data, so the loop goes on from where the last write
        // stopped.
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Runs in the forked child: only chmlib, malloc and system calls, never Qt.
int childMain(int out, const std::string& path, const std::vector<std::string>& names,
              std::uint64_t maxObject) noexcept
{
    try {
        chmFile* archive = chm_open(path.c_str());
        // The parent treats every non-zero status alike and drops the whole result; the different
        // numbers only tell the causes apart.
        if (!archive)
            return 2;
        std::string buffer;
        for (const std::string& name : names) {
            chmUnitInfo unit{};
            if (chm_resolve_object(archive, name.c_str(), &unit) != CHM_RESOLVE_SUCCESS)
                continue;
            // Checked before the buffer grows, because the length is the archive's own claim.
            if (unit.length > maxObject)
                continue;
            buffer.resize(std::size_t(unit.length));
            if (unit.length > 0) {
                const LONGINT64 got = chm_retrieve_object(
                    archive, &unit, reinterpret_cast<unsigned char*>(buffer.data()), 0,
                    LONGINT64(unit.length));
                // Nothing has been written for this object yet, so skipping it leaves the stream
                // well formed.
                if (got != LONGINT64(unit.length))
                    continue;
            }
            // "/a.htm" with 10 bytes of content takes 4 + 6 + 8 + 10 = 28 bytes. Lengths go in
            // native byte order, as both ends run on the same machine.
            const auto nameLength = std::uint32_t(name.size());
            const std::uint64_t dataLength = buffer.size();
            if (!writeAll(out, &nameLength, sizeof nameLength) ||
                !writeAll(out, name.data(), name.size()) ||
                !writeAll(out, &dataLength, sizeof dataLength) ||
                !writeAll(out, buffer.data(), buffer.size()))
                return 3;
        }
        chm_close(archive);
        return writeAll(out, &endMark, sizeof endMark) ? 0 : 3;
    } catch (...) {
        return 4;
    }
}

std::optional<ObjectList> parseStream(const std::string& stream, const IsolatedReadLimits& limits)
{
    ObjectList objects;
    std::size_t pos = 0;
    auto take = [&](void* out, std::size_t size) {
        // pos never passes the end of the stream, so this subtraction cannot wrap, whereas adding
        // a claimed length to pos could.
        if (stream.size() - pos < size)
            return false;
        std::memcpy(out, stream.data() + pos, size);
        pos += size;
        return true;
    };
    for (;;) {
        std::uint32_t nameLength = 0;
        if (!take(&nameLength, sizeof nameLength))
            return std::nullopt;
        // Bytes after the end mark make the whole stream invalid.
        if (nameLength == endMark)
            return pos == stream.size() ? std::optional(std::move(objects)) : std::nullopt;
        if (nameLength > stream.size() - pos)
            return std::nullopt;
        std::string name = stream.substr(pos, nameLength);
        pos += nameLength;
        std::uint64_t dataLength = 0;
        if (!take(&dataLength, sizeof dataLength) || dataLength > limits.maxObject ||
            dataLength > stream.size() - pos)
            return std::nullopt;
        objects.emplace_back(std::move(name), stream.substr(pos, std::size_t(dataLength)));
        pos += std::size_t(dataLength);
    }
}

} // namespace

std::optional<ObjectList> readObjectsIsolated(const std::string& path,
                                              const std::vector<std::string>& names,
                                              const IsolatedReadLimits& limits)
{
    int fds[2];
    // O_CLOEXEC keeps the pipe out of programs that other threads of the host may start meanwhile;
    // a stray copy of the write end would hold back end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return std::nullopt;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        // Never outlive the caller, and stop on our own if the parent's watch fails.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The child inherits the host's signal handling. SIGALRM is put back to its default and
        // unblocked, so that the alarm really ends the process; a limit of 10000 ms sets it to 12
        // seconds, after the parent's own deadline.
        std::signal(SIGALRM, SIG_DFL);
        sigset_t all;
        sigemptyset(&all);
        sigaddset(&all, SIGALRM);
        ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
        ::alarm(unsigned(limits.timeLimit.count() / 1000) + 2);
        ::_exit(childMain(fds[1], path, names, limits.maxObject));
    }

    ::close(fds[1]);
    std::string stream;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + limits.timeLimit;
    // The two lengths take 12 bytes per object, within the 16 allowed for each name, and the 4 is
    // the end mark.
    const std::uint64_t maxStream = limits.maxTotal + names.size() * 16 + 4 + 65536;
    char chunk[65536];
    for (;;) {
        // Worked out anew on each round, so interruptions and small reads cannot stretch the total
        // time.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd waitFor{fds[0], POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            break;
        // End of file comes when the child exits, but also when it crashes, so the exit status and
        // end mark are still checked.
        if (n == 0) {
            complete = true;
            break;
        }
        stream.append(chunk, std::size_t(n));
        if (stream.size() > maxStream)
            break;
    }
    ::close(fds[0]);

    // Killed before the wait, which could otherwise last until the child's own alarm.
    if (!complete)
        ::kill(child, SIGKILL);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A host that ignores SIGCHLD leaves nothing to wait for; the end mark decides then.
    const bool exitedCleanly =
        waited < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (!complete || !exitedCleanly)
        return std::nullopt;
    return parseStream(stream, limits);
}

} // namespace htmlhelp
