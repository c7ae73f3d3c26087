// SPDX-License-Identifier: MIT
// Libraries others could have written, or linked against another version of the runtime, are
// never loaded: the rules themselves, the runtime creating a class whose entry names such a
// library, and comreg registering one.
#include "testserver/counter.h"

#include <com/librarytrust.h>
#include <com/registry.h>
#include <testsupport/tempregistry.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::TempRegistry;

const std::string kServer = COMTEST_SERVER_PATH;
// The runtime's SONAME, and one of another version of the same length.
const std::string kRuntime = COMTEST_RUNTIME_SONAME;
const std::string kOtherRuntime = [] {
    std::string other = kRuntime;
    other.back() = other.back() == '0' ? '9' : static_cast<char>(other.back() - 1);
    return other;
}();
// "Another user": as root a real one; otherwise the check is asked for a user we are not.
constexpr uid_t kNobody = 65534;

bool isLoaded(const std::string& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    dlclose(h);
    return true;
}

std::string errorDescription()
{
    com::Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK)
        return {};
    com::Bstr d;
    info->GetDescription(d.put());
    return d.utf8();
}

// A private folder under /tmp (sticky, root's) for the libraries of one test.
class LibraryTrustTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelvane-trust-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_base = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    // A folder below the base with `mode`, and a copy of the test server in it with `fileMode`.
    std::string copyOfServer(const std::string& folder, mode_t folderMode, mode_t fileMode)
    {
        const std::string dir = m_base + "/" + folder;
        fs::create_directories(dir);
        const std::string path = dir + "/libcounter.so";
        fs::copy_file(kServer, path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(chmod(path.c_str(), fileMode), 0);
        EXPECT_EQ(chmod(dir.c_str(), folderMode), 0);
        return path;
    }

    // A copy of the test server in a safe folder, linked against another version of the
    // runtime, as a server built against an older release is: its DT_NEEDED string rewritten.
    std::string serverLinkingOtherRuntime()
    {
        std::ifstream in(kServer, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::size_t replaced = 0;
        for (std::size_t at = bytes.find(kRuntime + '\0'); at != std::string::npos;
             at = bytes.find(kRuntime + '\0', at + 1), ++replaced)
            bytes.replace(at, kRuntime.size(), kOtherRuntime);
        EXPECT_GT(replaced, 0u) << kServer << " names no " << kRuntime;
        const std::string dir = m_base + "/old";
        fs::create_directories(dir);
        const std::string path = dir + "/libcounter13.so";
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(chmod(path.c_str(), 0644), 0);
        EXPECT_EQ(chmod(dir.c_str(), 0755), 0);
        return path;
    }

    // Makes the registry's entry of the counter class name `library`.
    static void nameCounterLibrary(const TempRegistry& registry, const std::string& library)
    {
        const std::string entry =
            registry.path() + "/" + com::registry::entryFileName(CLSID_Counter);
        std::ofstream(entry) << "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\n"
                                "progid=ComTest.Counter\nlibrary="
                             << library << "\nthreading=Apartment\n";
        chmod(entry.c_str(), 0644);
    }

    static std::string resolved(const std::string& path)
    {
        char buffer[PATH_MAX];
        return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
    }

    std::string m_base;
};

TEST_F(LibraryTrustTest, OnlyLibrariesNoOneElseCouldHaveWrittenPass)
{
    const std::string good = copyOfServer("good", 0755, 0644);
    const std::string openFolder = copyOfServer("open", 0777, 0644);
    const std::string openFile = copyOfServer("writable", 0755, 0666);
    const std::string groupFile = copyOfServer("group", 0755, 0664);
    const std::string sticky = copyOfServer("sticky", 01777, 0644);
    const std::string linkToGood = m_base + "/good/link.so";
    fs::create_symlink(good, linkToGood);
    // A link in a safe folder to a library in an unsafe one: the target's folders count.
    const std::string linkToOpen = m_base + "/good/open.so";
    fs::create_symlink(openFolder, linkToOpen);

    struct Case
    {
        const char* name;
        std::string path;
        std::string expected; // the path to load, or empty
        std::string reason;   // part of the reason when refused
    };
    const Case cases[] = {
        {"own file in own folders", good, resolved(good), {}},
        {"symbolic link to it", linkToGood, resolved(good), {}},
        {"own file in a sticky folder writable by all", sticky, resolved(sticky), {}},
        {"folder writable by all",
         openFolder,
         {},
         "the folder " + resolved(m_base + "/open") +
             " can be written by others than its owner (mode 0777)"},
        {"library writable by all",
         openFile,
         {},
         "the file " + resolved(openFile) + " can be written by others than its owner (mode 0666)"},
        {"library writable by its group", groupFile, {}, "(mode 0664)"},
        {"link to a library in a folder writable by all", linkToOpen, {}, "(mode 0777)"},
        {"relative path", "good/libcounter.so", {}, "not absolute"},
        {"path with ..", m_base + "/good/../good/libcounter.so", {}, "\"..\""},
        {"path with a NUL", good + std::string(1, '\0') + ".so", {}, "NUL"},
        {"missing file", m_base + "/good/none.so", {}, "No such file or directory"},
        {"a folder", m_base + "/good", {}, "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason = "stale";
        const auto path = com::trustedLibraryPath(c.path, &reason);
        EXPECT_EQ(path.value_or(std::string()), c.expected);
        if (c.expected.empty())
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        else
            EXPECT_TRUE(reason.empty()) << reason;
    }
}

TEST_F(LibraryTrustTest, OnlyLibrariesLinkedAgainstAnotherRuntimeVersionAreNamed)
{
    const std::string good = copyOfServer("good", 0755, 0644);
    const std::string old = serverLinkingOtherRuntime();
    Dl_info libc{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&::getpid), &libc));
    const std::string text = m_base + "/good/text.so";
    std::ofstream(text) << "not a library\n";
    // The first bytes of the server only: its headers point past the end of the file.
    const std::string truncated = m_base + "/good/truncated.so";
    {
        std::ifstream in(kServer, std::ios::binary);
        std::string head(256, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(truncated, std::ios::binary) << head;
    }
    // Opening it for reading would wait for a writer.
    const std::string fifo = m_base + "/good/fifo.so";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    struct Case
    {
        const char* name;
        std::string path;
        bool refused;
    };
    const Case cases[] = {
        {"linked against this runtime", good, false},
        {"linked against another version", old, true},
        {"linked against no runtime", libc.dli_fname, false},
        {"no ELF file", text, false},
        {"a truncated ELF file", truncated, false},
        {"missing", m_base + "/good/none.so", false},
        {"a FIFO", fifo, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto why = com::otherRuntimeLinked(c.path);
        EXPECT_EQ(why.has_value(), c.refused) << why.value_or("");
        if (c.refused) {
            EXPECT_EQ(*why, "it is linked against " + kOtherRuntime +
                                ", another version of the runtime than this process's " + kRuntime +
                                "; rebuild it against the headers of this version");
        }
    }
}

TEST_F(LibraryTrustTest, RuntimeRefusesAServerLinkedAgainstAnotherRuntimeVersion)
{
    TempRegistry registry;
    const std::string old = serverLinkingOtherRuntime();
    nameCounterLibrary(registry, old);
    testing::internal::CaptureStderr();
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), CO_E_ERRORINDLL);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string description = errorDescription();
    EXPECT_FALSE(counter);
    EXPECT_FALSE(isLoaded(old));
    const std::string reason = "it is linked against " + kOtherRuntime;
    EXPECT_NE(err.find("refusing to load " + old + ": " + reason), std::string::npos) << err;
    EXPECT_EQ(description.find("The library " + old + " of the class "), 0u) << description;
    EXPECT_NE(description.find(" was not loaded: " + reason), std::string::npos) << description;
    EXPECT_NE(description.find("rebuild it against the headers of this version."),
              std::string::npos)
        << description;

    // comreg, which would run its DllRegisterServer in a process of this runtime, refuses it too.
    TempRegistry other;
    std::string output;
    EXPECT_EQ(TempRegistry::runComreg({"--registry", other.path(), "register", old}, &output), 1);
    EXPECT_NE(output.find("refusing to load " + old + ": " + reason), std::string::npos) << output;
    EXPECT_TRUE(com::registry::list(other.path()).entries.empty());
}

