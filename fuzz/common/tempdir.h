// SPDX-License-Identifier: MIT
// A private temporary directory for one fuzzing process, removed at exit. A process that
// crashes cannot remove its own, so each new one also removes those of processes that are gone
// (the directory names carry the process id).
#pragma once

#include "fuzzinput.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace fuzz {

inline std::string& tempDirectoryPath()
{
    static std::string path;
    return path;
}

// "/tmp/zelvane-fuzz-<what>-<pid>-XXXXXX", mode 0700.
inline std::string makeTempDirectory(const std::string& what)
{
    namespace fs = std::filesystem;
    const std::string prefix = "zelvane-fuzz-" + what + "-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/tmp", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }

    std::string pattern = "/tmp/" + prefix + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        fail("cannot make a temporary directory");
    tempDirectoryPath() = pattern;
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(tempDirectoryPath(), e);
    });
    return pattern;
}

} // namespace fuzz
