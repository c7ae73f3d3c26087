// Both dialogs for people who do not see the pictures or do not use a mouse: every picture
// button and list says what it is, and every command has a keyboard way to it.
#include "editortest.h"

#include "dlgdatetype.h"
#include "dlgdayselect.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace editortest;

namespace {

class AccessibilityTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_TRUE(testsupport::expectNoTopLevelWindows()); }
    testsupport::TempRegistry registry{"zelvane", "faultkit", "faultlens"};

    static void expectDescribed(QWidget* dialog)
    {
        for (auto* b : dialog->findChildren<QAbstractButton*>()) {
            SCOPED_TRACE(b->objectName().toStdString());
            if (b->text().isEmpty()) { // a picture button
                EXPECT_FALSE(b->toolTip().isEmpty());
                EXPECT_FALSE(b->accessibleName().isEmpty());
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
            EXPECT_FALSE(w->accessibleName().isEmpty());
        }
    }
    // Every button, check box and option button takes the focus from the keyboard.
    static void expectReachableByKeyboard(QWidget* dialog)
    {
        for (auto* b : dialog->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(dialog))
                continue;
            SCOPED_TRACE(b->objectName().toStdString());
            EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
        }
    }
};

TEST_F(AccessibilityTest, DateAndTimeSelectionDescribesItsPicturesAndLists)
{
    zelvane_ui::dlgDateType dialog;
    expectDescribed(&dialog);
    expectReachableByKeyboard(&dialog);
}

TEST_F(AccessibilityTest, SelectDaysDescribesItsListsAndComboBoxes)
{
    zelvane_ui::dlgDaySelect dialog;
    expectDescribed(&dialog);
    expectReachableByKeyboard(&dialog);
}

} // namespace
