// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/dialogcorrections.h>
#include <ui/twips.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A dialog with a text box and three buttons, each counting its clicks.
class Dialog : public QDialog
{
public:
    Dialog()
    {
        setObjectName(QStringLiteral("dialog"));
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edit"));
        int x = 0;
        // Iterating over the addresses of the members lets one loop create and store the three
        // buttons, 60 pixels wide and 10 apart, at x = 0, 70 and 140.
        for (QPushButton** b : {&help, &ok, &cancel}) {
            *b = new QPushButton(QStringLiteral("button"), this);
            (*b)->setGeometry(x, 40, 60, 25);
            x += 70;
        }
        help->setObjectName(QStringLiteral("Help"));
        ok->setObjectName(QStringLiteral("OK"));
        cancel->setObjectName(QStringLiteral("Cancel"));
        resize(240, 80);
        for (QPushButton* b : {help, ok, cancel})
            connect(b, &QPushButton::clicked, this, [this, b] { ++clicks[b]; });
    }
    // The ASSERT macros return without a value, so this has to be a void function. The window must
    // be exposed and active before a widget in it can really hold the focus.
    void showAndFocus(QWidget* w)
    {
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        activateWindow();
        w->setFocus();
        ASSERT_TRUE(uitest::waitFor([w] { return w->hasFocus(); }));
    }

    QLineEdit* edit;
    QPushButton* help;
    QPushButton* ok;
    QPushButton* cancel;
    // Filled on demand: the first click, or a lookup with [], adds an entry starting at 0.
    std::map<QPushButton*, int> clicks;
};

class DialogHelpers : public uitest::UiTest
{
};

TEST_F(DialogHelpers, EnterPressesTheDefaultUnlessAnotherButtonHasTheFocus)
{
    Dialog d;
    ui::setDefaultButton(&d, d.help);
    d.showAndFocus(d.edit);
    QTest::keyClick(d.edit, Qt::Key_Return);
    EXPECT_EQ(d.clicks[d.help], 1);
    EXPECT_TRUE(d.isVisible());

    // The focused button takes Enter in place of the default one, so the count for help stays at
    // 1.
    d.ok->setFocus();
    QTest::keyClick(d.ok, Qt::Key_Return);
    EXPECT_EQ(d.clicks[d.ok], 1);
    EXPECT_EQ(d.clicks[d.help], 1);
    d.close();
}

TEST_F(DialogHelpers, WithoutDefaultButtonEnterPressesNothing)
{
    Dialog d;
    // Push buttons inside a QDialog are auto-default in Qt, so Enter would press one even though
    // no default was set. Both Return and the keypad's Enter are tried below.
    ui::setNoDefaultButton(&d);
    d.showAndFocus(d.edit);
    QTest::keyClick(d.edit, Qt::Key_Return);
    d.ok->setFocus();
    QTest::keyClick(d.ok, Qt::Key_Enter);
    EXPECT_TRUE(d.clicks.empty() ||
                (d.clicks[d.help] == 0 && d.clicks[d.ok] == 0 && d.clicks[d.cancel] == 0));
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.ok, Qt::Key_Space);
    EXPECT_EQ(d.clicks[d.ok], 1) << "Space still presses the focused button";
    d.close();
}

TEST_F(DialogHelpers, EscapePressesTheCancelButtonOrNothing)
{
    Dialog d;
    ui::setEscapeButton(&d, d.cancel);
    d.showAndFocus(d.edit);
    QTest::keyClick(d.edit, Qt::Key_Escape);
    EXPECT_EQ(d.clicks[d.cancel], 1);
    EXPECT_TRUE(d.isVisible()) << "the button's handler decides about closing";

    // A null button replaces the earlier choice and makes Escape do nothing at all. The result of
    // 0 equals QDialog::Rejected, so it is the visibility check that shows the dialog was not
    // rejected.
    ui::setEscapeButton(&d, nullptr);
    QTest::keyClick(d.edit, Qt::Key_Escape);
    EXPECT_EQ(d.clicks[d.cancel], 1);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
    d.close();
}

TEST_F(DialogHelpers, ClientAreaGoesWhereTheTableSays)
{
    struct Case
    {
        int twipsPerPixel;
        QPoint pixels;
    };
    // 2760 / 15 = 184 and 3750 / 15 = 250. At 12 twips a pixel, 3750 gives 312.5, which rounds up
    // to 313.
    for (const Case& c : {Case{15, QPoint(184, 250)}, Case{12, QPoint(230, 313)}}) {
        SCOPED_TRACE(c.twipsPerPixel);
        ui::setTwipsPerPixel(c.twipsPerPixel);
        QDialog d;
        d.resize(300, 100);
        ui::placeClientAreaTwips(&d, 2760, 3750);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // geometry() leaves out the window frame, so this compares the client area's corner and
        // not that of the title bar.
        EXPECT_EQ(d.geometry().topLeft(), c.pixels);
        EXPECT_EQ(d.mapToGlobal(QPoint(0, 0)), c.pixels);
        d.close();
    }
    // The scale is shared by the whole process, so the 12 of the last case must not stay behind.
    ui::setTwipsPerPixel(0);
}

TEST_F(DialogHelpers, ComboFilledWithoutSelectionShowsNone)
{
    QComboBox combo;
    // Plain QComboBox selects the first item added to an empty list and signals it. The spy
    // catches a selection that was made and then undone.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    ui::addComboItems(&combo, {QStringLiteral("before"), QStringLiteral("after")});
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());
    EXPECT_EQ(changed.count(), 0);

    combo.setCurrentIndex(1);
    ui::addComboItems(&combo, {QStringLiteral("third")});
    EXPECT_EQ(combo.currentIndex(), 1) << "a selection is kept";
    ui::clearComboSelection(&combo);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(DialogHelpers, RemovingTheSelectedRowLeavesNoSelection)
{
    QListWidget list;
    list.addItems(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list.setCurrentRow(1);
    QSignalSpy rows(&list, &QListWidget::currentRowChanged);
    ui::removeListRow(&list, 1);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // Qt would move the current row to a neighbour when its item goes; that intermediate row must
    // not be signalled.
    ASSERT_EQ(rows.count(), 1) << "only the final state is announced";
    EXPECT_EQ(rows.at(0).at(0).toInt(), -1);

    // The list is now a, c, d, so row 2 is d. Removing row 0 shifts d to row 1, which is why it is
    // checked by text and not by number.
    list.setCurrentRow(2);
    ui::removeListRow(&list, 0);
    EXPECT_EQ(list.currentItem()->text(), QStringLiteral("d")) << "another row keeps its selection";
    EXPECT_TRUE(list.currentItem()->isSelected());
    // A row past the end is ignored, leaving c and d.
    ui::removeListRow(&list, 7);
    EXPECT_EQ(list.count(), 2);
}

} // namespace
