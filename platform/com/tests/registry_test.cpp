// SPDX-License-Identifier: MIT
// Servers through the registry: registration with comreg, creation by ProgID, calls from a C
// host, unloading, parallel registration, and the entries that must be ignored.
#include "testserver/counter.h"

#include <com/registry.h>
#include <testsupport/tempregistry.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Fills throwaway registry directories, through comreg or by writing entry files directly, and
// checks how the runtime finds, loads and unloads the test server. TempRegistry points
// COM_REGISTRY_PATH at its directory; class creation and ProgID lookups then read the entries
// there. A server library has to stay loaded while an object, a factory or a lock needs it, and
// goes at a later CoFreeUnusedLibraries. Loaded libraries and environment variables are shared by
// all tests in the process, so tests release their objects and sweep before they end.
extern char** environ;
// chost.c
extern "C" int comtest_run_c_host(const char16_t* progId, char* message, unsigned messageSize);

namespace {

using testsupport::TempRegistry;

// The tests expect this path back unchanged in the library line of an entry.
const std::string kServer = COMTEST_SERVER_PATH;

// RTLD_NOLOAD yields a handle just when the library is already in the process, so asking does not
// load it. Without the dlclose the check itself would keep the library from being unloaded.
bool isLoaded(const std::string& path)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    dlclose(h); // RTLD_NOLOAD still counts a reference
    return true;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file name follows from the class identifier, so a test can find or forge the entry of a
// class without listing the directory.
std::string entryPath(const TempRegistry& r, REFCLSID clsid)
{
    return r.path() + "/" + com::registry::entryFileName(clsid);
}

// The stream is a temporary and closes at the end of its statement, so the text is written before
// the mode changes. chmod sets the exact mode, whereas a mode given at creation would be narrowed
// by the umask.
void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// Fetching the error object also takes it away from the thread, so a second call without a new
// failure returns an empty string. Callers that check the text twice keep a copy.
std::string descriptionOfThreadError()
{
    com::Ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK)
        return {};
    com::Bstr d;
    info->GetDescription(d.put());
    return d.utf8();
}

// The counter of a registry directory's generation file (0 when there is none).
std::uint64_t generation(const std::string& directory)
{
    std::uint64_t value = 0;
    std::ifstream(directory + "/generation", std::ios::binary)
        .read(reinterpret_cast<char*>(&value), sizeof value);
    return value;
}

// Starts comreg as its own process (fork and exec), with extra environment variables.
pid_t spawnComreg(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    std::vector<std::string> all{TempRegistry::comregPath()};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers refer to the strings in the vector above, which must not change until the
    // process has been started.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra variables come first, so a search from the front meets them before an inherited
    // variable of the same name.
    std::vector<std::string> envStrings(env);
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    // Pointers are taken only now that the list is complete; adding more strings could move the
    // earlier ones.
    std::vector<char*> envp;
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Hides the child's standard output, while its error messages still reach the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number directly. A failure becomes the process id -1, which
    // waitFor reports as a failed run.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Returns the exit status, or -1 if the process was not started, could not be waited for or was
// ended by a signal. Comparing with 0 therefore covers all of these.
int waitFor(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RegistryTest, ServerIsCreatedByProgIdCalledFromCAndUnloaded)
{
    // If the library were already present, by linking or left by another test, the unload check at
    // the end would prove nothing.
    ASSERT_FALSE(isLoaded(kServer)) << "the test server must be loaded only through the registry";
    TempRegistry registry{kServer};

    char message[256];
    // The return value counts as success when it is 0; otherwise the host's text in message
    // explains the failure.
    const int failed = comtest_run_c_host(u"ComTest.Counter", message, sizeof message);
    EXPECT_EQ(failed, 0) << message;
    // The C host released its object and called CoFreeUnusedLibraries.
    EXPECT_FALSE(isLoaded(kServer));
}

// Takes away the reasons to stay loaded one after the other: first the object, then the factory,
// then the lock. A sweep after each step shows that the next reason suffices alone.
TEST(RegistryTest, LibraryStaysLoadedWhileItHasObjects)
{
    TempRegistry registry{kServer};
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"ComTest.Counter", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);

    com::Ptr<ICounter> counter;
    ASSERT_EQ(com::createInstance(clsid, counter), S_OK);
    ASSERT_TRUE(isLoaded(kServer));
    LONG total = 0;
    EXPECT_EQ(counter->Add(5, &total), S_OK);
    EXPECT_EQ(total, 5);

    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(kServer)) << "unloaded under a live object";
    com::Ptr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                               factory.putVoid()),
              S_OK);
    // The factory was obtained before the object goes, so there is no moment at which nothing
    // holds the library.
    counter = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(kServer)) << "unloaded under a live class factory";
    // The lock is set before the factory is released, for the same reason.
    ASSERT_EQ(factory->LockServer(1), S_OK);
    factory = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_TRUE(isLoaded(kServer)) << "unloaded although locked";
    // Unlock through a fresh factory, which is gone again before the next sweep.
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                               factory.putVoid()),
              S_OK);
    factory->LockServer(0);
    // A live factory keeps the library, as shown above, so it has to go before the sweep.
    factory = nullptr;
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(kServer));

    // Loaded again on the next use.
    ASSERT_EQ(com::createInstance(clsid, counter), S_OK);
    EXPECT_TRUE(isLoaded(kServer));
    // Leaves the library unloaded for the tests that follow.
    counter = nullptr;
    CoFreeUnusedLibraries();
}

