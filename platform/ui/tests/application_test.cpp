// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/application.h>

#include <QDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

class Application : public uitest::UiTest
{
protected:
    void TearDown() override
    {
        // The modeless setting outlives a test body, so it is reset here even when an assertion
        // ended the test early.
        ui::resetModelessAllowed();
        UiTest::TearDown();
    }
};

// Runs the probe (a program that starts without a QApplication) in `env`.
QString runProbe(const QProcessEnvironment& env, int* exitCode)
{
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(UI_PROBE_PATH), QStringList());
    // On a timeout *exitCode keeps the caller's value; the text returned holds none of the
    // expected entries, so the caller's checks fail on that.
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return QStringLiteral("(probe did not finish)");
    }
    *exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// The environment of this test, without anything that names a display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a platform inherited from the test run, such as offscreen, would
    // let the probe start.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

TEST_F(Application, DisplayNeedsOneOfThreeVariables)
{
    struct Case
    {
        const char* name;
        ui::DisplayEnvironment env;
        bool canOpen;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"X11", {QStringLiteral(":0"), {}, {}}, true},
        {"Wayland", {{}, QStringLiteral("wayland-0"), {}}, true},
        {"a chosen platform", {{}, {}, QStringLiteral("offscreen")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.env.canOpen(), c.canOpen);
    }
}

TEST_F(Application, WithoutDisplayTheCallFailsInsteadOfAborting)
{
    int exitCode = 0;
    const QString out = runProbe(withoutDisplay(), &exitCode);
    // Exit code 1 with a printed hr shows that the call returned; an abort would give -1.
    EXPECT_EQ(exitCode, 1) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("hr=0x80040A01"))) << out.toStdString();
    EXPECT_TRUE(
        out.contains(QStringLiteral("description=No display is available to show the window.")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("application=0"))) << out.toStdString();
}

TEST_F(Application, CreatedHereForAHostWithoutLoopAllowsNoModeless)
{
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    int exitCode = 0;
    const QString out = runProbe(env, &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("hr=0x00000000"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("created=1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("modeless=0"))) << out.toStdString();
    // 96 dpi gives 1440 / 96 = 15.
    EXPECT_TRUE(out.contains(QStringLiteral("twips=15"))) << out.toStdString();
}

TEST_F(Application, ScreenOf120DpiGivesTwelveTwipsPerPixel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens":[{"name":"s","x":0,"y":0,"width":1280,"height":1024,)"
               R"("logicalDpi":120,"logicalBaseDpi":120,"dpr":1}]})");
    // Closing flushes the JSON to disk before the probe, another process, reads it.
    file.close();
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    int exitCode = 0;
    const QString out = runProbe(env, &exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    // The screen's 120 dpi gives 1440 / 120 = 12.
    EXPECT_TRUE(out.contains(QStringLiteral("twips=12"))) << out.toStdString();
}

TEST_F(Application, HostsApplicationAllowsModelessUnlessTheHostSaysOtherwise)
{
    EXPECT_EQ(ui::ensureApplication(), S_OK);
    EXPECT_FALSE(ui::applicationCreatedHere());
    EXPECT_TRUE(ui::modelessAllowed());

    ui::setModelessAllowed(false);
    EXPECT_FALSE(ui::modelessAllowed());
    QWidget window;
    EXPECT_FALSE(ui::showModeless(&window));
    EXPECT_FALSE(window.isVisible());

    // Drops the refusal set above, so the default for a host's application, allowed, applies
    // again.
    ui::resetModelessAllowed();
    EXPECT_TRUE(ui::showModeless(&window));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    window.close();
}

TEST_F(Application, ShowModalAnswersTheDialogsResult)
{
    QDialog dialog;
    testsupport::ModalDriver driver;
    // Registered before showModal(), which does not return until the dialog has ended.
    driver.whenModal([](QWidget* w) { static_cast<QDialog*>(w)->done(7); });
    EXPECT_EQ(ui::showModal(&dialog), 7);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ui::showModal(nullptr), QDialog::Rejected);

    auto* doomed = new QDialog;
    doomed->setParent(nullptr);
    // The dialog is deleted while showModal() is still waiting on it, which must come back as
    // Rejected. The callback's deleteLater() frees it, so the test must not delete it again.
    driver.whenModal([](QWidget* w) { w->deleteLater(); });
    EXPECT_EQ(ui::showModal(doomed), QDialog::Rejected);
    EXPECT_TRUE(driver.done());
}

} // namespace
