// SPDX-License-Identifier: MIT
// Linked statically into each caller, so that "beside the caller" means beside the binary
// that holds this code.
#include <htmlhelp/htmlhelp.h>

#include <stdexcept>

#include <com/librarytrust.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace htmlhelp {

namespace {

std::mutex& pathMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& configuredPath()
{
    static std::string path;
    return path;
}

std::string folderOfThisBinary()
{
    std::string binary;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderOfThisBinary), &info) && info.dli_fname &&
        info.dli_fname[0] == '/') {
        binary = info.dli_fname;
    } else {
        // The main program is reported by the name it was started with, which may be
        // relative to a folder we have since left.
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length > 0)
            binary.assign(buffer, std::size_t(length));
    }
    const auto slash = binary.rfind('/');
    return slash == std::string::npos ? std::string(".") : binary.substr(0, slash);
}

} // namespace

std::string libraryPath()
{
    {
        std::lock_guard lock(pathMutex());
        if (!configuredPath().empty())
            return configuredPath();
    }
    if (const char* fromEnvironment = std::getenv(libraryPathVariable);
        fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return folderOfThisBinary() + '/' + libraryFileName;
}

void setLibraryPath(std::string path)
{
    std::lock_guard lock(pathMutex());
    configuredPath() = std::move(path);
}

LoadResult load()
{
    const std::string path = libraryPath();
    // Help runs in the host's process: a library that others could have written is refused.
    std::string refusal;
    const std::optional<std::string> trusted = com::checkLibraryBeforeLoading(path, &refusal);
    if (!trusted)
        return {nullptr, path + ": not loaded: " + refusal};
    dlerror();
    void* handle = dlopen(trusted->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* message = dlerror();
        return {nullptr, message ? message : path + ": cannot be loaded"};
    }
    void* symbol = dlsym(handle, "HtmlHelpA");
    if (!symbol) {
        const char* message = dlerror();
        LoadResult result{nullptr, message ? message : path + ": HtmlHelpA not found"};
        dlclose(handle);
        return result;
    }
    return {reinterpret_cast<HtmlHelpFunction>(symbol), {}};
}

std::uintptr_t showHelp(void* owner, const char* file, unsigned command, std::uintptr_t data)
{
    const LoadResult help = load();
    if (!help)
        throw std::runtime_error("The help library could not be loaded: " + help.error);
    return help.function(owner, file, command, data);
}

} // namespace htmlhelp
