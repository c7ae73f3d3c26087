// A fresh registry for one test: a temporary directory that COM_REGISTRY_PATH names while the
// object lives, with servers of the build tree registered into it by the build's `comreg`.
//
//     testsupport::TempRegistry registry{"faultkit", "faultlens"};
//     com::Ptr<_Viewer> viewer;
//     ASSERT_HRESULT_SUCCEEDED(com::createInstance(CLSID_Viewer, viewer));
//
// A server is named by its library's base name ("faultlens" or "libfaultlens.so", looked up in
// lib/zelvaneui/ of the build tree) or by an absolute path. A registration that fails fails the
// running test with comreg's message.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

class TempRegistry
{
public:
    explicit TempRegistry(std::initializer_list<std::string> servers = {});
    ~TempRegistry();
    TempRegistry(const TempRegistry&) = delete;
    TempRegistry& operator=(const TempRegistry&) = delete;

    const std::string& path() const { return m_path; }

    // Registers (or unregisters) one more server; false, with a test failure, when comreg fails.
    bool add(const std::string& server);
    bool remove(const std::string& server);

    // The library path of a server of the build tree (see above).
    static std::string serverPath(const std::string& server);
    // Path of the build's comreg.
    static std::string comregPath();
    // Runs comreg with arguments; its exit status (-1 when it could not run), with its standard
    // output and error in `output`.
    static int runComreg(const std::vector<std::string>& arguments, std::string* output = nullptr);

private:
    std::string m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

} // namespace testsupport
