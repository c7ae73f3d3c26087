// SPDX-License-Identifier: MIT
// The registry directory: one text file per class, written atomically, trusted only when no one
// but its owner may change it.
#include "firstcreation_p.h"
#include "registry_p.h"

#include <com/api.h>
#include <com/bstr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZELVANE_COM_SYSTEM_REGISTRY
#define ZELVANE_COM_SYSTEM_REGISTRY "/usr/local/share/zelvaneui/registry"
#endif
#ifndef ZELVANE_COM_PACKAGE_REGISTRY
#define ZELVANE_COM_PACKAGE_REGISTRY "/usr/local/lib/zelvaneui/registry"
#endif

namespace com::detail {

namespace {

// entryFileName() appends this suffix and entryNames() filters on it, so the two must agree for a
// written entry to be listed.
constexpr std::string_view kSuffix = ".entry";
// Bounds the memory one entry can take: readEntry() tests the reported file size against it and
// also stops reading once the text has grown past it.
constexpr std::size_t kMaxEntrySize = 64 * 1024;

std::string errnoText(int error)
{
    return std::strerror(error);
}

std::string modeText(mode_t mode)
{
    // The mask drops the file type bits, so a regular file with st_mode 0100664 shows as "0664".
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(mode & 07777));
    return buffer;
}

// Why a file or directory that others might change is not trusted; nullopt when it is fine.
COM_FIRST_CREATION std::optional<std::string> untrusted(const struct stat& st, const char* what)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return std::string(what) + " belongs to another user (uid " + std::to_string(st.st_uid) +
               ")";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return std::string(what) + " can be written by others than its owner (mode " +
               modeText(st.st_mode) + ")";
    return std::nullopt;
}

COM_FIRST_CREATION std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool parseVersion(std::string_view text, WORD* major, WORD* minor)
{
    // The split is at the first dot, so "1.2.3" leaves "2.3" as the minor part, and its dot fails
    // the digit test.
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos)
        return false;
    auto number = [](std::string_view s, WORD* out) {
        // Five digits reach at most 99999, so v cannot overflow before the range check below;
        // "65535" is accepted and "65536" is not.
        if (s.empty() || s.size() > 5)
            return false;
        unsigned v = 0;
        for (char c : s) {
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 0xFFFF)
            return false;
        *out = static_cast<WORD>(v);
        return true;
    };
    // major may already be stored when minor turns out bad, so callers must not use either value
    // after false.
    return number(text.substr(0, dot), major) && number(text.substr(dot + 1), minor);
}

// Parses the text of an entry; the reason when it is damaged.
COM_FIRST_CREATION std::optional<registry::Entry> parseEntry(std::string_view text,
                                                             std::string* reason)
{
    registry::Entry e;
    // The keys of the format by bit; others (left for later versions) are checked for
    // repeats once the entry is read.
    constexpr std::string_view kKeys[] = {"clsid",     "progid",  "library",
                                          "threading", "typelib", "version"};
    unsigned known = 0;
    std::vector<std::string_view> others;
    const auto seen = [&](std::string_view key) {
        const auto bit = std::find(std::begin(kKeys), std::end(kKeys), key) - std::begin(kKeys);
        return bit < std::ssize(kKeys) && (known & (1u << bit)) != 0;
    };
    std::string_view version;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNumber;
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            *reason = "line " + std::to_string(lineNumber) + " is not of the form key=value";
            return std::nullopt;
        }
        const std::string_view key = trim(line.substr(0, eq));
        const std::string_view value = trim(line.substr(eq + 1));
        if (seen(key)) {
            *reason = "the key '" + std::string(key) + "' appears twice";
            return std::nullopt;
        }
        const auto bit = std::find(std::begin(kKeys), std::end(kKeys), key) - std::begin(kKeys);
        if (bit < std::ssize(kKeys))
            known |= 1u << bit;
        else
            others.push_back(key);
        if (key == "clsid") {
            if (!parseGuid(value, &e.clsid)) {
                *reason = "the class identifier '" + std::string(value) + "' is not valid";
                return std::nullopt;
            }
        } else if (key == "progid") {
            // CLSIDFromProgID reads a name in braces as a class identifier: no ProgID can be one.
            if (!value.empty() && value.front() == '{') {
                *reason = "the ProgID '" + std::string(value) + "' begins with '{'";
                return std::nullopt;
            }
            e.progId = value;
        } else if (key == "library") {
            e.library = value;
        } else if (key == "threading") {
            e.threadingModel = value;
        } else if (key == "typelib") {
            if (!parseGuid(value, &e.typeLib)) {
                *reason = "the type library identifier '" + std::string(value) + "' is not valid";
                return std::nullopt;
            }
        } else if (key == "version") {
            version = value;
        }
        // Other keys are left for later versions of the format.
    }
    std::sort(others.begin(), others.end());
    if (const auto twice = std::adjacent_find(others.begin(), others.end());
        twice != others.end()) {
        *reason = "the key '" + std::string(*twice) + "' appears twice";
        return std::nullopt;
    }
    for (const char* required : {"clsid", "progid", "library", "threading"}) {
        if (!seen(required)) {
            *reason = std::string("the key '") + required + "' is missing";
            return std::nullopt;
        }
    }
    if (e.library.empty() || e.library.front() != '/') {
        *reason = "the library path '" + e.library + "' is not absolute";
        return std::nullopt;
    }
    if (e.threadingModel.empty()) {
        *reason = "the threading model is empty";
        return std::nullopt;
    }
    if (seen("typelib") && !parseVersion(version, &e.typeLibMajor, &e.typeLibMinor)) {
        *reason = "the type library version '" + std::string(version) + "' is not major.minor";
        return std::nullopt;
    }
    return e;
}

