// SPDX-License-Identifier: MIT
#include "testsupport/scratchregistry.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace testsupport {

namespace {

std::string buildDir()
{
    // The tree the program was built in, unless the environment names another.
    if (const char* dir = std::getenv("ZELVANE_BUILD_DIR"); dir && *dir)
        return dir;
    return ZELVANE_TEST_BUILD_DIR;
}

std::string makeTempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvane-registry-XXXXXX";
    // mkdtemp() overwrites the six X characters in place, so the pattern has to be a writable
    // string and afterwards holds the real path.
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

} // namespace

ScratchRegistry::ScratchRegistry() : m_path(makeTempDir())
{
    // An empty path marks a failed construction: the environment is left alone here and in the
    // destructor, and run() refuses to work.
    if (m_path.empty())
        return;
    if (const char* previous = std::getenv("COM_REGISTRY_PATH")) {
        m_previous = previous;
        // A flag of its own, because a variable that was set to an empty string must be restored
        // as empty, not removed.
        m_hadPrevious = true;
    }
    setenv("COM_REGISTRY_PATH", m_path.c_str(), 1);
}

ScratchRegistry::~ScratchRegistry()
{
    if (m_path.empty())
        return;
    if (m_hadPrevious)
        setenv("COM_REGISTRY_PATH", m_previous.c_str(), 1);
    else
        unsetenv("COM_REGISTRY_PATH");
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

bool ScratchRegistry::add(const std::string& server, std::string* error)
{
    return run("register", server, error);
}

bool ScratchRegistry::addAll(const std::vector<std::string>& servers, std::string* error)
{
    // Stops at the first failure: the servers before it stay registered and those after it are not
    // tried.
    return std::all_of(servers.begin(), servers.end(),
                       [&](const std::string& server) { return add(server, error); });
}

bool ScratchRegistry::remove(const std::string& server, std::string* error)
{
    return run("unregister", server, error);
}

bool ScratchRegistry::run(const char* verb, const std::string& server, std::string* error)
{
    if (m_path.empty()) {
        if (error)
            *error = "there is no registry directory";
        return false;
    }
    std::string output;
    const int status = runComreg({"--registry", m_path, verb, serverPath(server)}, &output);
    if (status == 0)
        return true;
    if (error)
        *error = std::string(verb) + "ing " + server + " failed (" + std::to_string(status) +
                 "): " + output;
    return false;
}

std::vector<std::string> ScratchRegistry::builtServers()
{
    std::vector<std::string> servers;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(serverDir(), ec)) {
        const std::string name = entry.path().filename().string();
        // A length above 6 asks for at least one character between "lib" and ".so": "liba.so" has
        // 7.
        if (entry.is_regular_file() && name.rfind("lib", 0) == 0 && name.size() > 6 &&
            name.compare(name.size() - 3, 3, ".so") == 0)
            servers.push_back(entry.path().string());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(servers.begin(), servers.end());
    return servers;
}

std::string ScratchRegistry::serverPath(const std::string& server)
{
    if (!server.empty() && server.front() == '/')
        return server;
    // "grid" becomes "libgrid.so" in the server folder, while "libgrid.so" gains nothing. An
    // absolute path was returned unchanged above.
    std::string name = server;
    if (name.rfind("lib", 0) != 0)
        name = "lib" + name;
    if (name.size() < 3 || name.compare(name.size() - 3, 3, ".so") != 0)
        name += ".so";
    return serverDir() + "/" + name;
}

std::string ScratchRegistry::serverDir()
{
    return buildDir() + "/lib/zelvaneui";
}

std::string ScratchRegistry::comregPath()
{
    return buildDir() + "/bin/comreg";
}

int ScratchRegistry::runComreg(const std::vector<std::string>& arguments, std::string* output)
{
    const std::string program = comregPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2];
    // With O_CLOEXEC the child keeps just the copies made as its stdout and stderr, so no extra
    // write end outlives them.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (output)
            *output = std::string("cannot make a pipe: ") + std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before the loop, or read() would never see the end of
    // the output.
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting for the child: a child that fills the pipe would otherwise
    // block and never exit.
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    close(pipeFds[0]);
    if (spawned != 0) {
        if (output)
            *output = "cannot start " + program + ": " + std::strerror(spawned);
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (output)
        *output = text;
    // A child ended by a signal has no exit status and gives -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
