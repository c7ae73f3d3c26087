// SPDX-License-Identifier: MIT
// Shared pieces of the toolkit layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <testsupport/modaldriver.h>
#include <testsupport/wait.h>

#include <testsupport/focus.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace uitest {

using testsupport::waitFor;

// The font the measuring tests pin: it is installed with the project's packages.
inline QFont pinnedFont(int pixelSize = 13)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    return f;
}

inline bool pinnedFontInstalled()
{
    return QFontInfo(pinnedFont()).family() == QLatin1String("DejaVu Sans");
}

// Fails a test that leaves a top-level window open, and closes it.
class UiTest : public ::testing::Test
{
protected:
    void TearDown() override { testsupport::expectNoTopLevelWindows(); }
};

} // namespace uitest