TEST_F(LibraryTrustTest, AnotherUsersLibraryInAStickyFolderIsRefused)
{
    // Others cannot replace a file in a sticky folder, but the file may be theirs from the start.
    // It lies in /tmp itself, root's and sticky, so that only the file is another user's.
    char pattern[] = "/tmp/zelvane-theirs-XXXXXX.so";
    const int fd = mkstemps(pattern, 3);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string theirs = pattern;
    struct Remove
    {
        std::string path;
        ~Remove() { unlink(path.c_str()); }
    } remove{theirs};
    ASSERT_EQ(chmod(theirs.c_str(), 0644), 0);
    uid_t user = geteuid();
    if (geteuid() == 0)
        ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
    else
        user = geteuid() + 1; // the file is then another user's
    std::string reason;
    EXPECT_FALSE(com::trustedLibraryPath(theirs, &reason, user));
    EXPECT_EQ(reason, "the file " + resolved(theirs) + " belongs to another user (uid " +
                          std::to_string(geteuid() == 0 ? kNobody : geteuid()) + ")");
    // Root's libraries pass for every user.
    Dl_info libc{};
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&::getpid), &libc));
    EXPECT_TRUE(com::trustedLibraryPath(libc.dli_fname, &reason, user)) << reason;
}

TEST_F(LibraryTrustTest, RuntimeRefusesToCreateAClassFromALibraryOthersCouldHaveWritten)
{
    TempRegistry registry;
    auto name = [&](const std::string& library) { nameCounterLibrary(registry, library); };
    struct Case
    {
        const char* name;
        std::string library;
        std::string reason;
    };
    std::vector<Case> cases = {
        {"swapped in a folder writable by all", copyOfServer("open", 0777, 0644),
         "can be written by others than its owner (mode 0777)"},
        {"overwritten in place", copyOfServer("writable", 0755, 0666),
         "can be written by others than its owner (mode 0666)"},
    };
    if (geteuid() == 0) {
        const std::string theirs = copyOfServer("tmp", 01777, 0644);
        ASSERT_EQ(chown(theirs.c_str(), kNobody, kNobody), 0);
        cases.push_back({"written by another user in a sticky folder", theirs,
                         "belongs to another user (uid 65534)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        name(c.library);
        testing::internal::CaptureStderr();
        com::Ptr<ICounter> counter;
        EXPECT_EQ(com::createInstance(CLSID_Counter, counter), E_ACCESSDENIED);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string description = errorDescription();
        EXPECT_FALSE(counter);
        EXPECT_FALSE(isLoaded(c.library));
        EXPECT_NE(err.find("refusing to load " + c.library + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(description.find(c.library), std::string::npos) << description;
        EXPECT_NE(description.find(c.reason), std::string::npos) << description;
    }

    // The same copy in a safe folder is created: what was refused was the place, not the code.
    const std::string safe = copyOfServer("good", 0755, 0644);
    name(safe);
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), S_OK) << errorDescription();
    EXPECT_TRUE(isLoaded(safe));
    counter = nullptr;
    CoFreeUnusedLibraries();
}

TEST_F(LibraryTrustTest, ComregRefusesToRegisterALibraryOthersCouldHaveWritten)
{
    TempRegistry registry;
    const std::string open = copyOfServer("open", 0777, 0644);
    std::string output;
    EXPECT_EQ(TempRegistry::runComreg({"--registry", registry.path(), "register", open}, &output),
              1);
    EXPECT_NE(output.find("refusing to load " + open + ": the folder "), std::string::npos)
        << output;
    EXPECT_NE(output.find("can be written by others than its owner (mode 0777)"), std::string::npos)
        << output;
    EXPECT_TRUE(com::registry::list(registry.path()).entries.empty());

    EXPECT_EQ(TempRegistry::runComreg({"--registry", registry.path(), "register",
                                       m_base + "/open/../open/libcounter.so"},
                                      &output),
              1);
    EXPECT_NE(output.find("\"..\""), std::string::npos) << output;
}

} // namespace
