// The child process that runs chmlib: what it hands back, and that it is stopped in time.
#include "chmformat_p.h"
#include "isolatedreader_p.h"
#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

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
    // Opening a pipe with no writer blocks the child for good.
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string fifo = temp.filePath(QStringLiteral("stuck.chm")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(readObjectsIsolated(fifo, {"/a.htm"}, limitsOf(std::chrono::milliseconds(300))));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

    // The child has been reaped, not left behind.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

} // namespace
} // namespace htmlhelp::test