TEST(RegistryTest, EntryNamesTheClassAndTheAbsoluteLibrary)
{
    TempRegistry registry{kServer};
    const std::string path = entryPath(registry, CLSID_Counter);
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    const std::string text = readFile(path);
    // Each line is searched together with its line break, so that a longer value such as
    // "version=1.01" does not pass for "version=1.0".
    for (const std::string& line : {std::string("clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}"),
                                    std::string("progid=ComTest.Counter"), "library=" + kServer,
                                    std::string("threading=Apartment"),
                                    std::string("typelib={AAA4AB5E-0A47-4F48-A0AE-7396D8EB8EF4}"),
                                    std::string("version=1.0")})
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " missing from\n" << text;

    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_Counter, &progId), S_OK);
    EXPECT_EQ(std::u16string(progId), u"ComTest.Counter");
    // The runtime allocated the string with the COM allocator, and the caller has to free it
    // there.
    CoTaskMemFree(progId);

    // The registry lists it; "{guid}" text is accepted as a ProgID; unknown names are not.
    const com::registry::Listing listing = com::registry::list(registry.path());
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_TRUE(listing.ignored.empty());
    EXPECT_EQ(listing.entries[0].library, kServer);
    EXPECT_EQ(listing.entries[0].typeLibMajor, 1);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"{03911A88-133A-4CC6-9B8F-8E7376DB680B}", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Counter);
    // Text that starts like an identifier but is incomplete has an error of its own, different
    // from that of an unknown name.
    EXPECT_EQ(CLSIDFromProgID(u"{03911A88-133A-4CC6}", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Nothing", &clsid), REGDB_E_CLASSNOTREG);
    // clsid held the counter's identifier after the successful lookup, so a failed lookup must
    // have cleared it.
    EXPECT_EQ(clsid, GUID_NULL);
    EXPECT_EQ(CLSIDFromProgID(u"comtest.counter", &clsid), S_OK) << "ProgIDs ignore case";
}

TEST(RegistryTest, UnregisteringRemovesTheEntry)
{
    TempRegistry registry{kServer};
    ASSERT_TRUE(registry.remove(kServer));
    struct stat st
    {
    };
    EXPECT_NE(stat(entryPath(registry, CLSID_Counter).c_str(), &st), 0);
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), REGDB_E_CLASSNOTREG);
    // The error text names the class identifier, so the user can tell which class is missing.
    EXPECT_NE(descriptionOfThreadError().find("{03911A88-133A-4CC6-9B8F-8E7376DB680B}"),
              std::string::npos);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(u"ComTest.Counter", &clsid), REGDB_E_CLASSNOTREG);
}

