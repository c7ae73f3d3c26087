// SPDX-License-Identifier: MIT
// The dialogs' small routines: the number check, text boxes with their background, and the
// help routine's answers.
#include "confirmation_p.h"
#include "help_p.h"
#include "routines_p.h"

#include <ui/systemcolors.h>

#include <testsupport/modaldriver.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdlib>
#include <dlfcn.h>

namespace {

// Halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text that isn't
// wholly a number, or whose value is above 2147483647, gives nullopt rather than a clamped or
// partial result: "12abc" doesn't yield 12.
TEST(NumberCheck, ReadsLocaleNumbersAndRoundsHalfToEven)
{
    struct Case
    {
        const char* text;
        // nullopt is distinct from zero: "0.4" rounds to a valid 0, while "" holds no number. The
        // lowest value is written -2147483647 - 1 because 2147483648 by itself doesn't fit a
        // 32-bit int.
        std::optional<LONG> expected;
    } cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"-3", -3},
        {"+4", 4},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"0.4", 0},
        {"1e2", 100},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"3000000000", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zelvane_ui::toLong(QString::fromLatin1(c.text)), c.expected);
    }
    // readNumber keeps the fraction that toLong rounds away.
    EXPECT_EQ(zelvane_ui::readNumber("0.4"), 0.4);
    EXPECT_EQ(zelvane_ui::readNumber("x"), std::nullopt);
}

TEST(TextBox, SwitchesItsBackgroundWithItsStateAndKeepsItsText)
{
    QLineEdit box;
    box.setText("42");
    // Disabling comes first so that the enable below has to undo a grey background, not merely
    // leave the initial one in place.
    zelvane_ui::SetTextBoxEnabled(&box, false);
    EXPECT_FALSE(box.isEnabled());
    EXPECT_EQ(box.text(), "42");
    EXPECT_EQ(box.palette().color(QPalette::Base), ui::systemColor(ui::ColorGrayText));
    zelvane_ui::SetTextBoxEnabled(&box, true);
    EXPECT_TRUE(box.isEnabled());
    EXPECT_EQ(box.palette().color(QPalette::Base), ui::systemColor(ui::ColorWindow));

    // The colour follows the user's scheme rather than being copied once.
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Base, QColor(10, 200, 30));
    QApplication::setPalette(changed);
    // Lets any queued palette work run before the colour is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(box.palette().color(QPalette::Base), ui::systemColor(ui::ColorWindow));
    // Pins the actual colour; the comparison above would also pass if the box and systemColor both
    // still gave the old one.
    EXPECT_EQ(box.palette().color(QPalette::Base), QColor(10, 200, 30));
    // The palette belongs to the whole application, so later tests would otherwise inherit the
    // green background.
    QApplication::setPalette(saved);
}

TEST(HelpTopic, AnswersZeroWithAMessageWhenNoHelpCanBeShown)
{
    // The built help library, copied into a folder anyone may write: it must not be loaded.
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    const QString openCopy = open.filePath(QStringLiteral("libhtmlhelp.so"));
    ASSERT_TRUE(QFile::copy(QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) +
                                QStringLiteral("/lib/zelvaneui/libhtmlhelp.so"),
                            openCopy));
    // QTemporaryDir creates its folder for the owner alone, so write access for group and others
    // has to be added explicitly.
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
    // Must outlive the table below, which stores only a pointer into these bytes.
    const QByteArray refused = openCopy.toLocal8Bit();
    struct Case
    {
        const char* name;
        const char* file;
        const char* library; // ZELVANE_HTMLHELP_LIBRARY
        const char* message;
    } cases[] = {
        {"empty path", "", nullptr, "The help file could not be found."},
        {"missing library", "/nonexistent/a.chm", "/nonexistent/libhtmlhelp.so",
         "Online help is not available. Please make sure that you selected the online help "
         "feature when installing the software, and that you have Internet Explorer 3.0 or "
         "later installed."},
        {"library others could have written", "/nonexistent/a.chm", refused.constData(),
         "Online help is not available. Please make sure that you selected the online help "
         "feature when installing the software, and that you have Internet Explorer 3.0 or "
         "later installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old = qgetenv("ZELVANE_HTMLHELP_LIBRARY");
        // A null library leaves the variable as it was; the empty path case depends on the file
        // argument instead.
        if (c.library)
            qputenv("ZELVANE_HTMLHELP_LIBRARY", c.library);
        testsupport::ModalDriver driver;
        QString text;
        // Registered before the call because the message box is modal: the handler has to read and
        // accept it while ShowHelpTopic is still running. If no box appears, text stays empty and
        // matches none of the expected messages.
        driver.when("Help Not Available", [&](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                text = mb->text();
            testsupport::ModalDriver::accept(box);
        });
        EXPECT_EQ(zelvane_ui::ShowHelpTopic(nullptr, QString::fromLatin1(c.file), 15, 501), 0);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(text, c.message);
        if (old.isEmpty())
            qunsetenv("ZELVANE_HTMLHELP_LIBRARY");
        else
            qputenv("ZELVANE_HTMLHELP_LIBRARY", old);
    }
    // RTLD_NOLOAD returns a handle only for a library already in the process, so null shows that
    // the refused copy was never left loaded. The message alone couldn't tell that.
    EXPECT_EQ(dlopen(refused.constData(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The return value is 0 here as in the failing cases above, so the absence of a message is what
// tells the two outcomes apart.
TEST(HelpTopic, PassesAnExistingLibrarysAnswerOn)
{
    const QByteArray library = QByteArray(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/libhtmlhelp.so";
    const QByteArray old = qgetenv("ZELVANE_HTMLHELP_LIBRARY");
    qputenv("ZELVANE_HTMLHELP_LIBRARY", library);
    // A file that does not exist: the call is made, and its 0 comes back without a message.
    EXPECT_EQ(zelvane_ui::ShowHelpTopic(nullptr, "/nonexistent/zelvaneui.chm", 15, 501), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The environment is shared by the whole process, so the setting is put back for the tests
    // that follow.
    if (old.isEmpty())
        qunsetenv("ZELVANE_HTMLHELP_LIBRARY");
    else
        qputenv("ZELVANE_HTMLHELP_LIBRARY", old);
}

} // namespace
