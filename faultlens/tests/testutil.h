// Shared pieces of the component's tests.
#pragma once

#include <gtest/gtest.h>

#include <ui/twips.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace fltest {

// Processes events until `condition` holds or `ms` have passed; answers the condition.
inline bool waitFor(const std::function<bool()>& condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the deletions that windows asked for with deleteLater().
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Top-level windows of a given object name that still exist.
inline QList<QWidget*> windowsNamed(const QString& name, bool visibleOnly = false)
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && (!visibleOnly || w->isVisible()))
            found << w;
    return found;
}

// 15 twips per pixel while a test runs; fails a test that leaves a window open.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ui::setTwipsPerPixel(15); }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                ADD_FAILURE() << "a window was left open: " << w->metaObject()->className() << " "
                              << w->objectName().toStdString() << " \""
                              << w->windowTitle().toStdString() << "\"";
                w->close();
                w->hide();
            }
        }
        flushDeletes();
        ui::setTwipsPerPixel(0);
    }
};

} // namespace fltest