TEST(RegistryTest, RegistryChangesInThisProcessAreSeenAtOnce)
{
    // Unregistering in-process (the server's own entry point) drops what the runtime remembered
    // about the class, although its library stays loaded.
    TempRegistry registry{kServer};
    com::Ptr<ICounter> counter;
    ASSERT_EQ(com::createInstance(CLSID_Counter, counter), S_OK);
    // Gets a handle to the library that the object above already brought in. The handle counts as
    // a reference and is closed below.
    void* handle = dlopen(kServer.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto unregister =
        reinterpret_cast<PFN_DllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    ASSERT_NE(unregister, nullptr);
    // Runs the server's own function inside this process, so the runtime here can learn of the
    // change directly. No other process is involved.
    ASSERT_EQ(unregister(), S_OK);
    com::Ptr<ICounter> second;
    EXPECT_EQ(com::createInstance(CLSID_Counter, second), REGDB_E_CLASSNOTREG);
    // The object goes first because its Release runs code from the library. The handle is closed
    // next, since it would keep the library loaded despite the sweep.
    counter = nullptr;
    dlclose(handle);
    CoFreeUnusedLibraries();
    EXPECT_FALSE(isLoaded(kServer));
}

TEST(RegistryTest, ChangesByAnotherProcessAreSeenByTheNextLookupOfEitherKind)
{
    // comreg registers and unregisters in a process of its own, while this one holds an object
    // of the class, so its library stays loaded and what the runtime remembers could go stale.
    TempRegistry registry;
    const std::u16string progId = u"ComTest.Counter";
    // Looks the class up both by ProgID and by identifier, since either answer could be stale on
    // its own. The object is released on return, so it does not keep the library loaded for later
    // rounds.
    auto expectRegistered = [&](bool registered) {
        CLSID byProgId{};
        com::Ptr<ICounter> counter;
        const HRESULT expected = registered ? S_OK : REGDB_E_CLASSNOTREG;
        EXPECT_EQ(CLSIDFromProgID(progId.c_str(), &byProgId), expected);
        EXPECT_EQ(byProgId, registered ? CLSID_Counter : GUID_NULL);
        EXPECT_EQ(com::createInstance(CLSID_Counter, counter), expected);
    };
    // Asks before anything is registered, so that a remembered "not found" would show up after the
    // first registration.
    expectRegistered(false);
    const std::vector<std::string> where = {"--registry", registry.path()};
    auto comreg = [&](const char* command) {
        std::vector<std::string> args = where;
        args.insert(args.end(), {command, kServer});
        std::string output;
        EXPECT_EQ(TempRegistry::runComreg(args, &output), 0) << output;
    };
    comreg("register");
    expectRegistered(true);
    // Keeps the library loaded through all rounds, which removes unloading as a reason for the
    // runtime to forget the class.
    com::Ptr<ICounter> held;
    ASSERT_EQ(com::createInstance(CLSID_Counter, held), S_OK);
    // Alternates more than once, so a change must be noticed in both directions and again after an
    // earlier change was seen.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        comreg("unregister");
        expectRegistered(false);
        comreg("register");
        expectRegistered(true);
    }
    held = nullptr;
    CoFreeUnusedLibraries();
}

TEST(RegistryTest, ARegistryDirectoryMadeByAnotherProcessIsSeenAhead)
{
    // The first directory of the search path does not exist yet; the class is found in the
    // second. comreg then makes the first, with the class in another library, which wins.
    TempRegistry second{kServer};
    // Neither this directory nor its parent exists yet, and both lie beside the temporary
    // registry.
    const std::string first = second.path() + "-first/registry";
    const std::string copy = second.path() + "-copy/libcomtestserver.so";
    std::filesystem::create_directories(second.path() + "-copy");
    chmod((second.path() + "-copy").c_str(), 0700);
    // The same server under a second path. isLoaded works by path, so it can tell which of the two
    // entries was used.
    std::filesystem::copy_file(kServer, copy);
    const std::string searchPath = first + ":" + second.path();
    setenv("COM_REGISTRY_PATH", searchPath.c_str(), 1);
    com::Ptr<ICounter> held;
    // Creates the object while just the second directory exists, so the runtime has an answer it
    // could wrongly keep.
    ASSERT_EQ(com::createInstance(CLSID_Counter, held), S_OK);
    std::string output;
    ASSERT_EQ(TempRegistry::runComreg({"--registry", first, "register", copy}, &output), 0)
        << output;
    com::Ptr<ICounter> fromFirst;
    EXPECT_EQ(com::createInstance(CLSID_Counter, fromFirst), S_OK);
    EXPECT_TRUE(isLoaded(copy)) << "the class still came from the second directory";
    // The order matters: both objects are released and the search path is set back before the
    // sweep unloads the libraries, and the copied file is deleted last.
    fromFirst = nullptr;
    held = nullptr;
    setenv("COM_REGISTRY_PATH", second.path().c_str(), 1);
    CoFreeUnusedLibraries();
    std::filesystem::remove_all(second.path() + "-first");
    std::filesystem::remove_all(second.path() + "-copy");
}

