// SPDX-License-Identifier: MIT
#include <testsupport/wait.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace testsupport {

bool waitFor(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace testsupport
