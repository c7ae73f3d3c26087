// SPDX-License-Identifier: MIT
// Refusing libraries that others could have written: checked before every dlopen of a server,
// of comreg and of the components' help library.
#include "firstcreation_p.h"
#include <com/librarytrust.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <sys/stat.h>

namespace com {

namespace {

std::string modeText(mode_t mode)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(mode & 07777));
    return buffer;
}

COM_FIRST_CREATION bool hasDotDot(std::string_view path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (path.substr(start, end - start) == "..")
            return true;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return false;
}

// Why one file or folder is not to be trusted; nullopt when it is.
COM_FIRST_CREATION std::optional<std::string>
problemWith(std::string_view where, const struct stat& st, bool isFolder, uid_t user)
{
    const auto path = [&] { return std::string(where); };
    const char* what = isFolder ? "the folder " : "the file ";
    if (isFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return path() + (isFolder ? " is not a folder" : " is not a regular file");
    if (st.st_uid != user && st.st_uid != 0)
        return what + path() + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // Others may add and remove files in a writable folder, except in a sticky one, where
    // only a file's owner may remove or rename it.
    const bool othersMayWrite = st.st_mode & (S_IWGRP | S_IWOTH);
    if (othersMayWrite && !(isFolder && (st.st_mode & S_ISVTX)))
        return what + path() + " can be written by others than its owner (mode " +
               modeText(st.st_mode) + ")";
    return std::nullopt;
}

} // namespace

COM_FIRST_CREATION std::optional<std::string> trustedLibraryPath(std::string_view path,
                                                                 std::string* reason, uid_t user)
{
    std::string scratch;
    std::string& why = reason ? *reason : scratch;
    why.clear();
    if (path.find('\0') != std::string_view::npos) {
        why = "the path holds a NUL character";
        errno = EINVAL;
        return std::nullopt;
    }
    if (path.empty() || path.front() != '/') {
        why = "the path is not absolute";
        errno = EINVAL;
        return std::nullopt;
    }
    if (hasDotDot(path)) {
        why = "the path holds \"..\"";
        errno = EINVAL;
        return std::nullopt;
    }
    // Folders from the root down, then the file, each checked where it is; a symbolic link on
    // the way is resolved first and the resolved path checked instead.
    struct stat root;
    if (::lstat("/", &root) != 0 || !S_ISDIR(root.st_mode)) {
        why = "cannot read the root folder";
        errno = EINVAL;
        return std::nullopt;
    }
    if (auto problem = problemWith("/", root, true, user)) {
        why = *problem;
        errno = EACCES;
        return std::nullopt;
    }
    std::string current(path);
    for (int resolutions = 0; resolutions < 2; ++resolutions) {
        bool sawLink = false;
        std::size_t end = 0;
        while (!sawLink) {
            end = current.find('/', end + 1);
            const bool isFile = end == std::string::npos;
            // The folder (or the file) ends where the path is cut for the call: no copy of
            // each prefix.
            struct stat st;
            if (!isFile)
                current[end] = '\0';
            const int failed = ::lstat(current.c_str(), &st);
            const int error = errno;
            const std::string_view prefix(current.c_str());
            if (failed != 0) {
                why = "cannot read " + std::string(prefix) + ": " + std::strerror(error);
                errno = error;
                return std::nullopt;
            }
            const auto problem =
                S_ISLNK(st.st_mode) ? std::nullopt : problemWith(prefix, st, !isFile, user);
            if (!isFile)
                current[end] = '/';
            if (S_ISLNK(st.st_mode)) {
                sawLink = true;
                break;
            }
            if (problem) {
                why = *problem;
                errno = EACCES;
                return std::nullopt;
            }
            if (isFile)
                return current;
        }
        char buffer[PATH_MAX];
        if (!::realpath(current.c_str(), buffer)) {
            const int error = errno;
            why = "cannot resolve the path: " + std::string(std::strerror(error));
            errno = error;
            return std::nullopt;
        }
        current = buffer;
    }
    why = "the path cannot be resolved";
    errno = ELOOP;
    return std::nullopt;
}

COM_FIRST_CREATION std::optional<std::string> checkLibraryBeforeLoading(std::string_view path,
                                                                        std::string* reason)
{
    std::string why;
    auto resolved = trustedLibraryPath(path, &why);
    const int error = errno;
    // A library that does not exist is missing, not refused.
    if (!resolved && error != ENOENT && error != ENOTDIR) {
        static std::mutex mutex;
        static std::set<std::string> reported;
        std::string shown(path);
        for (char& c : shown)
            if (c == '\0')
                c = '?';
        std::lock_guard lock(mutex);
        if (reported.insert(shown + '\n' + why).second)
            std::fprintf(stderr, "zelvanecom: refusing to load %s: %s\n", shown.c_str(),
                         why.c_str());
    }
    if (reason)
        *reason = why;
    errno = error;
    return resolved;
}

} // namespace com
