#include "testsupport/tempregistry.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace testsupport {

namespace {

std::string buildDir()
{
    // CTest names the build tree; a program started by hand uses the one it was built in.
    if (const char* dir = std::getenv("ZELVANE_BUILD_DIR"); dir && *dir)
        return dir;
    return ZELVANE_TEST_BUILD_DIR;
}

std::string makeTempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvane-registry-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

TempRegistry::TempRegistry(std::initializer_list<std::string> servers)
{
    if (const char* previous = std::getenv("COM_REGISTRY_PATH")) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    m_path = makeTempDir();
    if (m_path.empty()) {
        ADD_FAILURE() << "cannot create a temporary registry directory";
        return;
    }
    setenv("COM_REGISTRY_PATH", m_path.c_str(), 1);
    for (const std::string& s : servers)
        add(s);
}

TempRegistry::~TempRegistry()
{
    if (m_hadPrevious)
        setenv("COM_REGISTRY_PATH", m_previous.c_str(), 1);
    else
        unsetenv("COM_REGISTRY_PATH");
    if (!m_path.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

bool TempRegistry::add(const std::string& server)
{
    std::string output;
    const int status = runComreg({"--registry", m_path, "register", serverPath(server)}, &output);
    if (status != 0) {
        ADD_FAILURE() << "registering " << server << " failed (" << status << "): " << output;
        return false;
    }
    return true;
}

bool TempRegistry::remove(const std::string& server)
{
    std::string output;
    const int status = runComreg({"--registry", m_path, "unregister", serverPath(server)}, &output);
    if (status != 0) {
        ADD_FAILURE() << "unregistering " << server << " failed (" << status << "): " << output;
        return false;
    }
    return true;
}

std::string TempRegistry::serverPath(const std::string& server)
{
    if (!server.empty() && server.front() == '/')
        return server;
    std::string name = server;
    if (name.rfind("lib", 0) != 0)
        name = "lib" + name;
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".so") != 0)
        name += ".so";
    return buildDir() + "/lib/zelvaneui/" + name;
}

std::string TempRegistry::comregPath()
{
    return buildDir() + "/bin/comreg";
}

int TempRegistry::runComreg(const std::vector<std::string>& arguments, std::string* output)
{
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromStdString(comregPath()), args);
    if (!process.waitForStarted(10000)) {
        if (output)
            *output = "cannot start " + comregPath() + ": " + process.errorString().toStdString();
        return -1;
    }
    process.waitForFinished(60000);
    if (output)
        *output = process.readAll().toStdString();
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace testsupport
