// SPDX-License-Identifier: MIT
// Refusing libraries that others could have written, or that link another version of the
// runtime: checked before every dlopen of a server, of comreg and of the components' help
// library.
#include "firstcreation_p.h"
#include <com/librarytrust.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#define ZELVANE_COM_STRING(x) #x
#define ZELVANE_COM_EXPAND(x) ZELVANE_COM_STRING(x)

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

constexpr std::string_view kRuntimeName = "libzelvanecom.so";
constexpr std::string_view kThisRuntime =
    "libzelvanecom.so." ZELVANE_COM_EXPAND(ZELVANE_COM_SOVERSION);

// Bounds for a file that claims more than any real library has.
constexpr std::size_t kMaxSegments = 1024;
constexpr std::size_t kMaxDynamicEntries = 4096;
constexpr std::size_t kMaxNameLength = 4096;

struct File
{
    int fd;
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

COM_FIRST_CREATION bool readAt(int fd, std::uint64_t offset, void* out, std::size_t bytes)
{
    auto* to = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, to + done, bytes - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The names of the libraries the shared object at `path` needs (its DT_NEEDED entries); empty
// when it is no shared object of this machine's class and byte order.
COM_FIRST_CREATION std::vector<std::string> neededLibraries(const std::string& path)
{
    // Non-blocking, so that a FIFO put in a library's place cannot stall the caller.
    const File file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st;
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // The header and, in any library a linker made, the segment table lie in the first block:
    // one read for both.
    char head[4096];
    const std::size_t headBytes =
        std::min<std::uint64_t>(sizeof head, static_cast<std::uint64_t>(st.st_size));
    ElfW(Ehdr) header;
    constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
    constexpr unsigned char kData =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (headBytes < sizeof header || !readAt(file.fd, 0, head, headBytes))
        return {};
    std::memcpy(&header, head, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kClass ||
        header.e_ident[EI_DATA] != kData || header.e_type != ET_DYN ||
        header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        header.e_phnum > kMaxSegments)
        return {};
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    const std::size_t tableBytes = segments.size() * sizeof(ElfW(Phdr));
    if (header.e_phoff <= headBytes && tableBytes <= headBytes - header.e_phoff)
        std::memcpy(segments.data(), head + header.e_phoff, tableBytes);
    else if (!readAt(file.fd, header.e_phoff, segments.data(), tableBytes))
        return {};
    const auto dynamic = std::find_if(segments.begin(), segments.end(),
                                      [](const ElfW(Phdr) & s) { return s.p_type == PT_DYNAMIC; });
    if (dynamic == segments.end())
        return {};
    std::vector<ElfW(Dyn)> entries(
        std::min<std::uint64_t>(dynamic->p_filesz / sizeof(ElfW(Dyn)), kMaxDynamicEntries));
    if (!readAt(file.fd, dynamic->p_offset, entries.data(), entries.size() * sizeof(ElfW(Dyn))))
        return {};
    std::optional<std::uint64_t> strtab;
    std::uint64_t strsz = 0;
    std::vector<std::uint64_t> needed;
    for (const ElfW(Dyn) & e : entries) {
        if (e.d_tag == DT_NULL)
            break;
        if (e.d_tag == DT_NEEDED)
            needed.push_back(e.d_un.d_val);
        else if (e.d_tag == DT_STRTAB)
            strtab = e.d_un.d_ptr;
        else if (e.d_tag == DT_STRSZ)
            strsz = e.d_un.d_val;
    }
    if (!strtab)
        return {};
    // DT_STRTAB is an address: the string table lies in the file where the loaded segment
    // holding that address does.
    std::optional<std::uint64_t> tableOffset;
    for (const ElfW(Phdr) & s : segments) {
        if (s.p_type == PT_LOAD && *strtab >= s.p_vaddr && *strtab - s.p_vaddr < s.p_filesz) {
            tableOffset = s.p_offset + (*strtab - s.p_vaddr);
            strsz = std::min<std::uint64_t>(strsz, s.p_filesz - (*strtab - s.p_vaddr));
            break;
        }
    }
    if (!tableOffset)
        return {};
    // Linkers put the needed names side by side: one read for all of them, and a read of its
    // own for a name that lies elsewhere.
    std::erase_if(needed, [strsz](std::uint64_t at) { return at >= strsz; });
    if (needed.empty())
        return {};
    const auto [lo, hi] = std::minmax_element(needed.begin(), needed.end());
    const std::uint64_t spanStart = *lo;
    std::string span(std::min<std::uint64_t>(strsz - *lo, *hi - *lo + kMaxNameLength), '\0');
    if (!readAt(file.fd, *tableOffset + spanStart, span.data(), span.size()))
        span.clear();
    std::vector<std::string> names;
    for (const std::uint64_t at : needed) {
        std::string_view inSpan;
        if (at - spanStart < span.size())
            inSpan = std::string_view(span).substr(at - spanStart, kMaxNameLength);
        std::size_t end = inSpan.find('\0');
        if (end != std::string_view::npos) {
            names.emplace_back(inSpan.substr(0, end));
            continue;
        }
        std::string name(std::min<std::uint64_t>(strsz - at, kMaxNameLength), '\0');
        if (!readAt(file.fd, *tableOffset + at, name.data(), name.size()))
            continue;
        end = name.find('\0');
        if (end == std::string::npos)
            continue;
        name.resize(end);
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

COM_FIRST_CREATION std::optional<std::string> otherRuntimeLinked(const std::string& path)
{
    for (const std::string& name : neededLibraries(path)) {
        if (name.starts_with(kRuntimeName) && name != kThisRuntime)
            return "it is linked against " + name +
                   ", another version of the runtime than this process's " +
                   std::string(kThisRuntime) + "; rebuild it against the headers of this version";
    }
    return std::nullopt;
}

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
    int error = errno;
    if (resolved) {
        if (auto other = otherRuntimeLinked(*resolved)) {
            why = std::move(*other);
            resolved.reset();
            error = ELIBBAD;
        }
    }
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
