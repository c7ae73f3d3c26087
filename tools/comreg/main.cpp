// SPDX-License-Identifier: MIT
// comreg: the registrar. Loads each server library and calls its DllRegisterServer or
// DllUnregisterServer, or lists the registry.
#include <com/com.h>
#include <com/librarytrust.h>
#include <com/registry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: comreg [--registry DIR] register LIBRARY...\n"
    "       comreg [--registry DIR] unregister LIBRARY...\n"
    "       comreg [--registry DIR] list\n"
    "Registers COM servers in, or removes them from, the registry directory: DIR, else\n"
    "COM_REGISTRY_PATH, else ~/.local/share/zelvaneui/registry. Libraries that are no COM\n"
    "servers are skipped. list shows the registered classes of every directory searched, and\n"
    "the entries that are ignored and why. The exit status is 0 on success, 1 when a library\n"
    "cannot be loaded or its registration fails, 2 for a wrong command line.\n";

// Returns the status for a wrong command line, so that callers can write "return usage()".
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

std::string hex(HRESULT hr)
{
    char buffer[16];
    // The cast prints a negative HRESULT as its bit pattern: E_FAIL gives "0x80004005", ten
    // characters that fit the buffer with their terminator.
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(hr));
    return buffer;
}

// The description of a failure: the error info the server left, else the standard text.
std::string failure(HRESULT hr)
{
    com::Ptr<IErrorInfo> info;
    com::Bstr text;
    // GetErrorInfo() returns S_FALSE, a success code, when there is no error object, hence the
    // comparison with S_OK. The call also takes the object off the thread, so a second call for
    // the same failure would find none.
    if (GetErrorInfo(0, info.put()) == S_OK && info &&
        SUCCEEDED(info->GetDescription(text.put())) && !text.empty())
        return text.utf8() + " (" + hex(hr) + ")";
    return com::utf16ToUtf8(com::describe(hr)) + " (" + hex(hr) + ")";
}

// Loads a library by path; a bare file name means the file in the current directory, not a
// search of the library path.
void* load(const std::string& library, std::string* error, bool* refused)
{
    std::string path = library.find('/') == std::string::npos ? "./" + library : library;
    if (path.front() != '/') {
        char* cwd = getcwd(nullptr, 0);
        if (cwd) {
            path = std::string(cwd) + "/" + path;
            std::free(cwd);
        }
    }
    // The same rule as the runtime's: no library that others could have written is run.
    std::string refusal;
    const std::optional<std::string> trusted = com::trustedLibraryPath(path, &refusal);
    if (!trusted) {
        *error = refusal;
        *refused = errno != ENOENT && errno != ENOTDIR;
        return nullptr;
    }
    // Nor one that would bring another version of the runtime into this process.
    if (auto other = com::otherRuntimeLinked(*trusted)) {
        *error = *other;
        *refused = true;
        return nullptr;
    }
    dlerror();
    void* handle = dlopen(trusted->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        *error = why ? why : "cannot load it";
    }
    return handle;
}

int runEntryPoint(const std::vector<std::string>& libraries, bool registering)
{
    const char* symbol = registering ? "DllRegisterServer" : "DllUnregisterServer";
    const std::string directory = com::registry::writeDirectory();
    int failures = 0;
    for (const std::string& library : libraries) {
        std::string error;
        bool refused = false;
        void* handle = load(library, &error, &refused);
        if (!handle) {
            std::fprintf(stderr, "comreg: %s %s: %s\n",
                         refused ? "refusing to load" : "cannot load", library.c_str(),
                         error.c_str());
            ++failures;
            continue;
        }
        auto entry = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, symbol));
        if (!entry) {
            // Servers share their folder with plain libraries (the help library), and callers
            // pass the whole folder: skipping one is no failure.
            std::fprintf(stderr, "comreg: skipping %s: it is not a COM server (no %s)\n",
                         library.c_str(), symbol);
            continue;
        }
        SetErrorInfo(0, nullptr);
        const HRESULT hr = entry();
        if (FAILED(hr)) {
            std::fprintf(stderr, "comreg: %s of %s failed: %s\n", symbol, library.c_str(),
                         failure(hr).c_str());
            ++failures;
            continue;
        }
        std::printf("%s %s %s %s\n", registering ? "registered" : "unregistered", library.c_str(),
                    registering ? "in" : "from", directory.c_str());
        // The library stays loaded: a server may have started something it cannot stop.
    }
    return failures ? 1 : 0;
}

