// SPDX-License-Identifier: MIT
// A registry of one program's own: a temporary directory that COM_REGISTRY_PATH names while the
// object lives, with servers registered into it by the build's `comreg`, the way an installation
// registers them. Benchmarks use it directly; tests use TempRegistry, which turns what goes
// wrong into test failures.
//
//     testsupport::ScratchRegistry registry;
//     std::string error;
//     if (!registry.addAll({"faultkit", "faultlens"}, &error)) { ... }
//
// A server is named by its library's base name ("faultlens" or "libfaultlens.so", looked up in
// lib/zelvaneui/ of the build tree) or by an absolute path. The build tree is the one the program
// was built in, unless ZELVANE_BUILD_DIR names another.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class ScratchRegistry
{
public:
    ScratchRegistry();
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    // False when the directory could not be made; COM_REGISTRY_PATH is then left as it was.
    bool ok() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

    // Registers (or unregisters) one server; false, with comreg's message in `error`, when
    // comreg fails.
    bool add(const std::string& server, std::string* error = nullptr);
    bool remove(const std::string& server, std::string* error = nullptr);
    // Registers each in turn; stops at the first that fails.
    bool addAll(const std::vector<std::string>& servers, std::string* error = nullptr);

    // The servers the build tree holds in lib/zelvaneui/, as absolute paths, sorted.
    static std::vector<std::string> builtServers();
    // The library path of a server of the build tree (see above).
    static std::string serverPath(const std::string& server);
    // The build tree's lib/zelvaneui/ and bin/comreg.
    static std::string serverDir();
    static std::string comregPath();
    // Runs comreg with arguments; its exit status (-1 when it could not run), with its standard
    // output and error in `output`.
    static int runComreg(const std::vector<std::string>& arguments, std::string* output = nullptr);

private:
    bool run(const char* verb, const std::string& server, std::string* error);

    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace testsupport
