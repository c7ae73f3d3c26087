// SPDX-License-Identifier: MIT
// DllRegisterServer and DllUnregisterServer of the servers.
#include "classobjects_p.h"
#include "registry_p.h"

#include <com/server.h>

#include <filesystem>

#include <dlfcn.h>

namespace com::server {

namespace {

// The absolute path of the library holding `address`, without resolving links: the entry names
// the file as the registrar was given it.
std::string libraryOf(const void* address)
{
    Dl_info info{};
    // dladdr() returns 0 when the address belongs to no loaded object. The empty result makes
    // registerServer() fail before it writes anything.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
    if (ec)
        return {};
    // Tidies the text of the path alone: /a/./b/../c.so becomes /a/c.so.
    return path.lexically_normal().string();
}

} // namespace

HRESULT registerServer(std::span<const ClassEntry> classes, const void* inModule) noexcept
{
    return guard([&]() -> HRESULT {
        // Without an address from the caller, the table of classes itself serves to find the
        // library, so it has to lie in the server's own image. Memory from the heap would not lead
        // to a library.
        const std::string library = libraryOf(inModule ? inModule : classes.data());
        if (library.empty())
            return setError(E_UNEXPECTED, u"The library of the server cannot be found.");
        const std::string directory = registry::writeDirectory();
        if (directory.empty())
            return setError(REGDB_E_WRITEREGDB,
                            u"There is no registry directory: set COM_REGISTRY_PATH or HOME.");
        for (const ClassEntry& c : classes) {
            if (c.clsid == GUID_NULL || !c.create)
                return setError(E_INVALIDARG, u"The server's table of classes is damaged.");
            registry::Entry e;
            e.clsid = c.clsid;
            e.progId = c.progId ? utf16ToUtf8(c.progId) : std::string();
            e.library = library;
            // A null and an empty threading model both become "Apartment".
            e.threadingModel =
                c.threadingModel && *c.threadingModel ? c.threadingModel : "Apartment";
            e.typeLib = c.typeLib;
            e.typeLibMajor = c.typeLibMajor;
            e.typeLibMinor = c.typeLibMinor;
            std::string reason;
            if (!detail::writeEntry(directory, e, &reason)) {
                // Classes earlier in the table may already have been written and stay registered,
                // so what was resolved before is dropped on this path too.
                detail::forgetResolvedClasses();
                return setError(REGDB_E_WRITEREGDB, u"Registering " + utf8ToUtf16(library) +
                                                        u" failed: " + utf8ToUtf16(reason));
            }
        }
        detail::forgetResolvedClasses();
        return S_OK;
    });
}

// Goes on after a failed removal, so that one bad entry does not keep the remaining classes
// registered. The value returned is that of the last failure, or S_OK when there was none.
HRESULT unregisterServer(std::span<const ClassEntry> classes) noexcept
{
    return guard([&]() -> HRESULT {
        const std::string directory = registry::writeDirectory();
        if (directory.empty())
            return setError(REGDB_E_WRITEREGDB,
                            u"There is no registry directory: set COM_REGISTRY_PATH or HOME.");
        HRESULT result = S_OK;
        for (const ClassEntry& c : classes) {
            std::string reason;
            if (!detail::removeEntry(directory, c.clsid, &reason))
                result =
                    setError(REGDB_E_WRITEREGDB, u"Unregistering failed: " + utf8ToUtf16(reason));
        }
        // Runs after failures as well, since some of the entries may be gone.
        detail::forgetResolvedClasses();
        return result;
    });
}

} // namespace com::server
