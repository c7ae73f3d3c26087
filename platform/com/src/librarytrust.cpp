// Refusing libraries that others could have written: checked before every dlopen of a server,
// of comreg and of the components' help library.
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

bool hasDotDot(std::string_view path)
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
std::optional<std::string> problemWith(const std::string& path, bool isFolder, uid_t user)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return "cannot read " + path + ": " + std::strerror(errno);
    const char* what = isFolder ? "the folder " : "the file ";
    if (isFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return path + (isFolder ? " is not a folder" : " is not a regular file");
    if (st.st_uid != user && st.st_uid != 0)
        return what + path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    // Others may add and remove files in a writable folder, except in a sticky one, where
    // only a file's owner may remove or rename it.
    const bool othersMayWrite = st.st_mode & (S_IWGRP | S_IWOTH);
    if (othersMayWrite && !(isFolder && (st.st_mode & S_ISVTX)))
        return what + path + " can be written by others than its owner (mode " +
               modeText(st.st_mode) + ")";
    return std::nullopt;
}

} // namespace

std::optional<std::string> trustedLibraryPath(std::string_view path, std::string* reason,
                                              uid_t user)
{
    std::string scratch;
    std::string& why = reason ? *reason : scratch;
    why.clear();
    if (path.find('\0') != std::string_view::npos) {
        why = "the path holds a NUL character";
        return std::nullopt;
    }
    if (path.empty() || path.front() != '/') {
        why = "the path is not absolute";
        return std::nullopt;
    }
    if (hasDotDot(path)) {
        why = "the path holds \"..\"";
        return std::nullopt;
    }
    const std::string given(path);
    char buffer[PATH_MAX];
    if (!::realpath(given.c_str(), buffer)) {
        why = "cannot resolve the path: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    const std::string resolved(buffer);
    if (auto problem = problemWith(resolved, false, user)) {
        why = *problem;
        return std::nullopt;
    }
    // Every folder up to the root: whoever may write one could swap what lies below it.
    std::string folder = resolved;
    while (folder.size() > 1) {
        const std::size_t slash = folder.rfind('/');
        folder.resize(slash == 0 ? 1 : slash);
        if (auto problem = problemWith(folder, true, user)) {
            why = *problem;
            return std::nullopt;
        }
    }
    return resolved;
}

std::optional<std::string> checkLibraryBeforeLoading(std::string_view path, std::string* reason)
{
    std::string why;
    auto resolved = trustedLibraryPath(path, &why);
    if (!resolved) {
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
    return resolved;
}

} // namespace com
