// SPDX-License-Identifier: MIT
// Help reached from the keyboard in both dialogs: F1 opens the focused control's topic or the
// window's, Shift+F1 enters What's This mode in which a click opens a control's topic, and
// both go through the same help call as the Help button, with its messages.
#include "editortest.h"

#include <testsupport/wait.h>
#include <ui/datepicker.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTextBrowser>
#include <QWhatsThis>

namespace {

using namespace editortest;

constexpr const char* kSelectDays = "Select Days";

// Built from the configured build directory, so SetUp can both test for the file and hand the same
// path to the editor.
QString builtHelpFile()
{
    return QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/zelvaneui.chm";
}

// Waits for a help window to show, answers its title and closes it; empty when none showed.
QString takeHelpWindowTitle()
{
    // Stays empty when the wait gives up, so a caller's comparison with an expected title fails
    // instead of passing on a window that never came.
    QString title;
    testsupport::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("htmlHelpWindow") && w->isVisible()) {
                title = w->windowTitle();
                // Closed as soon as its title is read, so that the next call cannot find this
                // window again and mistake it for a new one.
                w->close();
                return true;
            }
        }
        return false;
    });
    return title;
}

// The key to the control that has the focus, as the keyboard would send it.
void pressOn(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    control->setFocus(Qt::TabFocusReason);
    // The focus may land on an inner widget of a composite control, such as a date picker, and a
    // real key would go there. The control itself is the target only when the application reports
    // no focus widget.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : control;
    QTest::keyClick(target, key, modifiers);
}

// Runs with the built help file set on the editor, so that the titles of real topics can be
// compared. A test that needs another path sets it itself after SetUp.
class ContextHelpTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A skip in SetUp keeps the test body from running, but TearDown still follows, so the
        // base class's SetUp and TearDown stay paired.
        if (!QFile::exists(builtHelpFile()))
            GTEST_SKIP() << "zelvaneui.chm is not built";
        ASSERT_EQ(editor->put_HelpFileName(bstr(builtHelpFile()).get()), S_OK);
    }

    void TearDown() override
    {
        // The mode belongs to the whole application: a test that fails between Shift+F1 and the
        // click would otherwise leave it on for the tests after it.
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        EditorTest::TearDown();
    }

    // Runs `step` in a Select Days dialog opened by Add from the Date and Time Selection one.
    void inSelectDays(const std::function<void(QWidget*)>& step)
    {
        // Clicking daySpecAdd returns only when Select Days has closed, so the handler queued next
        // runs inside this one. Only then is the outer dialog cancelled, which lets runEdit
        // return.
        driver.when(kDateTypeTitle, [](QWidget* dialog) {
            click(dialog, "daySpecAdd");
            click(dialog, "Cancel");
        });
        // The captured reference to `step` stays valid because runEdit finishes before this method
        // does.
        driver.when(kSelectDays, [&](QWidget* selectDays) {
            step(selectDays);
            click(selectDays, "Cancel");
        });
        com::Ptr<ICriterion> criterion = asCriterion(dayListCriterion({}));
        runEdit(criterion);
        // Fails when one of the two dialogs never opened, in which case `step` may not have run at
        // all.
        EXPECT_TRUE(driver.done());
    }
};

TEST_F(ContextHelpTest, F1OpensTheFocusedControlsTopicOrTheWindowsTopic)
{
    struct Case
    {
        const char* focus;
        const char* title;
    };
    // The first two rows name controls with a topic of their own; OK has none, so F1 there falls
    // back to the topic of the window.
    const Case dateType[] = {
        {"daySpecificationList", "List of day specifications - Help"},
        {"activeStartDate", "Active from - Help"},
        {"OK", "Date and Time Selection - Help"},
    };
    for (const Case& c : dateType) {
        SCOPED_TRACE(c.focus);
        QString title;
        inspect(asCriterion(dayListCriterion({daysOfMonth({1}, {1}).get()})), [&](QWidget* dialog) {
            pressOn(control(dialog, c.focus), Qt::Key_F1);
            title = takeHelpWindowTitle();
            // F1 must leave the dialog open; help is shown beside it, not in its place.
            EXPECT_TRUE(dialog->isVisible());
        });
        EXPECT_EQ(title, c.title);
    }

    const Case selectDays[] = {
        {"selectedMonths_4", "Months - Help"},
        {"Cancel", "Select Days - Help"},
    };
    // The same check one dialog deeper: selectedMonths_4 answers with the topic Months, while
    // Cancel falls back to the window's topic.
    for (const Case& c : selectDays) {
        SCOPED_TRACE(c.focus);
        QString title;
        inSelectDays([&](QWidget* dialog) {
            pressOn(control(dialog, c.focus), Qt::Key_F1);
            title = takeHelpWindowTitle();
        });
        EXPECT_EQ(title, c.title);
    }
}