// Works in two passes: the first reads every folder to find the widest ProgID and the number of
// classes, the second prints. The column width has to be known before the first row is written.
int list()
{
    struct Folder
    {
        std::string directory;
        com::registry::Listing listing;
        bool exists;
    };
    std::vector<Folder> folders;
    // Starts at 1 to leave room for the "-" that stands for an empty ProgID.
    std::size_t progIdWidth = 1;
    std::size_t classes = 0;
    for (const std::string& directory : com::registry::searchPath()) {
        struct stat st
        {
        };
        // The folder's existence is recorded only for the closing message, which tells a missing
        // folder from an empty one.
        Folder f{directory, com::registry::list(directory),
                 ::stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)};
        for (const com::registry::Entry& e : f.listing.entries)
            progIdWidth = std::max(progIdWidth, e.progId.size());
        classes += f.listing.entries.size();
        folders.push_back(std::move(f));
    }
    for (const Folder& f : folders) {
        if (f.listing.entries.empty() && f.listing.ignored.empty())
            continue;
        std::printf("%s:\n", f.directory.c_str());
        for (const com::registry::Entry& e : f.listing.entries) {
            // A GUID in text form has 38 characters: 32 hex digits, 4 hyphens and 2 braces. With
            // the terminator it needs 39 of the buffer's 40. All of them are ASCII, so narrowing
            // each one loses nothing.
            std::string clsid(38, ' ');
            OLECHAR buffer[40];
            StringFromGUID2(e.clsid, buffer, 40);
            for (int i = 0; i < 38; ++i)
                clsid[static_cast<std::size_t>(i)] = static_cast<char>(buffer[i]);
            // The widest ProgID sets the column, so that the libraries line up.
            std::printf("  %s  %-*s  %s  (%s", clsid.c_str(), static_cast<int>(progIdWidth),
                        e.progId.empty() ? "-" : e.progId.c_str(), e.library.c_str(),
                        e.threadingModel.c_str());
            // GUID_NULL stands for a class without a type library.
            if (e.typeLib != GUID_NULL)
                std::printf(", type library %u.%u", e.typeLibMajor, e.typeLibMinor);
            std::printf(")\n");
        }
        // Ignored entries go to stderr, so stdout can be piped on without them.
        for (const com::registry::Problem& p : f.listing.ignored)
            std::fprintf(stderr, "comreg: ignoring %s: %s\n", p.file.c_str(), p.reason.c_str());
    }
    // Counts classes, not entries that were ignored, so a folder with nothing but bad files still
    // leads here. An empty registry is no error: the status stays 0.
    if (classes == 0) {
        std::printf("No classes are registered. Folders searched, in order:\n");
        for (const Folder& f : folders)
            std::printf("  %s%s\n", f.directory.c_str(),
                        !f.exists                   ? "  (no such folder)"
                        : f.listing.ignored.empty() ? "  (no entries)"
                                                    : "  (only entries that are ignored)");
        std::printf("Register servers with: comreg [--registry DIR] register LIBRARY...\n");
    }
    return 0;
}

// Parses the whole command line before it runs a command, so options may stand before or after the
// command and its libraries. For "register a.so --registry /tmp/r", args ends up as "register" and
// "a.so", and the directory is already set when the command starts. If --registry is given twice,
// the last one wins.
int run(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--registry" || a.rfind("--registry=", 0) == 0) {
            std::string dir;
            if (a == "--registry") {
                // Takes the next argument as the directory whatever it looks like, even if it
                // starts with a hyphen.
                if (++i >= argc) {
                    std::fputs("comreg: --registry needs a directory\n", stderr);
                    return usage();
                }
                dir = argv[i];
            } else {
                // "--registry=reg" yields "reg"; "--registry=" yields an empty string, which is
                // refused below.
                dir = a.substr(std::strlen("--registry="));
            }
            if (dir.empty()) {
                std::fputs("comreg: --registry needs a directory\n", stderr);
                return usage();
            }
            // Relative directories are taken from the current one; the runtime needs absolute ones.
            if (dir.front() != '/') {
                // With a null buffer getcwd() allocates the result, which must go back through
                // free(). In /home/me, "reg" becomes "/home/me/reg".
                char* cwd = getcwd(nullptr, 0);
                if (cwd) {
                    dir = std::string(cwd) + "/" + dir;
                    std::free(cwd);
                }
            }
            // Replaces an inherited value. It has to happen before the commands below ask
            // com::registry for its directories.
            setenv("COM_REGISTRY_PATH", dir.c_str(), 1);
            continue;
        }
        // A lone "-" is not taken for an option and goes on as an ordinary argument.
        if (a.size() > 1 && a.front() == '-') {
            std::fprintf(stderr, "comreg: unknown option %s\n", a.c_str());
            return usage();
        }
        args.push_back(a);
    }
    if (args.empty())
        return usage();
    const std::string command = args.front();
    const std::vector<std::string> libraries(args.begin() + 1, args.end());
    if (command == "register" || command == "unregister") {
        if (libraries.empty()) {
            std::fprintf(stderr, "comreg: %s needs at least one library\n", command.c_str());
            return usage();
        }
        // Checked before a library is loaded, so no server's code runs without a directory to
        // write to. The command line itself was well formed, hence status 1 and not 2.
        if (com::registry::writeDirectory().empty()) {
            std::fputs("comreg: no registry directory: use --registry DIR or set "
                       "COM_REGISTRY_PATH\n",
                       stderr);
            return 1;
        }
        return runEntryPoint(libraries, command == "register");
    }
    if (command == "list") {
        if (!libraries.empty())
            return usage();
        return list();
    }
    std::fprintf(stderr, "comreg: unknown command %s\n", command.c_str());
    return usage();
}

} // namespace

int main(int argc, char** argv)
{
    // No exception may end the registrar unexplained, out of memory included.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "comreg: %s\n", e.what());
    } catch (...) {
        std::fputs("comreg: an unexpected failure\n", stderr);
    }
    // Reached only after an exception; it gives the same status as a failed registration.
    return 1;
}
