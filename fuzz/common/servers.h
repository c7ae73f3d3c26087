// SPDX-License-Identifier: MIT
// The servers of the build tree, registered into a private registry for one fuzzing process.
//
//     static fuzz::Servers servers;            // in LLVMFuzzerInitialize
//     servers.start({"faultkit", "zelvane"});
//     ...
//     fuzz::check(servers.unused("zelvane"), "objects left alive");
//
// start() makes a temporary registry directory, points COM_REGISTRY_PATH at it, enters an
// apartment and registers each named server of ZELVANE_FUZZ_SERVER_DIR with its own
// DllRegisterServer. The directory is removed at exit.
#pragma once

#include "fuzzinput.h"
#include "tempdir.h"

#include <com/api.h>

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

namespace fuzz {

class Servers
{
public:
    void start(const std::vector<std::string>& names)
    {
        const std::string directory = makeTempDirectory("servers");
        setenv("COM_REGISTRY_PATH", directory.c_str(), 1);
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
            fail("CoInitializeEx failed");

        for (const std::string& name : names) {
            const std::string path = std::string(ZELVANE_FUZZ_SERVER_DIR) + "/lib" + name + ".so";
            // Kept loaded for the whole run: the counters of DllCanUnloadNow stay readable.
            void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                std::fprintf(stderr, "fuzz: %s\n", dlerror());
                fail("cannot load a server");
            }
            auto reg = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, "DllRegisterServer"));
            auto canUnload =
                reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
            if (!reg || !canUnload || FAILED(reg()))
                fail("cannot register a server");
            m_canUnload[name] = canUnload;
        }
    }

    // Whether the server has no live objects (and no locks and no pin).
    bool unused(const std::string& name) const
    {
        const auto it = m_canUnload.find(name);
        return it != m_canUnload.end() && it->second() == S_OK;
    }

private:
    std::map<std::string, PFN_DllCanUnloadNow> m_canUnload;
};

} // namespace fuzz
