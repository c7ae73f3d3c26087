// SPDX-License-Identifier: MIT
// The child process that runs chmlib: what it hands back, and that it is stopped in time.
#include "chmformat_p.h"
#include "isolatedreader_p.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace htmlhelp::test {
namespace {

IsolatedReadLimits limitsOf(std::chrono::milliseconds time)
{
    IsolatedReadLimits limits;
    limits.timeLimit = time;
    limits.maxObject = maxObjectSize;
    limits.maxTotal = 64u * 1024 * 1024;
    return limits;
}

TEST(IsolatedReader, HandsBackTheObjectsThatExistInTheOrderAsked)
{
    const auto objects =
        readObjectsIsolated(helpFile, {"/sub/second.htm", "/no/such.htm", "/style.css"},
                            limitsOf(std::chrono::seconds(10)));
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_EQ((*objects)[0].first, "/sub/second.htm");
    EXPECT_NE((*objects)[0].second.find("<title>Choosing the times</title>"), std::string::npos);
    EXPECT_EQ((*objects)[1].first, "/style.css");
    EXPECT_NE((*objects)[1].second.find("h1 {"), std::string::npos);

    EXPECT_FALSE(
        readObjectsIsolated("/no/such/file.chm", {"/a.htm"}, limitsOf(std::chrono::seconds(10))));
}

TEST(IsolatedReader, ChildThatHangsIsKilledAtTheTimeLimit)
{
    // Opening a pipe with no writer blocks the child for good. Its own alarm would end it only
    // two seconds after the time limit, so a call that returns well before that has killed it.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string fifo = temp.filePath(QStringLiteral("stuck.chm")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(readObjectsIsolated(fifo, {"/a.htm"}, limitsOf(std::chrono::milliseconds(100))));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));

    // The child has been reaped, not left behind.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// The text of a small file of /proc; empty when the process has gone meanwhile.
std::string readProcFile(const std::string& path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[1024];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(n));
    ::close(fd);
    return text;
}

// The pid of a child of `parent` that sleeps opening a file (the reader's child blocked on the
// pipe, past its set-up), or 0.
pid_t childBlockedInOpen(pid_t parent)
{
    QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const pid_t pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        const std::string stat = readProcFile("/proc/" + entry.toStdString() + "/stat");
        // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent || state != 'S')
            continue;
        // Where the kernel lets us see the system call, it must be the open.
        std::istringstream syscall(readProcFile("/proc/" + entry.toStdString() + "/syscall"));
        long number = -1;
        if (syscall >> number && number != SYS_openat && number != SYS_open)
            continue;
        return pid;
    }
    return 0;
}

template <typename Condition> bool waitUntil(Condition condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(IsolatedReader, ChildDiesWithTheProcessThatStartedIt)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string fifo = temp.filePath(QStringLiteral("stuck.chm")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // Orphans come to this process instead of init, so that the reader's child can be waited for
    // once the process that started it is gone.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoLongerSubreaper
    {
        ~NoLongerSubreaper() { prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noLongerSubreaper;

    // A time limit of a minute: only the death of its parent can end the child soon.
    std::string probePath = HTMLHELP_TEST_READPROBE, limit = "60000";
    char* argv[] = {probePath.data(), const_cast<char*>(fifo.c_str()), limit.data(), nullptr};
    // The probe writes nowhere, so that nothing waits for its output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t probe = 0;
    const int spawned = posix_spawn(&probe, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    pid_t reader = 0;
    const bool blocked = waitUntil([&] { return (reader = childBlockedInOpen(probe)) != 0; },
                                   std::chrono::seconds(10));
    ::kill(probe, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(probe, &status, 0), probe);
    if (!blocked) {
        // A reader on its way to the pipe would block there: a writer lets it through.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        if (writer >= 0)
            ::close(writer);
        FAIL() << "the probe's reader never blocked on the pipe";
    }

    pid_t ended = 0;
    waitUntil([&] { return (ended = waitpid(reader, &status, WNOHANG)) != 0; },
              std::chrono::seconds(5));
    if (ended == 0) {
        // Still alive: a writer lets its open return, and the read of a pipe fails at once.
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_EQ(waitpid(reader, &status, 0), reader);
        ::close(writer);
        ADD_FAILURE() << "the reader's child outlived the process that started it";
        return;
    }
    ASSERT_EQ(ended, reader);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
}

} // namespace
} // namespace htmlhelp::test
