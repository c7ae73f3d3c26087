// Shared pieces of the toolkit layer's tests.
#pragma once

#include <gtest/gtest.h>

#include <testsupport/modaldriver.h>
#include <testsupport/wait.h>

#include <testsupport/focus.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace uitest {

using testsupport::waitFor;

// Runs `step` on the next modal window, from inside its modal loop, once it is active (keys sent
// before then miss the focus); a step that fails must still close the window.
inline void whenModalShown(std::function<void(QWidget*)> step, int ms = 5000)
{
    auto* timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(ms);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, step] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && !testsupport::isActiveWindow(w))
            w->activateWindow();
        if (w && testsupport::isActiveWindow(w)) {
            timer->stop();
            timer->deleteLater();
            step(w);
        } else if (deadline->hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << (w ? "the modal window was not activated"
                                : "no modal window was shown");
            if (w)
                w->close();
        }
    });
    timer->start();
}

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
