// SPDX-License-Identifier: MIT
// Shared pieces of the component's tests.
#pragma once

#include <gtest/gtest.h>

#include <testsupport/modaldriver.h>
#include <testsupport/wait.h>

#include <ui/twips.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace fltest {

using testsupport::waitFor;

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
        testsupport::expectNoTopLevelWindows();
        flushDeletes();
        ui::setTwipsPerPixel(0);
    }
};

} // namespace fltest
