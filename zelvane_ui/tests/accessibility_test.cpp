// SPDX-License-Identifier: MIT
// Both dialogs for people who do not see the pictures or do not use a mouse: every picture
// button and list says what it is, and every command has a keyboard way to it.
#include "editortest.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStringList>

using namespace editortest;

namespace {

class AccessibilityTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_TRUE(testsupport::expectNoTopLevelWindows()); }
    testsupport::TempRegistry registry{"zelvane", "faultkit", "faultlens"};

    // What a check looked at, by object name: a dialog whose controls were not found (an empty
    // or unloaded form) must not pass for lack of anything to check.
    struct Checked
    {
        QSet<QString> pictureButtons;
        QSet<QString> lists;
        QSet<QString> buttons;
    };

    static Checked expectDescribedAndReachable(QWidget* dialog)
    {
        Checked checked;
        for (auto* b : dialog->findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            if (b->text().isEmpty()) { // a picture button
                checked.pictureButtons << b->objectName();
                EXPECT_FALSE(b->toolTip().isEmpty());
                EXPECT_FALSE(b->accessibleName().isEmpty());
            }
            // Every button, check box and option button takes the focus from the keyboard.
            if (b->isVisibleTo(dialog)) {
                checked.buttons << b->objectName();
                EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
            }
        }
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w) &&
                !qobject_cast<QLineEdit*>(w))
                continue;
            if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget()))
                continue; // the edit inside a combo box
            if (!w->property("whatsThisTopic").isValid())
                continue; // parts of composite controls (pickers)
            SCOPED_TRACE(w->objectName().toStdString());
            checked.lists << w->objectName();
            EXPECT_FALSE(w->accessibleName().isEmpty());
        }
        return checked;
    }

    static void expectAmong(const QSet<QString>& checked, const QStringList& expected,
                            const char* what)
    {
        for (const QString& name : expected)
            EXPECT_TRUE(checked.contains(name))
                << what << " " << name.toStdString() << " was not checked";
    }
};

TEST_F(AccessibilityTest, DateAndTimeSelectionDescribesItsPicturesAndLists)
{
    zelvane_ui::dlgDateType dialog;
    const Checked checked = expectDescribedAndReachable(&dialog);
    expectAmong(checked.pictureButtons,
                {"daySpecAdd", "daySpecDelete", "daySpecEdit", "updateTime", "deleteTime"},
                "picture button");
    expectAmong(checked.lists,
                {"daysX", "daySpecificationList", "timeX", "timeInterval", "timeList"},
                "list or text box");
    expectAmong(checked.buttons,
                {"everyXDays", "specifyDays", "timeOption_0", "timeOption_1", "enableActiveEnd",
                 "holidayTreatment_0", "holidayTreatment_1", "holidayTreatment_2", "Help", "OK",
                 "Cancel"},
                "button");
}

TEST_F(AccessibilityTest, SelectDaysDescribesItsListsAndComboBoxes)
{
    zelvane_ui::dlgDaySelect dialog;
    const Checked checked = expectDescribedAndReachable(&dialog);
    expectAmong(checked.lists,
                {"daysOfMonth", "specifiedWeekdaysList", "floatingOffset",
                 "floatingOffsetBeforeAfter", "occurrence", "floatingOffsetDayList", "offsetFrom",
                 "eomOffset", "eomOffsetBeforeAfter", "easterOffset", "EasterOffsetBeforeAfter"},
                "list or text box");
    QStringList buttons = {"specificationType_0",
                           "specificationType_1",
                           "specificationType_2",
                           "specificationType_3",
                           "specificationType_4",
                           "selectOffsetBase",
                           "Help",
                           "OK",
                           "Cancel"};
    for (int month = 0; month < 12; ++month)
        buttons << QStringLiteral("selectedMonths_%1").arg(month);
    expectAmong(checked.buttons, buttons, "button");
}

} // namespace
