// SPDX-License-Identifier: MIT
// The callers' loader: where it looks for the help library and how it reports a failure.
#include "testfiles.h"

#include <htmlhelp/htmlhelp.h>

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace htmlhelp::test {
namespace {

// Restores the loader's settings whatever a test changed.
class LoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An unset variable leaves the saved value empty, and TearDown takes empty to mean that it
        // should be unset.
        if (const char* value = std::getenv(libraryPathVariable))
            m_savedVariable = value;
    }

    void TearDown() override
    {
        // An empty path withdraws the explicit setting, which would otherwise take precedence in
        // later tests.
        setLibraryPath({});
        if (m_savedVariable.empty())
            unsetenv(libraryPathVariable);
        else
            setenv(libraryPathVariable, m_savedVariable.c_str(), 1);
    }

private:
    std::string m_savedVariable;
};

// Takes the program's own path from /proc and cuts it at the last slash: /a/b/prog gives /a/b.
std::string folderOfProgram()
{
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() adds no terminating null, so the length comes from its result. A failure gives an
    // empty path.
    std::string path(buffer, n > 0 ? std::size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

TEST_F(LoaderTest, LibraryIsLookedForBesideTheCallerUnlessASettingNamesIt)
{
    // Removes whatever the test run was started with, so that the default place is seen first.
    unsetenv(libraryPathVariable);
    EXPECT_EQ(libraryPath(), folderOfProgram() + "/libhtmlhelp.so");

    setenv(libraryPathVariable, "/opt/help/libother.so", 1);
    EXPECT_EQ(libraryPath(), "/opt/help/libother.so");

    setLibraryPath("/srv/libset.so");
    EXPECT_EQ(libraryPath(), "/srv/libset.so");

    // Withdrawing the explicit path brings the variable back into effect: the explicit path ranks
    // first, then the variable, then the program's folder.
    setLibraryPath({});
    EXPECT_EQ(libraryPath(), "/opt/help/libother.so");
}

TEST_F(LoaderTest, FailureToLoadIsReportedWithTheLoadersMessage)
{
    const std::string notALibrary = outputDir + "/not-a-library.so";
    writeFile(notALibrary, "plain text, not a shared library\n");
    Dl_info qtCore{};
    // Asks which file qVersion() was loaded from. That yields a genuine shared library without
    // HtmlHelpA, wherever Qt is installed.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&qVersion), &qtCore));

    struct Case
    {
        const char* name;
        std::string path;
        const char* message; // part of what the dynamic loader says
    };
    const Case cases[] = {
        {"missing file", outputDir + "/no-such-folder/libhtmlhelp.so", "No such file or directory"},
        {"not a library", notALibrary, "not-a-library.so"},
        {"library without the entry point", qtCore.dli_fname, "HtmlHelpA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setLibraryPath(c.path);
        const LoadResult result = load();
        EXPECT_FALSE(result);
        EXPECT_EQ(result.function, nullptr);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

TEST_F(LoaderTest, LibraryOthersCouldHaveWrittenIsRefused)
{
    // A copy of the built library in a folder anyone may write: someone could swap it.
    char pattern[] = "/tmp/zelvane-help-XXXXXX";
    // mkdtemp() writes the real name over the X characters, so the array must be writable and
    // holds the folder's path from here on.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    const std::string copy = (folder / "libhtmlhelp.so").string();
    std::filesystem::copy_file(helpLibrary, copy);
    // chmod() sets the mode exactly, whatever the umask. It comes after the copy, as mkdtemp()
    // makes the folder private to its owner.
    ASSERT_EQ(chmod(pattern, 0777), 0);
    setLibraryPath(copy);
    testing::internal::CaptureStderr();
    const LoadResult result = load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("can be written by others than its owner (mode 0777)"),
              std::string::npos)
        << result.error;
    EXPECT_NE(err.find("refusing to load " + copy), std::string::npos) << err;
    // Null here shows that the refusal came before loading, not after the library's start-up code
    // had run.
    void* loaded = dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(loaded, nullptr);
    // A successful dlopen() adds a reference even with RTLD_NOLOAD, so it is given back.
    if (loaded)
        dlclose(loaded);
    std::filesystem::remove_all(folder);
}

TEST_F(LoaderTest, BuiltLibraryLoadsFromTheEnvironmentSetting)
{
    setenv(libraryPathVariable, helpLibrary.c_str(), 1);
    const LoadResult result = load();
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.error.empty());
    // Calls through the returned pointer to show that it works. A missing file is enough for that
    // and opens no window.
    EXPECT_EQ(result.function(nullptr, "/no/such/file.chm", HH_HELP_CONTEXT, 501), 0u);
}

} // namespace
} // namespace htmlhelp::test