COM_FIRST_CREATION std::string join(const std::string& directory, std::string_view name)
{
    std::string path = directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

bool makeDirectories(const std::string& path, std::string* reason)
{
    std::string partial;
    std::size_t pos = 0;
    // Searching from pos + 1 steps over the leading slash: "/a/b" gives "/a", then "/a/b" when
    // find returns npos, which ends the loop.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) == 0) {
            // Whatever the umask: a directory others may write to would be ignored.
            ::chmod(partial.c_str(), 0755);
        } else if (errno != EEXIST) {
            *reason = "cannot create the directory " + partial + ": " + errnoText(errno);
            return false;
        }
    }
    // EEXIST above also covers a plain file of that name, so the final path is checked to be a
    // directory. stat follows links, so a link to a directory is accepted.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *reason = path + " is not a directory";
        return false;
    }
    return true;
}

std::vector<std::string> entryNames(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened yields an empty list, not an error.
    if (!dir)
        return names;
    while (const dirent* d = ::readdir(dir)) {
        std::string_view name(d->d_name);
        // Temporary files of a registration in progress start with a dot.
        if (name.size() > kSuffix.size() && name.front() != '.' && name.ends_with(kSuffix))
            names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir returns names in no defined order. Sorting makes findProgId() pick the same entry
    // each time when two entries share a ProgID.
    std::sort(names.begin(), names.end());
    return names;
}

bool sameProgId(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds ASCII letters only; other bytes must match exactly.
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The directories of the search path that exist and are trusted.
COM_FIRST_CREATION std::vector<std::string> usableDirectories()
{
    std::vector<std::string> out;
    for (const std::string& dir : registry::searchPath()) {
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        if (auto why = untrusted(st, "the directory")) {
            reportIgnored(dir, *why, "directory");
            continue;
        }
        out.push_back(dir);
    }
    return out;
}

} // namespace

void reportIgnored(const std::string& file, const std::string& reason, const char* what)
{
    // Lookups may meet the same bad file again and again, so each pair of path and reason is
    // printed once per process. The lock covers both the set and the printing.
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    if (reported.insert(file + '\n' + reason).second)
        std::fprintf(stderr, "zelvanecom: ignoring the registry %s %s: %s\n", what, file.c_str(),
                     reason.c_str());
}

COM_FIRST_CREATION std::optional<std::string> untrustedDirectory(const std::string& directory)
{
    struct stat st;
    if (::stat(directory.c_str(), &st) != 0)
        return "cannot read it: " + errnoText(errno);
    if (!S_ISDIR(st.st_mode))
        return std::string("it is not a directory");
    return untrusted(st, "the directory");
}

COM_FIRST_CREATION std::optional<registry::Entry>
readEntry(const std::string& directory, const std::string& name, std::string* reason)
{
    reason->clear();
    const std::string path = join(directory, name);
    // O_NOFOLLOW: a link could point at a file that others may change.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            *reason =
                errno == ELOOP ? "it is a symbolic link" : "cannot read it: " + errnoText(errno);
        return std::nullopt;
    }
    struct stat st;
    std::string text;
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        *reason = "cannot read it: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        *reason = "it is not a regular file";
        ok = false;
    } else if (auto why = untrusted(st, "the file")) {
        *reason = *why;
        ok = false;
    } else if (st.st_size > static_cast<off_t>(kMaxEntrySize)) {
        *reason = "it is larger than an entry can be";
        ok = false;
    } else {
        // Up to the size it had when opened: an entry is replaced whole, by a rename, and one
        // edited by hand meanwhile is an event of the registry's watch.
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        ssize_t n = 0;
        while (got < text.size() && (n = ::read(fd, text.data() + got, text.size() - got)) > 0)
            got += static_cast<std::size_t>(n);
        text.resize(got);
        if (n < 0) {
            *reason = "cannot read it: " + errnoText(errno);
            ok = false;
        }
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    auto entry = parseEntry(text, reason);
    if (!entry)
        return std::nullopt;
    if (registry::entryFileName(entry->clsid) != name) {
        *reason = "its class identifier " + guidText(entry->clsid) + " does not match its name";
        return std::nullopt;
    }
    entry->file = path;
    return entry;
}

