// SPDX-License-Identifier: MIT
// The registry's entry files: the parser and the checks on who may change an entry.
//
// Input: one byte of setup (bits 0-1 the file's mode: 0600, 0644, 0620, 0602; bit 2 the entry is
// a symbolic link to the file; bit 3 the directory is writable by its group; bit 4 the file
// belongs to another user, when this process may give it away), then the text of
// the entry, written as the entry file of one fixed class in a private registry directory.
// An entry anyone but its owner may change must be ignored; an entry that is taken must be for
// that class, name an absolute library, and be what the class lookups of the runtime find.
#include "fuzzinput.h"
#include "tempdir.h"

#include <com/api.h>
#include <com/bstr.h>
#include <com/registry.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// {5A1F0C3E-7B2D-4E69-A8C4-3D2E1F0A9B87}
constexpr CLSID kClass{
    0x5A1F0C3E, 0x7B2D, 0x4E69, {0xA8, 0xC4, 0x3D, 0x2E, 0x1F, 0x0A, 0x9B, 0x87}};

std::string g_directory;

void clearDirectory()
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(g_directory, ec))
        std::filesystem::remove(entry.path(), ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_directory = fuzz::makeTempDirectory("registry");
    setenv("COM_REGISTRY_PATH", g_directory.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t setup = in.byte();
    const std::string_view text = in.rest();

    static constexpr mode_t kModes[] = {0600, 0644, 0620, 0602};
    const mode_t mode = kModes[setup & 3];
    const bool viaLink = setup & 4;
    const bool openDirectory = setup & 8;
    const bool foreign = (setup & 16) && geteuid() == 0;

    clearDirectory();
    chmod(g_directory.c_str(), openDirectory ? 0770 : 0700);
    const std::string entryPath = g_directory + "/" + com::registry::entryFileName(kClass);
    const std::string filePath = viaLink ? g_directory + "/target" : entryPath;
    {
        std::ofstream out(filePath, std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
    }
    chmod(filePath.c_str(), mode);
    if (foreign && chown(filePath.c_str(), 65534, 65534) != 0)
        fuzz::fail("cannot give the file away");
    if (viaLink && symlink(filePath.c_str(), entryPath.c_str()) != 0)
        fuzz::fail("cannot make the link");

    const com::registry::Listing listing = com::registry::list(g_directory);
    const bool mayBeChangedByOthers = (mode & 022) || openDirectory || viaLink || foreign;
    if (mayBeChangedByOthers)
        fuzz::check(listing.entries.empty(), "an entry others may change is taken");
    if (!listing.entries.empty()) {
        fuzz::check(listing.entries.size() == 1, "one file gives several entries");
        const com::registry::Entry& e = listing.entries.front();
        fuzz::check(e.clsid == kClass, "an entry taken for another class than its file's");
        fuzz::check(!e.library.empty() && e.library.front() == '/',
                    "an entry taken with a relative library");

        const bool plainName = com::utf16ToUtf8(com::utf8ToUtf16(e.progId)) == e.progId &&
                               e.progId.find('\0') == std::string::npos;
        if (!e.progId.empty() && plainName) {
            // The lookups of the runtime must find the same entry.
            const com::Bstr progId = com::Bstr::fromUtf8(e.progId);
            CLSID found{};
            if (CLSIDFromProgID(progId.get(), &found) == S_OK)
                fuzz::check(found == kClass, "CLSIDFromProgID finds another class");
            LPOLESTR name = nullptr;
            if (ProgIDFromCLSID(kClass, &name) == S_OK) {
                fuzz::check(name && com::utf16ToUtf8(name) == e.progId,
                            "ProgIDFromCLSID gives another name than the entry's");
                CoTaskMemFree(name);
            }
        }
    }
    return 0;
}