TEST(RegistryTest, DefaultSearchPathPutsTheUsersFolderFirstAndThePackagesAfterTheSystems)
{
    // Without COM_REGISTRY_PATH: the user's folder, the installation's system folder, the
    // entries packages ship in the library folder of this architecture, then the usual
    // system folders; no folder twice.
    struct Saved
    {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"COM_REGISTRY_PATH", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    struct Case
    {
        const char* xdg;
        const char* home;
        const char* user;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/zelvaneui/registry"},
        {nullptr, "/home/u", "/home/u/.local/share/zelvaneui/registry"},
        {"relative/data", "/home/u", "/home/u/.local/share/zelvaneui/registry"},
    };
    unsetenv("COM_REGISTRY_PATH");
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        setenv("HOME", c.home, 1);
        std::vector<std::string> expected{c.user, COMTEST_SYSTEM_REGISTRY,
                                          COMTEST_PACKAGE_REGISTRY};
        for (const char* dir :
             {"/usr/local/share/zelvaneui/registry", "/usr/share/zelvaneui/registry"})
            if (std::find(expected.begin(), expected.end(), dir) == expected.end())
                expected.push_back(dir);
        EXPECT_EQ(com::registry::searchPath(), expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "");
        EXPECT_EQ(com::registry::writeDirectory(), c.user);
    }
    for (const Saved& s : saved)
        s.value ? setenv(s.name.c_str(), s.value->c_str(), 1) : unsetenv(s.name.c_str());
}

TEST(RegistryTest, AnotherRegistryIsSeenWhileTheLibraryStaysLoaded)
{
    // What the runtime remembers about a class holds only for the registry it came from.
    auto first = std::make_unique<TempRegistry>(std::initializer_list<std::string>{kServer});
    // Held across the change of registry, so the library stays loaded while the lookups have to
    // fail.
    com::Ptr<ICounter> counter;
    ASSERT_EQ(com::createInstance(CLSID_Counter, counter), S_OK);
    {
        TempRegistry empty; // now COM_REGISTRY_PATH names a registry without the class
        com::Ptr<ICounter> second;
        EXPECT_EQ(com::createInstance(CLSID_Counter, second), REGDB_E_CLASSNOTREG);
        // Adding a variable can move the environment block in memory. The lookup must depend on
        // the text of the path, not on where it is stored.
        setenv("UNRELATED_VARIABLE_FOR_THE_TEST", "1", 1); // moves the environment around
        EXPECT_EQ(com::createInstance(CLSID_Counter, second), REGDB_E_CLASSNOTREG);
        unsetenv("UNRELATED_VARIABLE_FOR_THE_TEST");
    }
    // Back to the first registry.
    com::Ptr<ICounter> third;
    // The inner registry has put back the earlier path on its destruction, so the class is found
    // again.
    EXPECT_EQ(com::createInstance(CLSID_Counter, third), S_OK);
    counter = nullptr;
    third = nullptr;
    first.reset();
    CoFreeUnusedLibraries();
}

