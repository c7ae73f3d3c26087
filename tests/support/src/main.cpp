// SPDX-License-Identifier: MIT
// main() of every test program: one QApplication for the whole run, the test thread in a
// single-threaded apartment, the helpers' failures sent to the running test, and a watchdog for
// modal windows nobody closes.
#include "testsupport/apartment.h"
#include "testsupport/failure.h"
#include "testsupport/modaldriver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

// The raster engine paints with threads of the global pool. Qt joins a pool thread at exit
// before that thread has dropped its own reference to its thread data, so a process that ends
// at once can lose that data (LeakSanitizer reports 152 bytes allocated inside Qt Core, now and
// then). The pool is emptied here and its threads are given a bounded time to end.
void endPoolThreads(int threadsAtStart)
{
    QThreadPool::globalInstance()->waitForDone();
    QDeadlineTimer deadline(2000);
    while (threadCount() > threadsAtStart && !deadline.hasExpired())
        QThread::msleep(1);
}

void failTheRunningTest(const std::string& message)
{
    ADD_FAILURE() << message;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The components speak the process's language: the tests check English texts whatever the
    // developer's locale, unless a program has chosen its locale (ZELVANE_TEST_LOCALE) itself.
    if (!qEnvironmentVariableIsSet("ZELVANE_TEST_LOCALE"))
        qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    const int threadsAtStart = threadCount();
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new testsupport::ComEnvironment);
    testsupport::setFailureHandler(&failTheRunningTest);
    testsupport::installModalWatchdog();
    const int status = RUN_ALL_TESTS();
    endPoolThreads(threadsAtStart);
    return status;
}