TEST_F(ContextHelpTest, ShiftF1ThenAClickOpensTheClickedControlsTopic)
{
    QString title;
    inspect(asCriterion(dayListCriterion({})), [&](QWidget* dialog) {
        pressOn(control(dialog, "specifyDays"), Qt::Key_F1, Qt::ShiftModifier);
        // No text of Qt's own: the mode is entered instead.
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        auto* list = control<QListWidget>(dialog, "daySpecificationList");
        // An item view gets its mouse events through its viewport, so the click is sent there and
        // not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        title = takeHelpWindowTitle();
        // One click uses the mode up; the next click acts on the controls again.
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    });
    EXPECT_EQ(title, "List of day specifications - Help");

    // Cleared so that the title from the first dialog cannot satisfy the check for the second.
    title.clear();
    inSelectDays([&](QWidget* dialog) {
        pressOn(control(dialog, "selectedMonths_0"), Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        QWidget* month = control(dialog, "selectedMonths_7");
        const bool checked = qobject_cast<QCheckBox*>(month)->isChecked();
        // Five pixels from the left at half height is a spot where an ordinary click would toggle
        // the check box, so an unchanged state shows that the click was taken by the help mode.
        QTest::mouseClick(month, Qt::LeftButton, {}, QPoint(5, month->height() / 2));
        title = takeHelpWindowTitle();
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        // The click only asked for help.
        EXPECT_EQ(qobject_cast<QCheckBox*>(month)->isChecked(), checked);
    });
    EXPECT_EQ(title, "Months - Help");
}

TEST_F(ContextHelpTest, F1WithoutAHelpFileSaysSoLikeTheHelpButton)
{
    // Replaces the path SetUp gave, after SetUp has made sure that the built file exists.
    ASSERT_EQ(editor->put_HelpFileName(bstr("").get()), S_OK);
    QString text;
    // Queues a handler that keeps the message's text and closes the box. If the window is no
    // QMessageBox, `text` stays as it was and the comparison fails.
    auto expectMessage = [&] {
        driver.when(QString::fromLatin1(kHelpTitle), [&](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                text = mb->text();
            testsupport::ModalDriver::accept(box);
        });
    };
    inspect(
        asCriterion(intervalCriterion()),
        [](QWidget* dialog) { pressOn(control(dialog, "daysX"), Qt::Key_F1); }, expectMessage);
    EXPECT_EQ(text, "The help file could not be found.");

    // Without this, the message from the first dialog would satisfy the second check too.
    text.clear();
    driver.when(kDateTypeTitle, [](QWidget* dialog) {
        click(dialog, "daySpecAdd");
        click(dialog, "Cancel");
    });
    driver.when(kSelectDays, [](QWidget* selectDays) {
        pressOn(control(selectDays, "selectedMonths_0"), Qt::Key_F1);
        click(selectDays, "Cancel");
    });
    // Queued last because the message box is the last of the three windows to open: Date and Time
    // Selection, then Select Days, then the message.
    expectMessage();
    com::Ptr<ICriterion> criterion = asCriterion(dayListCriterion({}));
    runEdit(criterion);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(text, "The help file could not be found.");
}

TEST_F(ContextHelpTest, TheTimeListsPickerKeepsItsFixedFormatAndTheOthersFollowTheLocale)
{
    // Copies the default locale, which is global to the process, so that it can be put back after
    // the dialog has closed.
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    inspect(asCriterion(intervalCriterion()), [](QWidget* dialog) {
        // This picker must keep the 12-hour form although the German locale uses a 24-hour clock:
        // midnight reads 12:00 AM. The other pickers show no AM or PM, and the date is written
        // with dots.
        EXPECT_EQ(control<ui::DatePicker>(dialog, "selectedTime")->displayFormat(), "hh:mm AP");
        EXPECT_EQ(control<ui::DatePicker>(dialog, "selectedTime")->text(), "12:00 AM");
        for (const char* name : {"rangeStartTime", "activeStartTime"})
            EXPECT_FALSE(control<ui::DatePicker>(dialog, name)->displayFormat().contains("AP"))
                << name;
        EXPECT_TRUE(control<ui::DatePicker>(dialog, "activeStartDate")->text().contains("."));
    });
    QLocale::setDefault(saved);
}

} // namespace
