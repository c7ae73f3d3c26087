// SPDX-License-Identifier: MIT
// The day-specification list of the Date and Time Selection dialog: Add, Edit and Delete, with
// the Select Days dialog they open, keeping the list and the criterion's specifications in step.
#include "editortest.h"

using namespace editortest;

namespace {

class DayListTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        a = daysOfMonth({1}, {1});
        b = daysOfMonth({15}, {3, 4});
        c = daysOfMonth({2, 31}, {12});
        original = dayListCriterion({a.get(), b.get(), c.get()});
        ref = asCriterion(original);
    }

    // A Select Days step that ticks one more day of the month, then confirms or cancels.
    void onSelectDays(int day, bool confirm)
    {
        driver.when(QStringLiteral("Select Days"), [day, confirm](QWidget* days) {
            if (auto* list = control<QListWidget>(days, "daysOfMonth"))
                list->item(day - 1)->setCheckState(Qt::Checked);
            click(days, confirm ? "OK" : "Cancel");
        });
    }

    // The specifications of the criterion handed back, as descriptions.
    QStringList handedBack() const
    {
        QStringList texts;
        auto list = ref.as<IDayListCriterion>();
        if (!list)
            return texts;
        com::Ptr<IDaySpecifications> specs;
        list->get_DaySpecifications(specs.put());
        LONG count = 0;
        specs->get_Count(&count);
        for (LONG i = 1; i <= count; ++i) {
            com::Ptr<IDaySpecification> daySpec;
            specs->get_Item(i, daySpec.put());
            texts << description(daySpec.get());
        }
        return texts;
    }

    com::Ptr<IDaySpecification> a, b, c;
    com::Ptr<IDayListCriterion> original;
    com::Ptr<ICriterion> ref;
};

TEST_F(DayListTest, AddAppendsAConfirmedSpecificationOnly)
{
    QStringList afterCancel, afterAdd;
    onDialog([&](QWidget* dialog) {
        click(dialog, "daySpecAdd");
        afterCancel = listEntries(dialog, "daySpecificationList");
        click(dialog, "daySpecAdd");
        afterAdd = listEntries(dialog, "daySpecificationList");
        click(dialog, "OK");
    });
    onSelectDays(10, false);
    onSelectDays(10, true);
    ASSERT_EQ(runEdit(ref), zelvane_ui::kConfirmed);

    const QStringList before{description(a.get()), description(b.get()), description(c.get())};
    EXPECT_EQ(afterCancel, before);
    ASSERT_EQ(afterAdd.size(), 4);
    EXPECT_EQ(afterAdd.mid(0, 3), before);
    EXPECT_TRUE(afterAdd[3].contains("10")) << afterAdd[3].toStdString();
    EXPECT_EQ(handedBack(), afterAdd);
}

TEST_F(DayListTest, EditKeepsThePositionAndACancelledEditChangesNothing)
{
    const QString oldB = description(b.get());
    QStringList afterCancel, afterEdit;
    onDialog([&](QWidget* dialog) {
        clickListEntry(dialog, "daySpecificationList", 1);
        click(dialog, "daySpecEdit");
        afterCancel = listEntries(dialog, "daySpecificationList");
        click(dialog, "daySpecEdit");
        afterEdit = listEntries(dialog, "daySpecificationList");
        click(dialog, "OK");
    });
    onSelectDays(20, false);
    onSelectDays(20, true);
    ASSERT_EQ(runEdit(ref), zelvane_ui::kConfirmed);

    EXPECT_EQ(afterCancel, QStringList({description(a.get()), oldB, description(c.get())}));
    ASSERT_EQ(afterEdit.size(), 3);
    EXPECT_EQ(afterEdit[0], description(a.get()));
    EXPECT_NE(afterEdit[1], oldB);
    EXPECT_TRUE(afterEdit[1].contains("20")) << afterEdit[1].toStdString();
    EXPECT_EQ(afterEdit[2], description(c.get()));
    EXPECT_EQ(handedBack(), afterEdit);
    // The caller's own specification was never touched.
    EXPECT_EQ(description(b.get()), oldB);
}

// A double-click on an entry runs what Edit runs: Select Days on that entry, which the
// confirmed edit replaces in place.
TEST_F(DayListTest, DoubleClickingAnEntryEditsIt)
{
    const QString oldB = description(b.get());
    QStringList afterEdit;
    onDialog([&](QWidget* dialog) {
        auto* list = control<QListWidget>(dialog, "daySpecificationList");
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        afterEdit = listEntries(dialog, "daySpecificationList");
        click(dialog, "OK");
    });
    onSelectDays(20, true);
    ASSERT_EQ(runEdit(ref), zelvane_ui::kConfirmed);
    ASSERT_EQ(afterEdit.size(), 3);
    EXPECT_EQ(afterEdit[0], description(a.get()));
    EXPECT_TRUE(afterEdit[1].contains("20")) << afterEdit[1].toStdString();
    EXPECT_EQ(afterEdit[2], description(c.get()));
    EXPECT_EQ(description(b.get()), oldB);
}

TEST_F(DayListTest, DeletingTheFirstOfThreeKeepsTheOthersInOrder)
{
    QStringList afterDelete;
    QString buttons;
    bool selected = true;
    onDialog([&](QWidget* dialog) {
        clickListEntry(dialog, "daySpecificationList", 0);
        click(dialog, "daySpecDelete");
        afterDelete = listEntries(dialog, "daySpecificationList");
        selected = !control<QListWidget>(dialog, "daySpecificationList")->selectedItems().isEmpty();
        buttons = enabledStates(dialog, {"daySpecEdit", "daySpecDelete"});
        // With no entry selected, Edit opens nothing (a Select Days window would be left
        // without a step and fail the test).
        click(dialog, "daySpecEdit");
        click(dialog, "OK");
    });
    ASSERT_EQ(runEdit(ref), zelvane_ui::kConfirmed);

    EXPECT_EQ(afterDelete, QStringList({description(b.get()), description(c.get())}));
    EXPECT_FALSE(selected);
    EXPECT_EQ(buttons, "daySpecEdit=1 daySpecDelete=1");
    EXPECT_EQ(handedBack(), afterDelete);
}

} // namespace