// Starts 16 processes that write different entries into one directory at the same time.
TEST(RegistryTest, ParallelRegistrationsLeaveWholeEntries)
{
    TempRegistry registry;
    constexpr int kProcesses = 16;
    std::vector<pid_t> pids;
    // COMTEST_CLASS_INDEX gives each process a class of its own, which appears below as
    // ComTest.Counter.0 to ComTest.Counter.15. The processes share the directory but not an entry.
    for (int i = 0; i < kProcesses; ++i)
        pids.push_back(spawnComreg({"--registry", registry.path(), "register", kServer},
                                   {"COMTEST_CLASS_INDEX=" + std::to_string(i)}));
    // All writers must have finished before the directory is listed, or entries could still be
    // missing.
    for (pid_t pid : pids)
        EXPECT_EQ(waitFor(pid), 0);

    const com::registry::Listing listing = com::registry::list(registry.path());
    EXPECT_EQ(listing.entries.size(), static_cast<std::size_t>(kProcesses));
    EXPECT_TRUE(listing.ignored.empty());
    for (int i = 0; i < kProcesses; ++i) {
        SCOPED_TRACE(i);
        const std::u16string progId = u"ComTest.Counter." + com::utf8ToUtf16(std::to_string(i));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(progId.c_str(), &clsid), S_OK);
        com::Ptr<ICounter> counter;
        ASSERT_EQ(com::createInstance(clsid, counter), S_OK);
    }
    struct stat st
    {
    };
    // A file that cannot be examined yields 0 and fails the comparison, so a missing entry is not
    // overlooked.
    for (const auto& e : listing.entries)
        EXPECT_EQ(stat(e.file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u, 0644u);
    CoFreeUnusedLibraries();
}

TEST(RegistryTest, ConcurrentRegisterAndUnregisterNeverShowHalfAnEntry)
{
    TempRegistry registry;
    constexpr int kProcesses = 32;
    std::vector<pid_t> pids;
    for (int i = 0; i < kProcesses; ++i)
        pids.push_back(spawnComreg(
            {"--registry", registry.path(), i % 2 ? "unregister" : "register", kServer}));
    // Read the one entry while the writers race: it is either absent or complete.
    const std::string name = com::registry::entryFileName(CLSID_Counter);
    int reads = 0;
    bool running = true;
    while (running) {
        running = false;
        for (pid_t& pid : pids) {
            if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
                running = true;
            else
                pid = -1;
        }
        const com::registry::Listing listing = com::registry::list(registry.path());
        ++reads;
        ASSERT_TRUE(listing.ignored.empty()) << listing.ignored.front().reason;
        ASSERT_LE(listing.entries.size(), 1u);
        if (!listing.entries.empty()) {
            EXPECT_EQ(listing.entries[0].library, kServer);
        }
    }
    EXPECT_GT(reads, 0);
    // No temporary files are left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(registry.path())) {
        if (e.path().filename() == "generation")
            continue;
        ++files;
        EXPECT_EQ(e.path().filename().string(), name);
    }
    EXPECT_LE(files, 1);
}

TEST(RegistryTest, EveryChangeThroughTheWriterRaisesTheGeneration)
{
    TempRegistry registry;
    EXPECT_EQ(generation(registry.path()), 0u);
    const std::vector<std::string> where = {"--registry", registry.path()};
    std::string output;
    // Unregistering the last class empties the registry, which removes the counter too.
    const std::pair<const char*, std::uint64_t> steps[] = {
        {"register", 1}, {"register", 2}, {"unregister", 0}, {"register", 1}, {"register", 2}};
    for (const auto& [command, expected] : steps) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = where;
        args.insert(args.end(), {command, kServer});
        ASSERT_EQ(TempRegistry::runComreg(args, &output), 0) << output;
        EXPECT_EQ(generation(registry.path()), expected);
    }
    struct stat st
    {
    };
    ASSERT_EQ(stat((registry.path() + "/generation").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_size, 8);
}