COM_FIRST_CREATION std::optional<registry::Entry> findClass(REFCLSID clsid)
{
    const std::string name = registry::entryFileName(clsid);
    for (const std::string& dir : usableDirectories()) {
        std::string reason;
        if (auto e = readEntry(dir, name, &reason))
            return e;
        if (!reason.empty())
            reportIgnored(join(dir, name), reason);
    }
    return std::nullopt;
}

std::optional<registry::Entry> findProgId(std::string_view progId)
{
    for (const std::string& dir : usableDirectories()) {
        // File names carry the CLSID, not the ProgID, so entries have to be opened and parsed one
        // after another until one matches.
        for (const std::string& name : entryNames(dir)) {
            std::string reason;
            auto e = readEntry(dir, name, &reason);
            if (!e) {
                if (!reason.empty())
                    reportIgnored(join(dir, name), reason);
                continue;
            }
            if (!e->progId.empty() && sameProgId(e->progId, progId))
                return e;
        }
    }
    return std::nullopt;
}

bool writeEntry(const std::string& directory, const registry::Entry& e, std::string* reason)
{
    if (!makeDirectories(directory, reason))
        return false;
    if (auto why = untrustedDirectory(directory)) {
        *reason = "the registry directory " + directory + " is not safe: " + *why;
        return false;
    }
    std::string text = "# Written by DllRegisterServer; replaced whole, never edited in place.\n";
    text += "clsid=" + guidText(e.clsid) + "\n";
    text += "progid=" + e.progId + "\n";
    text += "library=" + e.library + "\n";
    text += "threading=" + e.threadingModel + "\n";
    if (e.typeLib != GUID_NULL) {
        text += "typelib=" + guidText(e.typeLib) + "\n";
        text += "version=" + std::to_string(e.typeLibMajor) + "." + std::to_string(e.typeLibMinor) +
                "\n";
    }
    const std::string finalPath = join(directory, registry::entryFileName(e.clsid));
    std::string tempPath = join(directory, ".entry-XXXXXX");
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        *reason = "cannot create a file in " + directory + ": " + errnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        *reason = what + " " + tempPath + ": " + errnoText(errno);
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    };
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0)
        return fail("cannot set the mode of");
    if (::fsync(fd) != 0)
        return fail("cannot flush");
    if (::close(fd) != 0) {
        *reason = "cannot write " + tempPath + ": " + errnoText(errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        *reason = "cannot rename " + tempPath + " to " + finalPath + ": " + errnoText(errno);
        ::unlink(tempPath.c_str());
        return false;
    }
    bumpGeneration(directory);
    return true;
}