TEST(RegistryTest, ChangesMadeByHandAreSeenWithOrWithoutATrustedGeneration)
{
    // Removing an entry by hand bypasses the writer: the watch still sees it, at once when the
    // generation file cannot be trusted (others may write it), within a tick of the coarse
    // clock when it can.
    for (const mode_t mode : {mode_t(0644), mode_t(0666)}) {
        SCOPED_TRACE(mode);
        TempRegistry registry{kServer};
        const std::string counterFile = registry.path() + "/generation";
        ASSERT_EQ(chmod(counterFile.c_str(), mode), 0);
        com::Ptr<ICounter> held;
        ASSERT_EQ(com::createInstance(CLSID_Counter, held), S_OK);
        ASSERT_EQ(unlink(entryPath(registry, CLSID_Counter).c_str()), 0);
        com::Ptr<ICounter> next;
        HRESULT hr = com::createInstance(CLSID_Counter, next);
        if (mode == 0644) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (hr == S_OK && std::chrono::steady_clock::now() < deadline) {
                next = nullptr;
                std::this_thread::yield();
                hr = com::createInstance(CLSID_Counter, next);
            }
        }
        EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
        next = nullptr;
        held = nullptr;
        CoFreeUnusedLibraries();
    }
}

// Tries to create the counter for up to two seconds, until it is no longer registered.
HRESULT createUntilUnregistered()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        com::Ptr<ICounter> counter;
        const HRESULT hr = com::createInstance(CLSID_Counter, counter);
        if (hr != S_OK || std::chrono::steady_clock::now() >= deadline)
            return hr;
        counter = nullptr;
        std::this_thread::yield();
    }
}

TEST(RegistryTest, AForkedChildNeitherUsesNorTakesItsParentsRegistryEvents)
{
    // A child made by fork shares its parent's inotify instance. An entry removed by hand before
    // the fork is seen by the child, which watches afresh, and still by the parent, whose
    // events the child must not read away.
    TempRegistry registry{kServer};
    com::Ptr<ICounter> held;
    ASSERT_EQ(com::createInstance(CLSID_Counter, held), S_OK);
    ASSERT_EQ(unlink(entryPath(registry, CLSID_Counter).c_str()), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(createUntilUnregistered() == REGDB_E_CLASSNOTREG ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child still found the class";
    EXPECT_EQ(createUntilUnregistered(), REGDB_E_CLASSNOTREG);
    held = nullptr;
    CoFreeUnusedLibraries();
}

// Starts with an empty registry directory; the tests write the entry files by hand to control
// their text and mode.
class DamagedRegistryTest : public ::testing::Test
{
protected:
    TempRegistry registry;
    const std::string good =
        "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=ComTest.Counter\n"
        "library=" +
        kServer + "\nthreading=Apartment\n";
};

TEST_F(DamagedRegistryTest, DamagedEntriesAreIgnoredWithTheirReason)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"line without =", good + "garbage\n", "line 5 is not of the form key=value"},
        {"missing library",
         "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=X\nthreading=Apartment\n",
         "the key 'library' is missing"},
        {"relative library",
         "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=X\n"
         "library=libcomtestserver.so\nthreading=Apartment\n",
         "is not absolute"},
        {"broken identifier",
         "clsid={03911A88-133A-4CC6-9B8F}\nprogid=X\nlibrary=/x.so\nthreading=Apartment\n",
         "is not valid"},
        {"identifier of another class",
         "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680C}\nprogid=X\n"
         "library=/x.so\nthreading=Apartment\n",
         "does not match its name"},
        {"key twice", good + "library=/other.so\n", "appears twice"},
        {"key of a later version twice", good + "colour=blue\nshape=round\ncolour=red\n",
         "the key 'colour' appears twice"},
        {"typelib without version", good + "typelib={AAA4AB5E-0A47-4F48-A0AE-7396D8EB8EF4}\n",
         "is not major.minor"},
        {"empty file", "", "the key 'clsid' is missing"},
        // CLSIDFromProgID would read it as another class's identifier.
        {"ProgID in braces",
         "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid={8CD6B16C-29B9-42F4-A18C-"
         "588A002B6D6E}\n"
         "library=/x.so\nthreading=Apartment\n",
         "begins with '{'"},
    };
    const std::string path = entryPath(registry, CLSID_Counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own per case: each message is printed once per file and reason.
        std::filesystem::remove(path);
        writeFile(path, c.text);
        testing::internal::CaptureStderr();
        com::Ptr<ICounter> counter;
        const HRESULT hr = com::createInstance(CLSID_Counter, counter);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
        EXPECT_NE(err.find("ignoring the registry entry " + path), std::string::npos) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;

        const com::registry::Listing listing = com::registry::list(registry.path());
        EXPECT_TRUE(listing.entries.empty());
        ASSERT_EQ(listing.ignored.size(), 1u);
        EXPECT_NE(listing.ignored[0].reason.find(c.reason), std::string::npos);
        // Registering again replaces the damaged entry.
        registry.add(kServer);
        EXPECT_EQ(com::createInstance(CLSID_Counter, counter), S_OK);
        // Unloading also drops what the runtime remembered about the class, so the next case
        // reads its entry afresh.
        counter = nullptr;
        CoFreeUnusedLibraries();
    }
    EXPECT_FALSE(isLoaded(kServer));
}