bool removeEntry(const std::string& directory, REFCLSID clsid, std::string* reason)
{
    const std::string path = join(directory, registry::entryFileName(clsid));
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        *reason = "cannot remove " + path + ": " + errnoText(errno);
        return false;
    }
    // An emptied registry leaves nothing behind; hosts that mapped the counter see the removal
    // through their watch.
    if (entryNames(directory).empty())
        ::unlink(join(directory, kGenerationFile).c_str());
    else
        bumpGeneration(directory);
    return true;
}

bool bumpGeneration(const std::string& directory)
{
    const std::string path = join(directory, kGenerationFile);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat st;
    bool done = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                ((st.st_mode & 07777) == 0644 || ::fchmod(fd, 0644) == 0) &&
                (st.st_size >= 8 || ::ftruncate(fd, 8) == 0);
    if (done) {
        // Raised through a shared mapping, atomically, so that concurrent writers each count and
        // hosts that map the file read whole values.
        void* map = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        done = map != MAP_FAILED;
        if (done) {
            __atomic_fetch_add(static_cast<std::uint64_t*>(map), 1, __ATOMIC_SEQ_CST);
            ::munmap(map, 8);
        }
    }
    ::close(fd);
    return done;
}

COM_FIRST_CREATION std::string guidText(REFGUID guid)
{
    OLECHAR buffer[40];
    StringFromGUID2(guid, buffer, 40);
    return std::string(buffer, buffer + 38);
}

COM_FIRST_CREATION bool parseGuid(std::string_view text, GUID* guid)
{
    if (text.size() != 38)
        return false;
    OLECHAR buffer[39];
    for (std::size_t i = 0; i < 38; ++i)
        buffer[i] = static_cast<unsigned char>(text[i]);
    buffer[38] = 0;
    return SUCCEEDED(CLSIDFromString(buffer, guid));
}

} // namespace com::detail

namespace com::registry {

namespace {

// Adds an absolute directory to the search path once, without trailing slashes.
COM_FIRST_CREATION void addDirectory(std::vector<std::string>& dirs, std::string dir)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (!dir.empty() && dir.front() == '/' &&
        std::find(dirs.begin(), dirs.end(), dir) == dirs.end())
        dirs.push_back(std::move(dir));
}

} // namespace

COM_FIRST_CREATION std::vector<std::string> searchPath()
{
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("COM_REGISTRY_PATH"); path && *path) {
        std::string_view rest(path);
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            addDirectory(dirs, std::string(rest.substr(0, colon)));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
        return dirs;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        addDirectory(dirs, std::string(data) + "/zelvaneui/registry");
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        addDirectory(dirs, std::string(home) + "/.local/share/zelvaneui/registry");
    addDirectory(dirs, ZELVANE_COM_SYSTEM_REGISTRY);
    addDirectory(dirs, ZELVANE_COM_PACKAGE_REGISTRY);
    addDirectory(dirs, "/usr/local/share/zelvaneui/registry");
    addDirectory(dirs, "/usr/share/zelvaneui/registry");
    return dirs;
}

std::string writeDirectory()
{
    // New entries go to the directory searched first, where no other directory can hide them. An
    // empty string means there is no usable path.
    const std::vector<std::string> dirs = searchPath();
    return dirs.empty() ? std::string() : dirs.front();
}

Listing list(const std::string& directory)
{
    Listing out;
    if (auto why = detail::untrustedDirectory(directory)) {
        // A directory that does not exist gives an empty listing with nothing ignored; the second
        // stat separates that case from one that exists but is refused.
        struct stat st;
        if (::stat(directory.c_str(), &st) == 0)
            out.ignored.push_back({directory, *why});
        return out;
    }
    for (const std::string& name : detail::entryNames(directory)) {
        std::string reason;
        if (auto e = detail::readEntry(directory, name, &reason))
            out.entries.push_back(std::move(*e));
        else if (!reason.empty())
            out.ignored.push_back({detail::join(directory, name), reason});
    }
    return out;
}

COM_FIRST_CREATION std::string entryFileName(REFCLSID clsid)
{
    const std::string text = detail::guidText(clsid);
    return text.substr(1, 36) + std::string(detail::kSuffix);
}

} // namespace com::registry