TEST_F(DamagedRegistryTest, EntriesOthersMayChangeAreNeverLoaded)
{
    const std::string path = entryPath(registry, CLSID_Counter);
    // The text is correct and the group may write to the file, so the mode alone must cause the
    // refusal.
    writeFile(path, good, 0664);
    testing::internal::CaptureStderr();
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), REGDB_E_CLASSNOTREG);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("can be written by others than its owner (mode 0664)"), std::string::npos)
        << err;
    EXPECT_FALSE(isLoaded(kServer));

    // A symbolic link is refused as well: what it points at may belong to anyone.
    const std::string real = registry.path() + "/elsewhere";
    // The target would be accepted as an entry by its text and mode; the link in front of it is
    // what is refused.
    writeFile(real, good, 0644);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(real, path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), REGDB_E_CLASSNOTREG);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("symbolic link"), std::string::npos) << err;

    // So is every entry of a directory others may write to.
    std::filesystem::remove(path);
    writeFile(path, good, 0644);
    // The entry itself is back to mode 0644, so the refusal must come from the directory.
    chmod(registry.path().c_str(), 0777);
    testing::internal::CaptureStderr();
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), REGDB_E_CLASSNOTREG);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(registry.path() + ": the directory can be written by others"),
              std::string::npos)
        << err;
    EXPECT_FALSE(isLoaded(kServer));
    // Restores the directory, so that the next refusal can come from the owner of the entry alone.
    chmod(registry.path().c_str(), 0700);

    // An entry owned by another user (only root can make one).
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(com::createInstance(CLSID_Counter, counter), REGDB_E_CLASSNOTREG);
        err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("belongs to another user"), std::string::npos) << err;
    }
    EXPECT_FALSE(isLoaded(kServer));
}

// These entries are well formed and accepted, so the failure comes later, when the library is
// opened. The codes differ from that of a missing class, and the error text passes on the details.
TEST_F(DamagedRegistryTest, LibraryThatCannotBeLoadedGivesTheLoadersMessage)
{
    const std::string path = entryPath(registry, CLSID_Counter);
    writeFile(path, "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=ComTest.Counter\n"
                    "library=/nonexistent/libgone.so\nthreading=Apartment\n");
    com::Ptr<ICounter> counter;
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), CO_E_DLLNOTFOUND);
    // Kept in a variable because two checks need the text and fetching it removes it from the
    // thread.
    const std::string description = descriptionOfThreadError();
    EXPECT_NE(description.find("/nonexistent/libgone.so"), std::string::npos) << description;
    EXPECT_NE(description.find("No such file or directory"), std::string::npos) << description;

    // A file that is no library at all.
    const std::string notALibrary = registry.path() + "/text.so";
    // This file exists but the loader rejects it. The code is the same as for a missing file.
    writeFile(notALibrary, "not an ELF file");
    std::filesystem::remove(path);
    writeFile(path, "clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=ComTest.Counter\n"
                    "library=" +
                        notALibrary + "\nthreading=Apartment\n");
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), CO_E_DLLNOTFOUND);
    EXPECT_NE(descriptionOfThreadError().find("text.so"), std::string::npos);

    // A library without the entry point of a server.
    std::filesystem::remove(path);
    // The runtime library can be loaded but exports no DllGetClassObject. This gives a different
    // code from a failed load, and the text names the absent function.
    writeFile(path,
              std::string("clsid={03911A88-133A-4CC6-9B8F-8E7376DB680B}\nprogid=ComTest.Counter\n"
                          "library=") +
                  COMTEST_RUNTIME_PATH + "\nthreading=Apartment\n");
    EXPECT_EQ(com::createInstance(CLSID_Counter, counter), CO_E_ERRORINDLL);
    EXPECT_NE(descriptionOfThreadError().find("DllGetClassObject"), std::string::npos);
}

TEST(TempRegistryTest, NamesItsDirectoryWhileItLivesAndRemovesIt)
{
    // A known earlier value makes it possible to check below that the destructor restores it.
    setenv("COM_REGISTRY_PATH", "/previous/registry", 1);
    std::string path;
    {
        TempRegistry registry{kServer};
        path = registry.path();
        EXPECT_EQ(std::string(std::getenv("COM_REGISTRY_PATH")), path);
        EXPECT_TRUE(std::filesystem::exists(entryPath(registry, CLSID_Counter)));
        // A failed registration reports a test failure of its own. The macro expects and absorbs
        // it, and fails if it does not occur.
        EXPECT_NONFATAL_FAILURE(registry.add("/nonexistent/libnothing.so"),
                                "registering /nonexistent/libnothing.so failed");
    }
    EXPECT_STREQ(std::getenv("COM_REGISTRY_PATH"), "/previous/registry");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The second half starts without the variable. It must be absent again afterwards, not set to
    // an empty string.
    unsetenv("COM_REGISTRY_PATH");
    {
        TempRegistry registry;
    }
    EXPECT_EQ(std::getenv("COM_REGISTRY_PATH"), nullptr);

    // A bare name gets the directory, the lib prefix and the .so ending; a complete file name gets
    // just the directory; an absolute path stays as it is.
    const std::string servers = std::string(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/";
    EXPECT_EQ(TempRegistry::serverPath("faultlens"), servers + "libfaultlens.so");
    EXPECT_EQ(TempRegistry::serverPath("libfaultlens.so"), servers + "libfaultlens.so");
    EXPECT_EQ(TempRegistry::serverPath("/abs/libx.so"), "/abs/libx.so");
}

TEST(ComregTest, ReportsFailuresWithAClearMessageAndStatus)
{
    TempRegistry registry;
    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Three outcomes are told apart: 0 when the command succeeds, even if a library without the
    // registration function was skipped; 1 when a library could not be loaded; 2 when the command
    // line is wrong. The last case mixes a good and a bad library, and the check after the loop
    // relies on its good one.
    const Case cases[] = {
        {"missing library",
         {"--registry", registry.path(), "register", "/nonexistent/libx.so"},
         1,
         "comreg: cannot load /nonexistent/libx.so"},
        {"not a server is skipped",
         {"--registry", registry.path(), "register", COMTEST_RUNTIME_PATH},
         0,
         "skipping " COMTEST_RUNTIME_PATH ": it is not a COM server (no DllRegisterServer)"},
        {"no library given", {"register"}, 2, "register needs at least one library"},
        {"unknown command", {"frobnicate"}, 2, "unknown command frobnicate"},
        {"unknown option", {"--frob", "list"}, 2, "unknown option --frob"},
        {"registry without directory", {"list", "--registry"}, 2, "--registry needs a directory"},
        {"one of two fails",
         {"--registry", registry.path(), "register", kServer, "/nonexistent/liby.so"},
         1,
         "cannot load /nonexistent/liby.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        EXPECT_EQ(TempRegistry::runComreg(c.args, &output), c.status);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    // The good one of the last case was registered all the same, and list shows it.
    std::string output;
    // Up to this point the last case is the one that registered the test server here, so the
    // listing shows that the bad library did not undo the good one.
    ASSERT_EQ(TempRegistry::runComreg({"--registry", registry.path(), "list"}, &output), 0);
    EXPECT_NE(output.find("ComTest.Counter"), std::string::npos) << output;
    EXPECT_NE(output.find(kServer), std::string::npos) << output;
}

} // namespace
