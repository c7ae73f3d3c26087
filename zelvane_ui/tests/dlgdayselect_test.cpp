// SPDX-License-Identifier: MIT
// The Select Days dialog on day specifications of the engine: its layout, the enabling of the
// rows, loading, confirming with the number test and the engine's findings, and the base day
// edited in nested dialogs.
#include "dayspec_testing.h"

#include "componentstate_p.h"
#include "dlgdayselect_p.h"

#include <com/object.h>
#include <testsupport/focus.h>
#include <testsupport/modaldriver.h>
#include <testsupport/tempregistry.h>

#include <ui/grid.h>
#include <ui/systemcolors.h>
#include <ui/twips.h>

#include <QApplication>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>

#include <memory>

using namespace daytest;
using zelvane_ui::dlgDaySelect;

namespace {

// The list spans all five rows, so a test that loops over it checks both the row that should be
// enabled and the four that should not. Controls are looked up by object name, so a renamed
// control has to be renamed here too, capital letters included, as in "EasterOffsetBeforeAfter".
// The option buttons and labels are left out because choosing a kind does not disable them.
const char* const kRowControls[] = {
    "daysOfMonth",  "specifiedWeekdaysList",   "floatingOffset", "floatingOffsetBeforeAfter",
    "occurrence",   "floatingOffsetDayList",   "eomOffset",      "eomOffsetBeforeAfter",
    "easterOffset", "EasterOffsetBeforeAfter", "offsetFrom",     "selectOffsetBase",
};
// These three also change their background with their enabled state, which the combo boxes and
// lists are not tested for. That is why they have a list of their own beside kRowControls.
const char* const kTextBoxes[] = {"floatingOffset", "eomOffset", "easterOffset"};

class DaySelectTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One instance serves the whole suite. It is created before the first test and released in
        // TearDownTestSuite, so the tests share it and none may rely on finding it fresh.
        s_registry = std::make_unique<testsupport::TempRegistry>(
            std::initializer_list<std::string>{"zelvane", "faultkit", "faultlens"});
    }
    static void TearDownTestSuite() { s_registry.reset(); }

    void TearDown() override
    {
        // The dialog of the last show() is itself a top-level window, so it has to be destroyed
        // before the check. Whatever the check then finds was left behind by the test, for example
        // a nested dialog or a message box.
        m_dialog.reset();
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }

    // A dialog shown (and so loaded) on dayEntry, without a modal loop.
    dlgDaySelect* show(IDaySpecification* dayEntry)
    {
        // Assigning the new dialog destroys the one from the previous call. A pointer returned
        // earlier in the same test dangles from here on, which is why the loops below fetch a new
        // pointer on each pass.
        m_dialog = std::make_unique<dlgDaySelect>();
        // The object must be in place before show(), because showing is what loads the controls
        // from it.
        m_dialog->daySpec = com::Ptr<IDaySpecification>(dayEntry);
        m_dialog->show();
        return m_dialog.get();
    }
    // A temporary such as show(newSpec()) is gone at the end of the calling statement. After that
    // the dialog's daySpec is what refers to the object, so a test that wants to read the result
    // must keep a pointer of its own.
    dlgDaySelect* show(const com::Ptr<IDaySpecification>& dayEntry) { return show(dayEntry.get()); }

    static inline std::unique_ptr<testsupport::TempRegistry> s_registry;
    std::unique_ptr<dlgDaySelect> m_dialog;
};

// ---- layout ---------------------------------------------------------------------------------

struct Placement
{
    const char* name;
    // Compared with inherits(), so a control of a derived class also passes.
    const char* kind;
    // An empty string is not the same as nullptr: "" demands that the control shows no text, which
    // is how the empty text boxes are checked, while nullptr skips the comparison.
    const char* caption; // nullptr: none
    // Relative to the parent widget, which is one of the two frames or the dialog itself. The
    // expected parent is worked out from the name in the layout test.
    int left, top, width, height;
    // The numbers do not follow the rows from top to bottom. offsetFrom has 37, after Cancel with
    // 26, and the tab order test shows the effect of that.
    int tabIndex;
    int topic; // 0: none
    bool enabled;
    // For an array member this equals the number at the end of its object name, so
    // selectedMonths_4 carries index 4 and stands for May.
    int index; // -1: not a member of an array
};

// The form's table: positions in twips within the container.
// clang-format off
const Placement kPlacements[] = {
    {"Frame1", "QGroupBox", "Months", 120, 120, 3855, 1335, 0, 101, true, -1},
    {"Frame2", "QGroupBox", "Days", 120, 1680, 7575, 4335, 13, 0, true, -1},
    {"Help", "QPushButton", "&Help", 4560, 6240, 975, 375, 39, 0, true, -1},
    {"OK", "QPushButton", "OK", 5640, 6240, 975, 375, 25, 0, true, -1},
    {"Cancel", "QPushButton", "Cancel", 6720, 6240, 975, 375, 26, 0, true, -1},
    {"selectedMonths_0", "QCheckBox", "January", 120, 240, 975, 255, 1, 101, true, 0},
    {"selectedMonths_1", "QCheckBox", "February", 120, 480, 975, 255, 2, 101, true, 1},
    {"selectedMonths_2", "QCheckBox", "March", 120, 720, 975, 255, 3, 101, true, 2},
    {"selectedMonths_3", "QCheckBox", "April", 120, 960, 975, 255, 4, 101, true, 3},
    {"selectedMonths_4", "QCheckBox", "May", 1320, 240, 975, 255, 5, 101, true, 4},
    {"selectedMonths_5", "QCheckBox", "June", 1320, 480, 975, 255, 6, 101, true, 5},
    {"selectedMonths_6", "QCheckBox", "July", 1320, 720, 975, 255, 7, 101, true, 6},
    {"selectedMonths_7", "QCheckBox", "August", 1320, 960, 975, 255, 8, 101, true, 7},
    {"selectedMonths_8", "QCheckBox", "September", 2520, 240, 1215, 255, 9, 101, true, 8},
    {"selectedMonths_9", "QCheckBox", "October", 2520, 480, 975, 255, 10, 101, true, 9},
    {"selectedMonths_10", "QCheckBox", "November", 2520, 720, 1095, 255, 11, 101, true, 10},
    {"selectedMonths_11", "QCheckBox", "December", 2520, 960, 1215, 255, 12, 101, true, 11},
    {"specificationType_0", "QRadioButton", "Trigger on these days of the month:", 120, 240, 2895, 255, 14, 102, true, 0},
    {"daysOfMonth", "QListWidget", nullptr, 3000, 240, 1215, 735, 23, 102, false, -1},
    {"specificationType_1", "QRadioButton", "Trigger on these days of the week:", 120, 1200, 2895, 255, 15, 103, true, 1},
    {"specifiedWeekdaysList", "QListWidget", nullptr, 3000, 1080, 3855, 735, 24, 103, false, -1},
    {"specificationType_2", "QRadioButton", "Trigger", 120, 2040, 855, 255, 16, 104, true, 2},
    {"floatingOffset", "QLineEdit", "", 960, 2025, 495, 285, 17, 105, false, -1},
    {"Label1", "QLabel", "days", 1560, 2040, 495, 255, 18, 0, true, -1},
    {"floatingOffsetBeforeAfter", "QComboBox", nullptr, 1920, 2010, 1095, 315, 19, 106, false, -1},
    {"Label2", "QLabel", "the", 3120, 2040, 375, 255, 20, 0, true, -1},
    {"occurrence", "QComboBox", nullptr, 3480, 2010, 1335, 315, 21, 107, false, -1},
    {"floatingOffsetDayList", "QComboBox", nullptr, 4920, 2010, 2535, 315, 22, 108, false, -1},
    {"offsetFrom", "QComboBox", nullptr, 960, 2370, 3135, 315, 37, 109, false, -1},
    {"selectOffsetBase", "QPushButton", "Select...", 4200, 2400, 735, 255, 38, 110, false, -1},
    {"specificationType_3", "QRadioButton", "Trigger", 120, 3000, 855, 255, 27, 111, true, 3},
    {"eomOffset", "QLineEdit", "", 960, 2985, 495, 285, 29, 111, false, -1},
    {"Label4", "QLabel", "days", 1560, 3000, 495, 255, 31, 0, true, -1},
    {"eomOffsetBeforeAfter", "QComboBox", nullptr, 1920, 2970, 1095, 315, 30, 111, false, -1},
    {"Label5", "QLabel", "the last day of the month", 3120, 3000, 1815, 255, 32, 0, true, -1},
    {"specificationType_4", "QRadioButton", "Trigger", 120, 3480, 855, 255, 28, 112, true, 4},
    {"easterOffset", "QLineEdit", "", 960, 3495, 495, 285, 33, 112, false, -1},
    {"Label6", "QLabel", "days", 1560, 3510, 495, 255, 35, 0, true, -1},
    {"EasterOffsetBeforeAfter", "QComboBox", nullptr, 1920, 3480, 1095, 315, 34, 112, false, -1},
    {"Label7", "QLabel", "Easter", 3120, 3510, 1815, 255, 36, 0, true, -1},
};
// clang-format on

QString captionOf(const QWidget* w)
{
    // QAbstractButton covers push buttons, check boxes and option buttons at once. A text box has
    // no caption, so its text stands in for one. Any other widget gives a null string, and the
    // table avoids that case by giving such controls a nullptr caption.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}

TEST_F(DaySelectTest, ControlsStandWhereTheFormPlacesThemOnEveryScreen)
{
    // At 15 twips per pixel every length in the table is a whole number of pixels. At 12 some are
    // not, so the second pass exercises the rounding.
    for (const int twipsPerPixel : {15, 12}) {
        SCOPED_TRACE(testing::Message() << twipsPerPixel << " twips per pixel");
        // The scale is set before the dialog is constructed, so that the dialog computes its
        // geometry with it.
        ui::setTwipsPerPixel(twipsPerPixel);
        dlgDaySelect dialog;
        // Rounding to whole pixels may move a length by up to half a pixel.
        const int slack = twipsPerPixel / 2;
        // Converting back shows why a tolerance is needed. A top of 2025 twips at 12 per pixel is
        // 168.75 pixels, which rounds to 169 and returns as 2028, 3 off and within the slack of 6.
        const auto twips = [](int pixels) { return ui::pixelsToTwips(pixels); };

        EXPECT_EQ(dialog.windowTitle(), "Select Days");
        EXPECT_NEAR(twips(dialog.width()), 7800, slack);
        EXPECT_NEAR(twips(dialog.height()), 6765, slack);
        // Equal minimum and maximum sizes are how a Qt window is fixed in size, so comparing the
        // two is enough without naming the size again.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the window is not resizable";
        const Qt::WindowFlags flags = dialog.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowContextHelpButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(p.name);
            auto* w = dialog.findChild<QWidget*>(QLatin1String(p.name));
            // A missing control ends the test here, since each check below would dereference the
            // null pointer.
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->inherits(p.kind)) << w->metaObject()->className();
            if (p.caption) {
                EXPECT_EQ(captionOf(w), QString::fromLatin1(p.caption));
            }
            const QRect r = w->geometry();
            EXPECT_NEAR(twips(r.x()), p.left, slack);
            EXPECT_NEAR(twips(r.y()), p.top, slack);
            EXPECT_NEAR(twips(r.width()), p.width, slack);
            EXPECT_NEAR(twips(r.height()), p.height, slack);
            EXPECT_EQ(w->property("tabIndex").toInt(), p.tabIndex);
            if (p.topic) {
                EXPECT_EQ(w->property("whatsThisTopic").toInt(), p.topic);
            } else {
                // Absence is tested with isValid(), because toInt() on a property that was never
                // set also gives 0 and could not tell "no topic" from a topic of 0.
                EXPECT_FALSE(w->property("whatsThisTopic").isValid());
            }
            EXPECT_EQ(w->isEnabled(), p.enabled);
            if (p.index >= 0) {
                EXPECT_EQ(w->property("index").toInt(), p.index);
            }
            // The months lie in the first frame, the rows of the kinds in the second.
            const QString name = QString::fromLatin1(p.name);
            // The branches are tried in order: the months first, then the frames and the three
            // buttons, which lie directly on the dialog and give nullptr, and everything else
            // belongs to the Days frame. A new control outside the frames has to be added to the
            // middle branch.
            const char* frame =
                name.startsWith("selectedMonths") ? "Frame1"
                : name.startsWith("Frame") || name == "Help" || name == "OK" || name == "Cancel"
                    ? nullptr
                    : "Frame2";
            if (frame) {
                EXPECT_EQ(w->parentWidget()->objectName(), frame);
            } else {
                EXPECT_EQ(w->parentWidget(), &dialog);
            }
        }
    }
    // The scale belongs to the ui library and not to the dialog, so without this call the tests
    // that follow would run at 12 twips per pixel, the last value of the loop.
    ui::setTwipsPerPixel(0);
}

TEST_F(DaySelectTest, BeforeLoadingEveryValueControlIsDisabledAndEveryChoiceCleared)
{
    // Constructed but never shown, so nothing has been loaded and no day specification is set.
    dlgDaySelect dialog;
    // The value goes from 0 here to 2 once the dialog has loaded, and to 1 only when a
    // confirmation is accepted. Closing in any other way therefore leaves 2.
    EXPECT_EQ(dialog.formresult, 0);
    EXPECT_FALSE(dialog.isLoaded());
    for (const char* name : kRowControls)
        EXPECT_FALSE(enabled(&dialog, name)) << name;
    for (const char* name : kTextBoxes) {
        auto* box = control<QLineEdit>(&dialog, QString::fromLatin1(name));
        // The colour is compared by its index among the system colours and not by its RGB value,
        // so the result does not depend on the colours of the machine.
        EXPECT_EQ(ui::systemColorIndex(box, QPalette::Base), ui::ColorGrayText) << name;
        EXPECT_TRUE(box->text().isEmpty());
    }
    for (int i = 0; i < 5; ++i) {
        auto* option =
            control<QRadioButton>(&dialog, QStringLiteral("specificationType_%1").arg(i));
        EXPECT_TRUE(option->isEnabled());
        EXPECT_FALSE(option->isChecked());
    }
    for (int i = 0; i < 12; ++i) {
        auto* month = control<QCheckBox>(&dialog, QStringLiteral("selectedMonths_%1").arg(i));
        EXPECT_TRUE(month->isEnabled());
        EXPECT_FALSE(month->isChecked());
    }
    // The entries are filled in by loading and not by the constructor, so both the lists and the
    // combo boxes are still empty.
    for (QListWidget* list : dialog.findChildren<QListWidget*>())
        EXPECT_EQ(list->count(), 0);
    for (QComboBox* combo : dialog.findChildren<QComboBox*>()) {
        EXPECT_EQ(combo->count(), 0);
        EXPECT_FALSE(combo->isEditable()) << "drop-down lists take no typing";
    }
}

TEST_F(DaySelectTest, TabVisitsTheControlsInTheFormsOrderSkippingDisabledOnes)
{
    // Kind 3 enables the first line of the n-th weekday row; the lists stay disabled.
    dlgDaySelect* dialog = show(newSpec({.kind = zelvane::KindFloating, .weekdays = bit(2)}));
    ASSERT_TRUE(testsupport::focusOn(control<QCheckBox>(dialog, "selectedMonths_0")));
    QStringList visited;
    // The cycle has 21 stops: 12 months, one option button, four controls of the chosen row, then
    // OK, Cancel, offsetFrom and Help. Three more steps prove that Tab wraps round to the first
    // month.
    for (int i = 0; i < 24; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "after " << visited.join(' ').toStdString();
        visited << focused->objectName();
        // The name is recorded before the key is sent, so the first entry is the control focused
        // above. Tab goes to whichever widget has the focus at that moment.
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    // offsetFrom comes after OK and Cancel although it stands in the chosen row, because its tab
    // index is 37 against their 25 and 26. "Select..." with 38 is missing since no base is loaded
    // and it is disabled.
    const QStringList expected = {
        "selectedMonths_0",
        "selectedMonths_1",
        "selectedMonths_2",
        "selectedMonths_3",
        "selectedMonths_4",
        "selectedMonths_5",
        "selectedMonths_6",
        "selectedMonths_7",
        "selectedMonths_8",
        "selectedMonths_9",
        "selectedMonths_10",
        "selectedMonths_11",
        // One stop for the group of option buttons: the chosen one.
        "specificationType_2",
        "floatingOffset",
        "floatingOffsetBeforeAfter",
        "occurrence",
        "floatingOffsetDayList",
        "OK",
        "Cancel",
        "offsetFrom",
        "Help",
        "selectedMonths_0",
        "selectedMonths_1",
        "selectedMonths_2",
    };
    // Both sequences are joined into one string, so a failure prints the whole path and not just
    // the first difference.
    EXPECT_EQ(visited.join(' ').toStdString(), expected.join(' ').toStdString());
    dialog->close();
}

// ---- kinds and enabling ---------------------------------------------------------------------

struct Enabling
{
    // Counted from 0 like the option buttons. The kind stored in the object is one higher, so
    // option 2 is kind 3, KindFloating.
    int option;
    // Complete for the row: any control of kRowControls that is not named here is expected to be
    // disabled.
    QStringList enabled; // of kRowControls
    // Only Easter locks the months, as the date it counts from is not bound to chosen months.
    bool monthsEnabled;
};

// An entry's position equals its option number. The Easter test relies on this when it takes
// kEnabling[4] and kEnabling[0] directly.
const Enabling kEnabling[] = {
    {0, {"daysOfMonth"}, true},
    {1, {"specifiedWeekdaysList"}, true},
    // "Select..." is not among them: only the choice in offsetFrom enables it.
    {2,
     {"floatingOffset", "floatingOffsetBeforeAfter", "occurrence", "floatingOffsetDayList",
      "offsetFrom"},
     true},
    {3, {"eomOffset", "eomOffsetBeforeAfter"}, true},
    {4, {"easterOffset", "EasterOffsetBeforeAfter"}, false},
};

// Checks the dialog against one table entry in both directions. No entry names selectOffsetBase,
// so the caller must either have loaded no base or have clicked a kind option after loading,
// otherwise "Select..." is enabled and the check fails.
void expectRowEnabled(const QWidget* dialog, const Enabling& e)
{
    for (const char* name : kRowControls)
        EXPECT_EQ(enabled(dialog, name), e.enabled.contains(QLatin1String(name))) << name;
    for (const char* name : kTextBoxes) {
        auto* box = control<QLineEdit>(dialog, QString::fromLatin1(name));
        // The background has to follow the enabled state that the control really has. Whether that
        // state is the right one was checked in the loop above.
        EXPECT_EQ(ui::systemColorIndex(box, QPalette::Base),
                  box->isEnabled() ? ui::ColorWindow : ui::ColorGrayText)
            << name;
    }
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(enabled(dialog, qPrintable(QStringLiteral("selectedMonths_%1").arg(i))),
                  e.monthsEnabled);
}

// Each option is clicked on a freshly loaded dialog. The first entry clicks option 0, which is
// already chosen, and this too must disable "Select...".
TEST_F(DaySelectTest, ChoosingAKindEnablesOnlyItsRow)
{
    // Loaded with a base, so "Select..." starts enabled and every kind change must disable it.
    const auto dayEntry = newSpec({.kind = zelvane::KindDaysOfMonth, .days = bit(1)});
    setBase(dayEntry.get(), newSpec().get());
    for (const Enabling& e : kEnabling) {
        SCOPED_TRACE(testing::Message() << "option " << e.option);
        dlgDaySelect* dialog = show(dayEntry);
        // The precondition that gives the test its force: the base alone enables "Select...", even
        // though the loaded kind is 1 and its own row is the list of days. Without it the check
        // for a disabled button would pass for the wrong reason.
        ASSERT_TRUE(enabled(dialog, "selectOffsetBase"));
        clickOption(dialog, e.option);
        EXPECT_TRUE(
            control<QRadioButton>(dialog, QStringLiteral("specificationType_%1").arg(e.option))
                ->isChecked());
        expectRowEnabled(dialog, e);
        // Closing writes nothing, so the same day specification with its base serves for the next
        // option.
        dialog->close();
    }
}

// The counterpart of the test above: here the kind comes from the object and no option is clicked.
// No base is set, as it would enable "Select...", which expectRowEnabled expects to be disabled.
TEST_F(DaySelectTest, LoadingEnablesTheRowOfTheObjectsKind)
{
    for (const Enabling& e : kEnabling) {
        SCOPED_TRACE(testing::Message() << "kind " << e.option + 1);
        dlgDaySelect* dialog = show(newSpec({.kind = e.option + 1, .weekdays = bit(2)}));
        EXPECT_TRUE(
            control<QRadioButton>(dialog, QStringLiteral("specificationType_%1").arg(e.option))
                ->isChecked());
        expectRowEnabled(dialog, e);
        dialog->close();
    }
}

// On opening, each list shows its first ticked entry; the selection and the ticks stay.
TEST_F(DaySelectTest, EachListOpensScrolledToItsFirstTickedEntry)
{
    struct Case
    {
        const char* name;
        Fields fields;
        const char* list;
        int first; // row of the first ticked entry
    };
    const Case cases[] = {
        {"days 15 and 31", {.kind = 1, .days = bits(15, 31)}, "daysOfMonth", 14},
        {"the last day", {.kind = 1, .days = bits(31)}, "daysOfMonth", 30},
        {"any business day", {.kind = 2, .weekdays = bits(10)}, "specifiedWeekdaysList", 9},
        {"the weekdays of another kind",
         {.kind = 3, .weekdays = bits(11), .occurrence = 2},
         "specifiedWeekdaysList",
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlgDaySelect* dialog = show(newSpec(c.fields));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto* list = control<QListWidget>(dialog, c.list);
        ASSERT_TRUE(list);
        const QRect shown = list->viewport()->rect();
        const QRect entry = list->visualItemRect(list->item(c.first));
        EXPECT_TRUE(entry.top() >= shown.top() && entry.bottom() <= shown.bottom())
            << "row " << c.first << " is out of view";
        EXPECT_TRUE(list->selectedItems().isEmpty());
        for (int row = 0; row < list->count(); ++row)
            EXPECT_EQ(list->item(row)->checkState() == Qt::Checked,
                      row == c.first || (c.first == 14 && row == 30))
                << "row " << row;
        dialog->close();
    }
}

TEST_F(DaySelectTest, EasterUnchecksAndLocksTheMonthsWhichStayUncheckedAfterwards)
{
    // Months are numbered from 1 in the object and from 0 in the dialog, so bits 1, 3 and 12
    // appear as check boxes 0, 2 and 11.
    dlgDaySelect* dialog = show(newSpec({.months = bits(1, 3, 12), .days = bit(5)}));
    EXPECT_EQ(checkedMonths(dialog), (QList<int>{0, 2, 11}));
    // The months are cleared by the click on the Easter option. Loading an Easter specification
    // does not clear them, as the loading and confirming tables show with months 3 and 4.
    clickOption(dialog, 4);
    EXPECT_EQ(checkedMonths(dialog), QList<int>{});
    expectRowEnabled(dialog, kEnabling[4]);
    clickOption(dialog, 0);
    expectRowEnabled(dialog, kEnabling[0]);
    EXPECT_EQ(checkedMonths(dialog), QList<int>{}) << "the months come back unchecked";
    dialog->close();
}

// The single offset of the object is shown in all three offset rows, and from then on each row is
// edited separately. The test changes two rows and checks that neither edit reached another row.
TEST_F(DaySelectTest, RowsKeepTheirValuesWhileOtherKindsAreChosen)
{
    // Loads "3" and "Before" into every offset row. So after "9" is typed the floating row still
    // reads "Before", a direction the test never picks.
    dlgDaySelect* dialog = show(newSpec({.kind = zelvane::KindEndOfMonth, .offset = -3}));
    clickOption(dialog, 2);
    typeInto(dialog, "floatingOffset", "9");
    clickOption(dialog, 4);
    typeInto(dialog, "easterOffset", "40");
    // Entry 0 is "After" and entry 1 is "Before". Only this row's direction is changed, and the
    // other two must keep "Before".
    pick(dialog, "EasterOffsetBeforeAfter", 0);
    clickOption(dialog, 3);
    EXPECT_EQ(text(dialog, "floatingOffset"), "9");
    EXPECT_EQ(selectedText(dialog, "floatingOffsetBeforeAfter"), "Before");
    EXPECT_EQ(text(dialog, "eomOffset"), "3");
    EXPECT_EQ(selectedText(dialog, "eomOffsetBeforeAfter"), "Before");
    EXPECT_EQ(text(dialog, "easterOffset"), "40");
    EXPECT_EQ(selectedText(dialog, "EasterOffsetBeforeAfter"), "After");
    dialog->close();
}

// Steps a user takes on the kind options and on offsetFrom.
struct Step
{
    enum
    {
        Kind,
        From
    } what;
    // For Kind the number of the option button, 0 to 4. For From the entry of offsetFrom: 0 counts
    // from the beginning of the month, 1 from a specified day.
    int value;
};

// The button's state is set by the latest of two kinds of event. A click on a kind option disables
// it, even on the option already chosen, while a pick in offsetFrom enables it for entry 1 and
// disables it for entry 0. Before either happens, it is enabled exactly when a base was loaded.
TEST_F(DaySelectTest, SelectFollowsTheLaterOfTheLastKindChangeAndTheLastPickInOffsetFrom)
{
    struct Case
    {
        const char* name;
        bool withBase;
        std::vector<Step> steps;
        bool selectEnabled;
    };
    // In "another row and back" the steps are From 1, Kind 0, Kind 2. The pick enables the button,
    // the first click disables it, and returning to the row does not enable it again. It takes one
    // more pick of entry 1, as the case after it shows.
    const Case cases[] = {
        {"loaded without base", false, {}, false},
        {"loaded with base", true, {}, true},
        {"a specified day picked", false, {{Step::From, 1}}, true},
        {"beginning of the month picked again", false, {{Step::From, 1}, {Step::From, 0}}, false},
        {"another row and back", false, {{Step::From, 1}, {Step::Kind, 0}, {Step::Kind, 2}}, false},
        {"another row, back, specified day picked again",
         false,
         {{Step::From, 1}, {Step::Kind, 1}, {Step::Kind, 2}, {Step::From, 1}},
         true},
        {"another row, back, beginning then specified day",
         false,
         {{Step::From, 1}, {Step::Kind, 3}, {Step::Kind, 2}, {Step::From, 0}, {Step::From, 1}},
         true},
        {"the chosen row clicked again", true, {{Step::Kind, 2}}, false},
        {"a row of another kind", true, {{Step::Kind, 4}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Kind 3 is loaded in every case, so offsetFrom is enabled from the start and can be
        // picked without clicking a kind option first, which would be an event of its own.
        const auto dayEntry = newSpec({.kind = zelvane::KindFloating, .weekdays = bit(2)});
        if (c.withBase)
            setBase(dayEntry.get(), newSpec().get());
        dlgDaySelect* dialog = show(dayEntry);
        for (const Step& step : c.steps) {
            if (step.what == Step::Kind)
                clickOption(dialog, step.value);
            else
                pick(dialog, "offsetFrom", step.value);
        }
        EXPECT_EQ(enabled(dialog, "selectOffsetBase"), c.selectEnabled);
        dialog->close();
    }
}

// ---- loading --------------------------------------------------------------------------------

TEST_F(DaySelectTest, LoadingFillsTheListsWithTheirFixedEntries)
{
    dlgDaySelect* dialog = show(newSpec());
    EXPECT_EQ(dialog->formresult, 2);
    QStringList days;
    // Entry i stands for day i + 1. Entry 30 is day 31 and doubles as the last day, hence its
    // different text.
    for (int d = 1; d <= 30; ++d)
        days << QString::number(d);
    days << "31 / Last Day";
    // One list serves two controls, the check list of row 2 and the combo box of row 3. Entry i
    // stands for weekday bit i + 1, so Sunday is bit 1 and the last entry is bit 11.
    const QStringList weekdays = {"Sunday",
                                  "Monday",
                                  "Tuesday",
                                  "Wednesday",
                                  "Thursday",
                                  "Friday",
                                  "Saturday",
                                  "Any Weekday (M-F)",
                                  "Any Weekend Day (Sa,Su)",
                                  "Any Business Day (M-F except holidays)",
                                  "Any Non-Business Day (Sa,Su, and holidays)"};
    // Entry i stands for occurrence i + 1, so "Nearest" is 1, "1st" is 2 and "31st / Last" is 32.
    // Occurrence 0 has no entry and leaves nothing selected.
    const QStringList occurrences = {
        "Nearest", "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",
        "8th",     "9th",  "10th", "11th", "12th", "13th", "14th", "15th",
        "16th",    "17th", "18th", "19th", "20th", "21st", "22nd", "23rd",
        "24th",    "25th", "26th", "27th", "28th", "29th", "30th", "31st / Last"};
    const auto listEntries = [&](const char* name) {
        QStringList entries;
        auto* list = control<QListWidget>(dialog, QString::fromLatin1(name));
        for (int i = 0; i < list->count(); ++i) {
            entries << list->item(i)->text();
            // A plain list item would look the same by its text, but it could not be ticked, and
            // the two lists take their choice from ticks.
            EXPECT_TRUE(list->item(i)->flags() & Qt::ItemIsUserCheckable) << name << " " << i;
        }
        return entries;
    };
    const auto comboEntries = [&](const char* name) {
        QStringList entries;
        auto* combo = control<QComboBox>(dialog, QString::fromLatin1(name));
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    };
    EXPECT_EQ(listEntries("daysOfMonth"), days);
    EXPECT_EQ(listEntries("specifiedWeekdaysList"), weekdays);
    EXPECT_EQ(comboEntries("floatingOffsetDayList"), weekdays);
    EXPECT_EQ(comboEntries("occurrence"), occurrences);
    for (const char* name :
         {"floatingOffsetBeforeAfter", "eomOffsetBeforeAfter", "EasterOffsetBeforeAfter"})
        EXPECT_EQ(comboEntries(name), (QStringList{"After", "Before"})) << name;
    EXPECT_EQ(comboEntries("offsetFrom"), (QStringList{"relative to the beginning of the month",
                                                       "relative to a specified day..."}));
    dialog->close();
}

// Loading fills every row from the object, whatever its kind. The cases therefore give values for
// rows that are not chosen as well, and only the enabling depends on the kind.
TEST_F(DaySelectTest, LoadingShowsEveryFieldInEveryRow)
{
    struct Case
    {
        const char* name;
        Fields fields;
        bool withBase;
        QList<int> months;
        QList<int> days;
        QList<int> weekdays;
        // The size of the offset without its sign, which is shown by the direction. INT32_MIN
        // becomes "2147483648", a number that a 32-bit signed integer cannot hold, so the size has
        // to be formed in a wider type.
        QString number; // shown in all three offset rows
        QString direction;
        QString occurrence;
        // The combo box can show one class only. With classes 2 and 4 it shows "Monday", the lower
        // of the two, while the check list ticks both. With no class it stays without a selection.
        QString weekdayClass;
        QString from;
        // Depends on the base alone. The end-of-month case with a base expects true even though
        // offsetFrom itself is disabled for that kind.
        bool selectEnabled;
    };
    const QString start = "relative to the beginning of the month";
    const QString specified = "relative to a specified day...";
    // What is expected where a case gives no months, since the day specification then has all
    // twelve.
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // clang-format off
    const Case cases[] = {
        {"days 1 and 31 of January and July", {.kind = 1, .months = bits(1, 7), .days = bits(1, 31)}, false,
         {0, 6}, {0, 30}, {}, "0", "After", "Nearest", "", start, false},
        {"weekday classes 2 and 4", {.kind = 2, .weekdays = bits(2, 4)}, false,
         all, {}, {1, 3}, "0", "After", "Nearest", "Monday", start, false},
        {"offset -3, the last occurrence",
         {.kind = 3, .months = bit(2), .weekdays = bit(11), .offset = -3, .occurrence = 32}, false,
         {1}, {}, {10}, "3", "Before", "31st / Last", "Any Non-Business Day (Sa,Su, and holidays)", start, false},
        {"n-th weekday with a base", {.kind = 3, .weekdays = bit(1), .offset = 7, .occurrence = 2}, true,
         all, {}, {0}, "7", "After", "1st", "Sunday", specified, true},
        {"end of month with a base", {.kind = 4, .months = 0, .offset = 365}, true,
         {}, {}, {}, "365", "After", "Nearest", "", specified, true},
        {"no occurrence, no weekday class", {.kind = 3, .offset = 1, .occurrence = 0}, false,
         all, {}, {}, "1", "After", "", "", start, false},
        {"the most negative offset", {.kind = 4, .offset = INT32_MIN}, false,
         all, {}, {}, "2147483648", "Before", "Nearest", "", start, false},
        {"the largest offset", {.kind = 5, .months = 0, .offset = INT32_MAX}, false,
         {}, {}, {}, "2147483647", "After", "Nearest", "", start, false},
        {"Easter keeps its months, locked", {.kind = 5, .months = bits(3, 4), .offset = -2}, false,
         {2, 3}, {}, {}, "2", "Before", "Nearest", "", start, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dayEntry = newSpec(c.fields);
        if (c.withBase)
            setBase(dayEntry.get(), newSpec().get());
        // Taken after the base is set and before the dialog exists, so a difference at the end can
        // only come from the dialog.
        const Fields before = read(dayEntry.get());
        dlgDaySelect* dialog = show(dayEntry);
        EXPECT_EQ(dialog->formresult, 2);
        EXPECT_TRUE(control<QRadioButton>(
                        dialog, QStringLiteral("specificationType_%1").arg(c.fields.kind - 1))
                        ->isChecked());
        EXPECT_EQ(checkedMonths(dialog), c.months);
        EXPECT_EQ(checkedEntries(dialog, "daysOfMonth"), c.days);
        EXPECT_EQ(checkedEntries(dialog, "specifiedWeekdaysList"), c.weekdays);
        // The same number and direction are expected in each offset row, including those of the
        // other kinds.
        for (const auto& [number, direction] :
             {std::pair{"floatingOffset", "floatingOffsetBeforeAfter"},
              std::pair{"eomOffset", "eomOffsetBeforeAfter"},
              std::pair{"easterOffset", "EasterOffsetBeforeAfter"}}) {
            EXPECT_EQ(text(dialog, number), c.number) << number;
            EXPECT_EQ(selectedText(dialog, direction), c.direction) << direction;
        }
        EXPECT_EQ(selectedText(dialog, "occurrence"), c.occurrence);
        EXPECT_EQ(selectedText(dialog, "floatingOffsetDayList"), c.weekdayClass);
        EXPECT_EQ(selectedText(dialog, "offsetFrom"), c.from);
        EXPECT_EQ(enabled(dialog, "selectOffsetBase"), c.selectEnabled);
        // Only the row of the n-th weekday lets the user choose where to count from, so this check
        // is independent of whether a base was loaded.
        EXPECT_EQ(enabled(dialog, "offsetFrom"), c.fields.kind == zelvane::KindFloating);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(enabled(dialog, qPrintable(QStringLiteral("selectedMonths_%1").arg(i))),
                      c.fields.kind != zelvane::KindEaster);
        EXPECT_EQ(read(dayEntry.get()), before) << "loading writes nothing";
        dialog->close();
    }
}

// ---- confirming -----------------------------------------------------------------------------

constexpr const char* kViewer = "Messages";
// shows() compares it with the full text of a cell, so it must match to the last character. This
// message has no full stop, the next one has.
constexpr const char* kNoNumber = "You must specify a number of days";
constexpr const char* kNoOccurrence = "You must choose an occurrence and a day of the week.";

// All texts of the error viewer's rows.
QStringList viewerTexts(QWidget* viewer)
{
    // Reads every cell row by row and skips empty ones, so the tests do not depend on which column
    // holds the message.
    QStringList texts;
    auto* grid = control<ui::Grid>(viewer, QStringLiteral("grid1"));
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            if (const QString t = grid->textMatrix(r, c); !t.isEmpty())
                texts << t;
    return texts;
}

bool shows(QWidget* viewer, const char* message)
{
    // QStringList::contains compares whole entries, so a message that merely includes this text
    // does not count.
    return viewerTexts(viewer).contains(QString::fromLatin1(message));
}

bool offered(QWidget* window, const char* button)
{
    // A missing button and a hidden one both give false. Since isVisible() needs the window to be
    // on screen, the answer means something only while the viewer is open, inside a driver
    // handler.
    auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
    return b && b->isVisible();
}

enum class BaseAfter
{
    // No base at all after confirming, even if one was loaded.
    None,
    // The loaded object itself and not merely one with equal fields, which is why the check uses
    // com::sameObject.
    AsLoaded
};

// Each case loads one specification, edits it like a user and presses OK. The loaded values are
// deliberately different from the expected ones in fields the chosen kind does not use, so
// leftovers would show up in the comparison.
TEST_F(DaySelectTest, ConfirmingWritesTheChosenRowAndTheMonthsAndResetsTheRest)
{
    struct Case
    {
        const char* name;
        Fields loaded;
        bool withBase;
        // Runs on the shown and loaded dialog, just before OK.
        std::function<void(QWidget*)> edit;
        // Compared as a whole. A field not named here has its default, so it is expected to be
        // reset. In the first case offset -4 and occurrence 5 are loaded but belong to other rows
        // and must be gone.
        Fields written;
        BaseAfter base;
    };
    const Case cases[] = {
        {"days 1 and 31 of January and July",
         {.kind = 2, .months = 0, .weekdays = bit(2), .offset = -4, .occurrence = 5},
         false,
         [](QWidget* d) {
             // No months are loaded in this case, so the two clicks tick January and July, bits 1
             // and 7. The list entries 0 and 30 are days 1 and 31.
             clickOption(d, 0);
             clickMonth(d, 0);
             clickMonth(d, 6);
             toggleEntry(d, "daysOfMonth", 0);
             toggleEntry(d, "daysOfMonth", 30);
         },
         {.kind = 1, .months = bits(1, 7), .days = bits(1, 31)},
         BaseAfter::None},
        {"Monday and Wednesday",
         {.kind = 1, .days = bit(5), .offset = 8},
         false,
         [](QWidget* d) {
             clickOption(d, 1);
             toggleEntry(d, "specifiedWeekdaysList", 1);
             toggleEntry(d, "specifiedWeekdaysList", 3);
         },
         {.kind = 2, .weekdays = bits(2, 4)},
         BaseAfter::None},
        {"2 days before the 1st Monday",
         {.kind = 1, .days = bit(9)},
         false,
         [](QWidget* d) {
             // "2" with direction entry 1, "Before", becomes offset -2. Occurrence entry 1 is
             // "1st", stored as 2, and weekday entry 1 is Monday, stored as bit 2.
             clickOption(d, 2);
             typeInto(d, "floatingOffset", "2");
             pick(d, "floatingOffsetBeforeAfter", 1);
             pick(d, "occurrence", 1);
             pick(d, "floatingOffsetDayList", 1);
         },
         {.kind = 3, .weekdays = bit(2), .offset = -2, .occurrence = 2},
         BaseAfter::None},
        {"the nearest Friday",
         {.kind = 3, .weekdays = bit(6), .offset = 4, .occurrence = 9},
         false,
         [](QWidget* d) { pick(d, "occurrence", 0); },
         {.kind = 3, .weekdays = bit(6), .offset = 4, .occurrence = 1},
         BaseAfter::None},
        {"minus 3 after is 3 before",
         {.kind = 1, .days = bit(1)},
         false,
         [](QWidget* d) {
             // No direction is picked, so it stays "After" from the loaded offset 0. The typed
             // minus sign is kept, and the result is -3.
             clickOption(d, 3);
             typeInto(d, "eomOffset", "-3");
         },
         {.kind = 4, .offset = -3},
         BaseAfter::None},
        {"5 days before the last day of the month",
         {.kind = 1, .days = bit(1)},
         false,
         [](QWidget* d) {
             clickOption(d, 3);
             typeInto(d, "eomOffset", "5");
             pick(d, "eomOffsetBeforeAfter", 1);
         },
         {.kind = 4, .offset = -5},
         BaseAfter::None},
        {"Easter chosen by hand writes no months",
         {.kind = 1, .days = bit(1)},
         false,
         [](QWidget* d) {
             // The click on the option has already unchecked every month, so months 0 is written.
             // Loading an Easter specification instead keeps its months, as the next case shows.
             clickOption(d, 4);
             typeInto(d, "easterOffset", "1");
         },
         {.kind = 5, .months = 0, .offset = 1},
         BaseAfter::None},
        {"Easter loaded with months keeps them",
         {.kind = 5, .months = bits(3, 4), .offset = -2},
         false,
         [](QWidget*) {},
         {.kind = 5, .months = bits(3, 4), .offset = -2},
         BaseAfter::None},
        {"n-th weekday keeps its base",
         {.kind = 3, .weekdays = bit(2), .occurrence = 2},
         true,
         [](QWidget*) {},
         {.kind = 3, .weekdays = bit(2), .occurrence = 2},
         BaseAfter::AsLoaded},
        {"counted from the beginning of the month: no base",
         {.kind = 3, .weekdays = bit(2), .occurrence = 2},
         true,
         [](QWidget* d) { pick(d, "offsetFrom", 0); },
         {.kind = 3, .weekdays = bit(2), .occurrence = 2},
         BaseAfter::None},
        {"another kind: no base",
         {.kind = 3, .weekdays = bit(2), .offset = 3, .occurrence = 2},
         true,
         [](QWidget* d) { clickOption(d, 3); },
         {.kind = 4, .offset = 3},
         BaseAfter::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dayEntry = newSpec(c.loaded);
        // Created for every case but attached only when withBase is set. Its own pointer is needed
        // later to tell whether the base found is this very object.
        const auto loadedBase = newSpec({.days = bit(1)});
        if (c.withBase)
            setBase(dayEntry.get(), loadedBase.get());
        dlgDaySelect* dialog = show(dayEntry);
        c.edit(dialog);
        click(dialog, "OK");
        // The dialog is hidden by OK but not destroyed, so its answer can still be read.
        EXPECT_EQ(dialog->formresult, 1);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(read(dayEntry.get()), c.written);
        const auto base = baseOf(dayEntry.get());
        if (c.base == BaseAfter::None) {
            EXPECT_FALSE(base);
        } else {
            EXPECT_TRUE(com::sameObject(base.get(), loadedBase.get()))
                << "the base written is the very object loaded";
        }
    }
}

// The typed number is rounded to a whole number first, and "Before" then reverses its sign. So
// "2.5" gives 2 or -2, and "3.5" gives 4 or -4. "-3" with "Before" becomes 3.
TEST_F(DaySelectTest, NumbersRoundHalvesToEvenAndTheDirectionSetsTheSign)
{
    struct Case
    {
        const char* text;
        int direction;
        LONG offset;
        bool beyondAYear; // the engine warns; Ignore accepts it
    };
    // The last case reaches INT32_MIN only by typing the minus sign with "After". The same day
    // written as "2147483648" with "Before" is refused, as the next test shows.
    const Case cases[] = {
        {"2.5", 0, 2, false},
        {"2.5", 1, -2, false},
        {"3.5", 0, 4, false},
        {"3.5", 1, -4, false},
        {"-3", 0, -3, false},
        {"-3", 1, 3, false},
        {" 7 ", 0, 7, false},
        {"0", 1, 0, false},
        {"2147483647", 0, INT32_MAX, true},
        {"2147483647", 1, -INT32_MAX, true},
        {"-2147483648", 0, INT32_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" direction " << c.direction);
        const auto dayEntry = newSpec({.kind = zelvane::KindEndOfMonth});
        dlgDaySelect* dialog = show(dayEntry);
        typeInto(dialog, "eomOffset", QString::fromLatin1(c.text));
        pick(dialog, "eomOffsetBeforeAfter", c.direction);
        testsupport::ModalDriver driver;
        if (c.beyondAYear) {
            // The handler has to be registered before OK is pressed, because the press does not
            // return until the viewer is closed. OKButton is the viewer's "Ignore".
            driver.when(kViewer, [](QWidget* viewer) {
                EXPECT_TRUE(offered(viewer, "OKButton"));
                testsupport::ModalDriver::clickButton(viewer, "OKButton");
            });
        }
        click(dialog, "OK");
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(dialog->formresult, 1);
        EXPECT_EQ(read(dayEntry.get()).offset, c.offset);
    }
}

// Runs every bad text in each of the three offset rows. All of them lead to the same message,
// whether the text is empty, not a number or out of range.
TEST_F(DaySelectTest, ANumberThatIsMissingOrDoesNotFitStopsTheConfirmation)
{
    struct Case
    {
        const char* text;
        int direction;
    };
    // The range is checked before and after the sign is applied. "2147483648" with "Before" would
    // give a value that fits, yet it is refused because the typed number does not. "-2147483648"
    // with "Before" fits as typed but not once it is reversed. "2147483647.5" fails because it
    // rounds up to 2147483648.
    const Case texts[] = {
        {"", 0},           {"   ", 0},          {"three", 0},       {"2147483648", 0},
        {"2147483648", 1}, {"2147483647.5", 0}, {"-2147483648", 1}, {"1e12", 0},
    };
    const struct
    {
        int option;
        const char* number;
        const char* direction;
    } rows[] = {
        {2, "floatingOffset", "floatingOffsetBeforeAfter"},
        {3, "eomOffset", "eomOffsetBeforeAfter"},
        {4, "easterOffset", "EasterOffsetBeforeAfter"},
    };
    for (const auto& row : rows) {
        for (const Case& c : texts) {
            SCOPED_TRACE(testing::Message()
                         << row.number << " \"" << c.text << "\" direction " << c.direction);
            // Loaded with kind 1, a day and offset 9, so the comparison at the end can tell the
            // values reset by the stopped confirmation from values that were never touched.
            const auto dayEntry =
                newSpec({.kind = 1, .days = bit(3), .weekdays = bit(2), .offset = 9});
            dlgDaySelect* dialog = show(dayEntry);
            clickOption(dialog, row.option);
            typeInto(dialog, row.number, QString::fromLatin1(c.text));
            pick(dialog, row.direction, c.direction);
            testsupport::ModalDriver driver;
            driver.when(kViewer, [](QWidget* viewer) {
                EXPECT_TRUE(shows(viewer, kNoNumber))
                    << viewerTexts(viewer).join('|').toStdString();
                // A finding that can be ignored would show this button. Its absence means that the
                // viewer can only be closed, and the dialog stays open.
                EXPECT_FALSE(offered(viewer, "OKButton")) << "an error cannot be ignored";
                testsupport::ModalDriver::clickButton(viewer, "CancelButton");
            });
            click(dialog, "OK");
            EXPECT_TRUE(driver.done());
            EXPECT_TRUE(dialog->isVisible());
            // The answer stays at the 2 set by loading, so closing the dialog now counts as not
            // confirmed although the object has been changed.
            EXPECT_EQ(dialog->formresult, 2);
            // What was written before the stop stays: the reset, the months and the kind.
            EXPECT_EQ(read(dayEntry.get()),
                      (Fields{.kind = row.option + 1, .months = row.option == 4 ? 0 : kAllMonths}));
            dialog->close();
        }
    }
}

// The three number boxes are emptied in turn and then a row without a number is chosen. OK must
// not look at the empty boxes, since only the chosen row is read.
TEST_F(DaySelectTest, AnEmptyNumberCountsOnlyInTheChosenRow)
{
    const auto dayEntry = newSpec({.kind = 1, .days = bit(3), .offset = 9});
    dlgDaySelect* dialog = show(dayEntry);
    for (const auto& [option, number] : {std::pair{2, "floatingOffset"}, std::pair{3, "eomOffset"},
                                         std::pair{4, "easterOffset"}}) {
        // Each row has to be chosen before its box is enabled and can be typed into. Easter comes
        // last, which leaves the months unchecked.
        clickOption(dialog, option);
        typeInto(dialog, number, QString());
    }
    clickOption(dialog, 0);
    clickMonth(dialog, 0); // Easter cleared the months
    click(dialog, "OK");
    EXPECT_EQ(dialog->formresult, 1);
    EXPECT_EQ(read(dayEntry.get()), (Fields{.kind = 1, .months = bit(1), .days = bit(3)}));
}

// The two cases each lack one of the two choices. A single message covers both, so the test also
// proves that one missing choice is enough to stop.
TEST_F(DaySelectTest, AnNthWeekdayWithoutOccurrenceOrWeekdayStopsWithAMessage)
{
    // Occurrence 0 leaves the occurrence box without a selection, and weekdays 0 does the same for
    // the weekday box. The offset is valid in both, so the number test cannot be what stops the
    // confirmation.
    const Fields cases[] = {
        {.kind = 3, .weekdays = bit(2), .offset = 1, .occurrence = 0},
        {.kind = 3, .weekdays = 0, .offset = 1, .occurrence = 2},
    };
    for (const Fields& f : cases) {
        SCOPED_TRACE(testing::Message() << f);
        const auto dayEntry = newSpec(f);
        dlgDaySelect* dialog = show(dayEntry);
        testsupport::ModalDriver driver;
        driver.when(kViewer, [](QWidget* viewer) {
            EXPECT_TRUE(shows(viewer, kNoOccurrence))
                << viewerTexts(viewer).join('|').toStdString();
            testsupport::ModalDriver::clickButton(viewer, "CancelButton");
        });
        click(dialog, "OK");
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->formresult, 2);
        // Once both are chosen the same press is accepted.
        pick(dialog, "occurrence", 2);
        // Entry 3 is Wednesday, weekday bit 4, and the occurrence entry 2 picked before it is
        // "2nd", stored as 3. Offset 1 is still in its box from loading, as the stopped
        // confirmation left the controls alone.
        pick(dialog, "floatingOffsetDayList", 3);
        click(dialog, "OK");
        EXPECT_EQ(dialog->formresult, 1);
        EXPECT_EQ(read(dayEntry.get()),
                  (Fields{.kind = 3, .weekdays = bit(4), .offset = 1, .occurrence = 3}));
    }
}

TEST_F(DaySelectTest, WarningsCanBeIgnoredOrFixedAndErrorsOnlyClosed)
{
    struct Case
    {
        const char* name;
        Fields loaded;
        // "OKButton" ignores the findings and accepts. "CancelButton" returns to the dialog and is
        // the way out for both a warning and an error.
        const char* button; // pressed in the viewer
        // True for a warning and false for an error, where the viewer has nothing to offer but
        // closing.
        bool ignoreOffered;
        LONG formresult;
    };
    // Day 30 with February is a warning; a day list without a day an error.
    const Case cases[] = {
        {"warning, Ignore",
         {.kind = 1, .months = bits(2, 3), .days = bit(30)},
         "OKButton",
         true,
         1},
        {"warning, Fix",
         {.kind = 1, .months = bits(2, 3), .days = bit(30)},
         "CancelButton",
         true,
         2},
        {"error, Close", {.kind = 1, .months = bits(2, 3), .days = 0}, "CancelButton", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A different kind with a weekday, so that nothing in it agrees with the loaded
        // specification by chance. If it equals c.loaded at the end, the dialog has written every
        // field.
        const auto dayEntry = newSpec({.kind = 2, .weekdays = bit(1)});
        dlgDaySelect* dialog = show(newSpec(c.loaded));
        // Swapped after loading, so the controls show one object and OK writes into the other.
        // This separates what the confirmation writes from what was in the object before.
        dialog->daySpec = dayEntry; // confirm into another object than the one loaded
        testsupport::ModalDriver driver;
        driver.when(kViewer, [&](QWidget* viewer) {
            EXPECT_EQ(offered(viewer, "OKButton"), c.ignoreOffered);
            testsupport::ModalDriver::clickButton(viewer, c.button);
        });
        click(dialog, "OK");
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(dialog->formresult, c.formresult);
        // Only an accepted confirmation closes the dialog. After "Fix" or "Close" it is still open
        // for the user to correct the entries.
        EXPECT_EQ(dialog->isVisible(), c.formresult != 1);
        // Written either way; a later Cancel does not undo it.
        if (dialog->isVisible())
            click(dialog, "Cancel");
        // If Cancel was pressed it answers 2, which is what the case expects anyway. If the dialog
        // was already closed the answer is still 1.
        EXPECT_EQ(dialog->formresult, c.formresult);
        EXPECT_EQ(read(dayEntry.get()), c.loaded);
    }
}

// ---- opening and closing --------------------------------------------------------------------

constexpr const char* kSelectDays = "Select Days";

// Runs through the real opener with its modal loop, so the value compared is the one a caller
// gets. Each way of closing starts from a new object and a dialog with changes in several rows,
// which must all be dropped.
TEST_F(DaySelectTest, CancelTheCloseBoxAndEscapeWriteNothingAndAnswerTwo)
{
    const struct
    {
        const char* name;
        // Called from within the driver's handler while the dialog is open. It has to close the
        // dialog, or the opener never returns.
        std::function<void(QWidget*)> close;
    } closers[] = {
        {"Cancel", [](QWidget* d) { click(d, "Cancel"); }},
        {"close box", [](QWidget* d) { d->close(); }},
        {"Escape",
         [](QWidget* d) {
             // The Easter row is chosen last, so its text box is one of the few enabled controls.
             auto* box = control<QLineEdit>(d, QStringLiteral("easterOffset"));
             // ASSERT_TRUE returns from the enclosing function, which here is the lambda. It works
             // because the lambda returns nothing, and it ends only this closer and not the test.
             ASSERT_TRUE(testsupport::focusOn(box));
             QTest::keyClick(box, Qt::Key_Escape);
         }},
    };
    for (const auto& closer : closers) {
        SCOPED_TRACE(closer.name);
        const Fields loaded{
            .kind = 3, .months = bits(4, 5), .weekdays = bit(7), .offset = -6, .occurrence = 4};
        const auto dayEntry = newSpec(loaded);
        testsupport::ModalDriver driver;
        // The order matters. The floating box is typed into while its row is still chosen, as
        // loaded with kind 3. The Easter option has to be clicked before its box is enabled, and
        // it also unchecks the months changed first.
        driver.when(kSelectDays, [&](QWidget* d) {
            // Every row changed first.
            clickMonth(d, 0);
            toggleEntry(d, "daysOfMonth", 2);
            typeInto(d, "floatingOffset", "12");
            clickOption(d, 4);
            typeInto(d, "easterOffset", "40");
            closer.close(d);
        });
        // Blocks until the handler has closed the dialog and then returns the dialog's answer, 2
        // for anything but an accepted confirmation.
        EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 2);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(read(dayEntry.get()), loaded);
        EXPECT_FALSE(baseOf(dayEntry.get()));
    }
}

TEST_F(DaySelectTest, OpenerReadsOneAfterAnAcceptedConfirmation)
{
    const auto dayEntry = newSpec({.kind = 1, .days = bit(1)});
    testsupport::ModalDriver driver;
    driver.when(kSelectDays, [](QWidget* d) {
        // Entry 1 is day 2. Day 1 stays ticked from loading, so both are written.
        toggleEntry(d, "daysOfMonth", 1);
        click(d, "OK");
    });
    EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 1);
    EXPECT_TRUE(driver.done());
    EXPECT_EQ(read(dayEntry.get()).days, bits(1, 2));
}

// The component's help-file path, emptied for a test and put back afterwards.
class NoHelpFile
{
public:
    // helpFilePath() gives access to the component's own string, so clearing it affects every
    // dialog. The old value is copied before that.
    NoHelpFile() : m_saved(zelvane_ui::helpFilePath()) { zelvane_ui::helpFilePath().clear(); }
    // Runs on every way out of the test, also when an ASSERT returns early, so later tests find
    // the path as it was.
    ~NoHelpFile() { zelvane_ui::helpFilePath() = m_saved; }

private:
    QString m_saved;
};

// Only registers the handler, so it has to be called before the step that opens the box. The
// driver is taken by reference because it must outlive this call and be asked for done()
// afterwards.
void expectHelpNotAvailable(testsupport::ModalDriver& driver)
{
    driver.when("Help Not Available", [](QWidget* box) {
        EXPECT_TRUE(box->findChild<QLabel*>() != nullptr);
        QStringList texts;
        // The message may stand in any of the box's labels, so all of them are collected and the
        // text is searched for among them as a whole entry.
        for (QLabel* label : box->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains("The help file could not be found."))
            << texts.join('|').toStdString();
        // Closes the box. Until then the key press, click or event that opened it does not return.
        testsupport::ModalDriver::accept(box);
    });
}

// Help acts as the dialog's default button, so Enter on a control that is not a button reaches it.
// OK takes Enter only while it has the focus, which the last part checks.
TEST_F(DaySelectTest, EnterPressesHelpUnlessTheFocusIsOnAnotherButton)
{
    const NoHelpFile noHelp;
    // A check box, an option button, a list and the Help button itself. The list can take the
    // focus because kind 1, loaded below, enables its row.
    const char* const focused[] = {"selectedMonths_3", "specificationType_0", "daysOfMonth",
                                   "Help"};
    for (const char* name : focused) {
        SCOPED_TRACE(name);
        dlgDaySelect* dialog = show(newSpec({.kind = 1, .days = bit(1)}));
        QWidget* target = control<QWidget>(dialog, QString::fromLatin1(name));
        ASSERT_TRUE(testsupport::focusOn(target));
        testsupport::ModalDriver driver;
        expectHelpNotAvailable(driver);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(dialog->isVisible()) << "help leaves the dialog open";
        // Still the value from loading: Enter has neither confirmed nor cancelled.
        EXPECT_EQ(dialog->formresult, 2);
        dialog->close();
    }
    // On OK, Enter presses OK.
    dlgDaySelect* dialog = show(newSpec({.kind = 1, .days = bit(1)}));
    // The loaded specification, day 1 in every month, is valid. OK is accepted without a viewer,
    // so no driver is needed here.
    ASSERT_TRUE(testsupport::focusOn(button(dialog, "OK")));
    QTest::keyClick(button(dialog, "OK"), Qt::Key_Return);
    EXPECT_EQ(dialog->formresult, 1);
}

TEST_F(DaySelectTest, HelpWithoutAHelpFileSaysSoAndTheDialogStaysOpen)
{
    const NoHelpFile noHelp;
    dlgDaySelect* dialog = show(newSpec());
    testsupport::ModalDriver driver;
    expectHelpNotAvailable(driver);
    click(dialog, "Help");
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

// Works in two stages, as Qt does. A query event asks whether a widget has help, and the answer is
// whether it was accepted. The second event asks for the help to be shown.
TEST_F(DaySelectTest, WhatsThisOpensTheTopicOfTheControlOrOfItsFrame)
{
    const NoHelpFile noHelp;
    dlgDaySelect* dialog = show(newSpec());
    const auto query = [&](const char* name) {
        QWidget* w = control<QWidget>(dialog, QString::fromLatin1(name));
        QHelpEvent e(QEvent::QueryWhatsThis, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        // Qt passes a help event that a widget does not accept on to its parent, up to the window.
        // A topic on a frame would therefore answer for the controls inside it.
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(query("occurrence"));
    EXPECT_TRUE(query("selectedMonths_4"));
    // The event travels from the label to the Days frame and to the dialog, so false here means
    // that none of the three accepted it.
    EXPECT_FALSE(query("Label1")) << "labels and the Days frame have no topic";
    EXPECT_FALSE(query("OK"));
    // Without a help file the topic cannot be shown, and the user is told so.
    testsupport::ModalDriver driver;
    expectHelpNotAvailable(driver);
    QWidget* w = control<QWidget>(dialog, QStringLiteral("floatingOffsetDayList"));
    QHelpEvent e(QEvent::WhatsThis, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    // Sent directly, so the message box opens and is closed by the driver before this call
    // returns.
    QApplication::sendEvent(w, &e);
    EXPECT_TRUE(driver.done());
    dialog->close();
}

// ---- the base day ---------------------------------------------------------------------------

TEST_F(DaySelectTest, SelectOpensANestedDialogOnACopyOfTheBase)
{
    struct Case
    {
        const char* name;
        // Ends the nested dialog in one of three ways after its day list was changed. It must
        // close it, since the click in the outer dialog waits for that.
        std::function<void(QWidget*)> endNested;
        // Whether the added day 6 is expected in the base object. Only the nested OK may put it
        // there.
        bool baseChanged;
    };
    const Case cases[] = {
        {"nested dialog cancelled", [](QWidget* d) { click(d, "Cancel"); }, false},
        {"nested dialog closed with its close box", [](QWidget* d) { d->close(); }, false},
        {"nested dialog confirmed", [](QWidget* d) { click(d, "OK"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fields baseFields{.kind = 1, .months = bit(1), .days = bit(5)};
        const auto base = newSpec(baseFields);
        const Fields loaded{.kind = 3, .weekdays = bit(2), .offset = 2, .occurrence = 2};
        const auto dayEntry = newSpec(loaded);
        setBase(dayEntry.get(), base.get());

        // Both handlers wait for the same window title and are used in the order of registration,
        // the first for the outer dialog and the second for the nested one. The second runs while
        // the first is still inside its click.
        testsupport::ModalDriver driver;
        // Set by the first handler and compared in the second to prove that a second window was
        // opened. It lives outside both lambdas because they share it by reference.
        QWidget* outerWindow = nullptr;
        driver.when(kSelectDays, [&](QWidget* outer) {
            outerWindow = outer;
            // Does not return until the nested dialog has closed, so the checks below see the
            // state after the nested dialog's end.
            click(outer, "selectOffsetBase");
            // The nested dialog has closed; this one is unchanged and still open.
            EXPECT_TRUE(outer->isVisible());
            EXPECT_EQ(selectedText(outer, "offsetFrom"), "relative to a specified day...");
            EXPECT_TRUE(enabled(outer, "selectOffsetBase"));
            // A confirmed base edit has reached the base object already.
            EXPECT_EQ(read(base.get()).days, c.baseChanged ? bits(5, 6) : bit(5));
            click(outer, "Cancel");
        });
        driver.when(kSelectDays, [&](QWidget* nested) {
            // A second instance, modal and without owner.
            EXPECT_NE(nested, outerWindow);
            EXPECT_EQ(nested->parentWidget(), nullptr);
            EXPECT_TRUE(nested->isModal());
            EXPECT_TRUE(
                control<QRadioButton>(nested, QStringLiteral("specificationType_0"))->isChecked());
            // Shows that the nested dialog was loaded from the base: month bit 1 is check box 0
            // and day bit 5 is entry 4.
            EXPECT_EQ(checkedMonths(nested), QList<int>{0});
            EXPECT_EQ(checkedEntries(nested, "daysOfMonth"), QList<int>{4});
            // Adds day 6 to day 5. This is the edit that must reach the base after OK and be
            // dropped after the other two endings.
            toggleEntry(nested, "daysOfMonth", 5);
            c.endNested(nested);
        });
        // The answer is 2 in all cases, since the outer dialog is always cancelled. What happened
        // to the base cannot be seen from it.
        EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 2);
        EXPECT_TRUE(driver.done());
        // Cancelling the outer dialog does not take back a confirmed base edit: the base is the
        // specification's own object.
        EXPECT_EQ(read(dayEntry.get()), loaded);
        // The link to the base is not replaced either. A confirmed edit changes the fields of the
        // existing object and does not put a new one in its place.
        EXPECT_TRUE(com::sameObject(baseOf(dayEntry.get()).get(), base.get()));
        Fields expected = baseFields;
        if (c.baseChanged)
            expected.days = bits(5, 6);
        EXPECT_EQ(read(base.get()), expected);
    }
}

TEST_F(DaySelectTest, ABaseBuiltInTheNestedDialogIsStoredWhenCountingFromASpecifiedDay)
{
    // Loaded without a base, so the nested dialog has nothing to show but a new specification.
    const auto dayEntry = newSpec({.kind = 3, .weekdays = bit(2), .offset = 2, .occurrence = 2});
    testsupport::ModalDriver driver;
    driver.when(kSelectDays, [](QWidget* outer) {
        // This pick enables "Select...", so it has to come before the click on it.
        pick(outer, "offsetFrom", 1);
        click(outer, "selectOffsetBase");
        click(outer, "OK");
    });
    driver.when(kSelectDays, [](QWidget* nested) {
        // A new day specification with the engine's defaults: days of the month in every month.
        EXPECT_TRUE(
            control<QRadioButton>(nested, QStringLiteral("specificationType_0"))->isChecked());
        EXPECT_EQ(checkedMonths(nested).size(), 12);
        EXPECT_TRUE(checkedEntries(nested, "daysOfMonth").isEmpty());
        EXPECT_EQ(selectedText(nested, "offsetFrom"), "relative to the beginning of the month");
        clickOption(nested, 1);
        // Entry 0 is Sunday, weekday bit 1. The option is clicked first because the list is
        // disabled while the kind is days of the month.
        toggleEntry(nested, "specifiedWeekdaysList", 0);
        click(nested, "OK");
    });
    EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 1);
    EXPECT_TRUE(driver.done());
    const auto base = baseOf(dayEntry.get());
    // Stops the test when no base was stored, as the next line would read through a null pointer.
    ASSERT_TRUE(base);
    // Only kind and weekday differ from the defaults, so the new object carries nothing else from
    // the dialog it was made in.
    EXPECT_EQ(read(base.get()), (Fields{.kind = 2, .weekdays = bit(1)}));
    EXPECT_FALSE(baseOf(base.get()));
}

// Accepting findings has to count as a full confirmation in the nested dialog too. If it did not,
// the outer dialog would have no base to store.
TEST_F(DaySelectTest, ANestedConfirmationAfterIgnoringWarningsCounts)
{
    const auto dayEntry = newSpec({.kind = 3, .weekdays = bit(2), .occurrence = 2});
    testsupport::ModalDriver driver;
    driver.when(kSelectDays, [](QWidget* outer) {
        pick(outer, "offsetFrom", 1);
        click(outer, "selectOffsetBase");
        click(outer, "OK");
    });
    driver.when(kSelectDays, [](QWidget* nested) {
        toggleEntry(nested, "daysOfMonth", 29); // day 30, in every month, February too
        click(nested, "OK");
    });
    const auto ignore = [](QWidget* viewer) {
        EXPECT_TRUE(offered(viewer, "OKButton"));
        testsupport::ModalDriver::clickButton(viewer, "OKButton");
    };
    driver.when(kViewer, ignore); // the nested dialog's findings
    // The outer OK checks its base as well, so the user is asked twice. With only one handler the
    // second viewer would be left without an answer.
    driver.when(kViewer, ignore); // the same warning, found again in the outer one's base
    EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 1);
    EXPECT_TRUE(driver.done());
    const auto base = baseOf(dayEntry.get());
    ASSERT_TRUE(base);
    EXPECT_EQ(read(base.get()).days, bit(30));
}

// Each of the outer two dialogs opens the next from inside its own handler, so three modal loops
// are stacked. The innermost OK comes first, and each outer OK stores the base that was just
// confirmed.
TEST_F(DaySelectTest, ThreeNestedDialogsConfirmedFromTheInnermostOutwardStoreAChainOfTwoBases)
{
    const auto dayEntry = newSpec({.kind = 1, .days = bit(1)});
    // The last three arguments are entry numbers of the combo boxes and not stored values:
    // direction 1 is "Before", and occurrence and weekday are stored one higher.
    const auto countFromBase = [](QWidget* d, const char* days, int direction, int occurrence,
                                  int weekday) {
        clickOption(d, 2);
        typeInto(d, "floatingOffset", QString::fromLatin1(days));
        pick(d, "floatingOffsetBeforeAfter", direction);
        pick(d, "occurrence", occurrence);
        pick(d, "floatingOffsetDayList", weekday);
        // Has to follow the click on the option, because a kind change disables "Select..." and
        // only this pick enables it again.
        pick(d, "offsetFrom", 1);
        click(d, "selectOffsetBase");
        click(d, "OK");
    };
    testsupport::ModalDriver driver;
    // Gives offset -2, occurrence 2 and weekday bit 2, that is two days before the 1st Monday.
    driver.when(kSelectDays, [&](QWidget* d) { countFromBase(d, "2", 1, 1, 1); });
    // Gives offset 1, occurrence 3 and weekday bit 6, that is one day after the 2nd Friday, itself
    // counted from day 15 of the innermost dialog.
    driver.when(kSelectDays, [&](QWidget* d) { countFromBase(d, "1", 0, 2, 5); });
    driver.when(kSelectDays, [](QWidget* d) {
        toggleEntry(d, "daysOfMonth", 14);
        click(d, "OK");
    });
    EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 1);
    EXPECT_TRUE(driver.done());

    EXPECT_EQ(read(dayEntry.get()),
              (Fields{.kind = 3, .weekdays = bit(2), .offset = -2, .occurrence = 2}));
    const auto first = baseOf(dayEntry.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(read(first.get()),
              (Fields{.kind = 3, .weekdays = bit(6), .offset = 1, .occurrence = 3}));
    const auto second = baseOf(first.get());
    ASSERT_TRUE(second);
    EXPECT_EQ(read(second.get()), (Fields{.kind = 1, .days = bit(15)}));
    EXPECT_FALSE(baseOf(second.get()));
}

// A confirmed base edit is held by the outer dialog until its own OK. Whether it is written is
// decided then, by the chosen kind and the entry of offsetFrom, and not by the steps in between.
TEST_F(DaySelectTest, AnEditedBaseIsStoredOnlyForAnNthWeekdayCountedFromASpecifiedDay)
{
    struct Case
    {
        const char* name;
        // Runs after the nested dialog was confirmed and before the outer OK, so the base already
        // exists when the choice is changed.
        std::function<void(QWidget*)> afterEdit;
        bool stored;
    };
    const Case cases[] = {
        {"another kind", [](QWidget* d) { clickOption(d, 3); }, false},
        {"the beginning of the month", [](QWidget* d) { pick(d, "offsetFrom", 0); }, false},
        // Leaving the specified day and coming back brings the edited base back.
        {"the beginning of the month, then a specified day again",
         [](QWidget* d) {
             pick(d, "offsetFrom", 0);
             pick(d, "offsetFrom", 1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dayEntry = newSpec({.kind = 3, .weekdays = bit(2), .occurrence = 2});
        testsupport::ModalDriver driver;
        driver.when(kSelectDays, [&](QWidget* outer) {
            pick(outer, "offsetFrom", 1);
            click(outer, "selectOffsetBase");
            c.afterEdit(outer);
            click(outer, "OK");
        });
        driver.when(kSelectDays, [](QWidget* nested) {
            toggleEntry(nested, "daysOfMonth", 6);
            click(nested, "OK");
        });
        EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 1);
        EXPECT_TRUE(driver.done());
        const auto base = baseOf(dayEntry.get());
        // Checks both directions: a base must be there when it is expected and must be absent
        // otherwise. Its content is read only if it exists.
        EXPECT_EQ(static_cast<bool>(base), c.stored);
        if (base) {
            EXPECT_EQ(read(base.get()).days, bit(7));
        }
    }
}

// ---- failures -------------------------------------------------------------------------------

// A day specification of another implementation that refuses to be written or read once
// `failing` is set, handing every other call to an object of the engine.
class RefusingSpecification final : public com::Object<RefusingSpecification, IDaySpecification>
{
public:
    // The inner object must be one of the engine, as Validate below asks it for ISelfValidating.
    explicit RefusingSpecification(com::Ptr<IDaySpecification> inner) : m_inner(std::move(inner)) {}
    // Off at the start, so a dialog can load the object normally. A test switches it on at the
    // point where the failure should begin and may switch it off again.
    bool failing = false;

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        return count ? (*count = 0, S_OK) : E_POINTER;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // None of the late-bound calls are supported, so this object can be used only through the
    // methods of IDaySpecification itself.
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // Like each property below, it goes through pass(), so a single switch refuses reading and
    // writing alike. A method added to the interface has to do the same, or it would still work on
    // a locked object.
    HRESULT put_FlagWordA(LONG v) override
    {
        return pass([&] { return m_inner->put_FlagWordA(v); });
    }
    HRESULT put_EditMark(LONG v) override
    {
        return pass([&] { return m_inner->put_EditMark(v); });
    }
    HRESULT put_FlagWordB(LONG v) override
    {
        return pass([&] { return m_inner->put_FlagWordB(v); });
    }
    HRESULT get_Month(LONG i, VARIANT_BOOL* v) override
    {
        return pass([&] { return m_inner->get_Month(i, v); });
    }
    HRESULT put_Month(LONG i, VARIANT_BOOL v) override
    {
        return pass([&] { return m_inner->put_Month(i, v); });
    }
    HRESULT get_DayOfMonth(LONG i, VARIANT_BOOL* v) override
    {
        return pass([&] { return m_inner->get_DayOfMonth(i, v); });
    }
    HRESULT put_DayOfMonth(LONG i, VARIANT_BOOL v) override
    {
        return pass([&] { return m_inner->put_DayOfMonth(i, v); });
    }
    HRESULT get_Weekday(LONG i, VARIANT_BOOL* v) override
    {
        return pass([&] { return m_inner->get_Weekday(i, v); });
    }
    HRESULT put_Weekday(LONG i, VARIANT_BOOL v) override
    {
        return pass([&] { return m_inner->put_Weekday(i, v); });
    }
    HRESULT get_Kind(LONG* v) override
    {
        return pass([&] { return m_inner->get_Kind(v); });
    }
    HRESULT put_Kind(LONG v) override
    {
        return pass([&] { return m_inner->put_Kind(v); });
    }
    HRESULT get_Offset(LONG* v) override
    {
        return pass([&] { return m_inner->get_Offset(v); });
    }
    HRESULT put_Offset(LONG v) override
    {
        return pass([&] { return m_inner->put_Offset(v); });
    }
    HRESULT get_Occurrence(LONG* v) override
    {
        return pass([&] { return m_inner->get_Occurrence(v); });
    }
    HRESULT put_Occurrence(LONG v) override
    {
        return pass([&] { return m_inner->put_Occurrence(v); });
    }
    HRESULT get_Base(IDaySpecification** v) override
    {
        // Hands out the inner object's base as it is, not wrapped. Locking this object does not
        // lock its base.
        return pass([&] { return m_inner->get_Base(v); });
    }
    HRESULT putref_Base(IDaySpecification* v) override
    {
        return pass([&] { return m_inner->putref_Base(v); });
    }
    HRESULT get_Description(BSTR* v) override
    {
        return pass([&] { return m_inner->get_Description(v); });
    }
    HRESULT CopyFrom(IDaySpecification* v) override
    {
        return pass([&] { return m_inner->CopyFrom(v); });
    }
    HRESULT get_FlagWordA(LONG* v) override
    {
        return pass([&] { return m_inner->get_FlagWordA(v); });
    }
    HRESULT get_EditMark(LONG* v) override
    {
        return pass([&] { return m_inner->get_EditMark(v); });
    }
    HRESULT get_FlagWordB(LONG* v) override
    {
        return pass([&] { return m_inner->get_FlagWordB(v); });
    }
    // The clone is the inner object's own and not a RefusingSpecification, so it stays usable when
    // this object is switched to failing later.
    HRESULT Clone(IDaySpecification** v) override
    {
        return pass([&] { return m_inner->Clone(v); });
    }

    // ISelfValidating, as a part of this object that shares its count.
    bool queryExtra(REFIID riid, void** ppv)
    {
        // Any other interface gives false, and *ppv is left untouched in that case.
        if (riid != ISelfValidating::iid)
            return false;
        *ppv = static_cast<ISelfValidating*>(&m_validating);
        return true;
    }

private:
    struct Validating final : ISelfValidating
    {
        // The pointer back is plain and not counted. The part is a member of its owner and cannot
        // outlive it, while a counted reference would keep the owner alive for good.
        explicit Validating(RefusingSpecification* owner) : self(owner) {}
        RefusingSpecification* self;
        HRESULT QueryInterface(REFIID riid, void** ppv) override
        {
            // Passed to the owner, because in COM every interface of an object must lead to the
            // same identity. An answer from here would make the part look like a separate object.
            return self->QueryInterface(riid, ppv);
        }
        ULONG AddRef() override { return self->AddRef(); }
        // May drop the last reference and destroy the owner together with this part, so nothing
        // may be touched after it.
        ULONG Release() override { return self->Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override { return self->GetTypeInfoCount(count); }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                       UINT*) override
        {
            return E_NOTIMPL;
        }
        HRESULT Validate(ErrorItems* errors, LONG* added) override
        {
            // The engine's own check runs on the inner object, so its findings are real ones.
            // While failing is set the check is refused like every other call.
            return self->pass(
                [&] { return self->m_inner.as<ISelfValidating>()->Validate(errors, added); });
        }
    };

    // The single gate for all calls. The switch is tested before f runs, so a refused call never
    // reaches the inner object and leaves it unchanged.
    template <class F> HRESULT pass(F&& f)
    {
        if (failing)
            return com::setError(E_ACCESSDENIED, u"The day specification is locked.");
        return f();
    }
    com::Ptr<IDaySpecification> m_inner;
    // Only stores the address during construction, when the owner is not complete yet. Nothing is
    // called through it until later.
    Validating m_validating{this};
};

void expectHandlerError(testsupport::ModalDriver& driver)
{
    driver.when("ZelvaneUI", [](QWidget* box) {
        QStringList texts;
        for (QLabel* label : box->findChildren<QLabel*>())
            texts << label->text();
        // The labels are joined first, so this is a search for part of a text. The box may put
        // other words around the engine's message, unlike the help box, where the whole label is
        // compared.
        EXPECT_TRUE(texts.join('|').contains("The day specification is locked."))
            << texts.join('|').toStdString();
        testsupport::ModalDriver::accept(box);
    });
}

// Three places where a call can fail: writing on OK, reading the base for the nested dialog, and
// loading. In each the user sees the error's text, and no failure may end in an accepted
// confirmation.
TEST_F(DaySelectTest, AFailingEngineCallEndsTheHandlerAndTheDialogStaysUsable)
{
    {
        SCOPED_TRACE("OK on a day specification that cannot be written");
        const auto dayEntry = RefusingSpecification::create(newSpec({.kind = 1, .days = bit(2)}));
        dlgDaySelect* dialog = show(dayEntry.get());
        // Switched on only after show(), so loading has succeeded and the failure falls into the
        // OK handler.
        dayEntry->failing = true;
        testsupport::ModalDriver driver;
        expectHandlerError(driver);
        click(dialog, "OK");
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->formresult, 2);
        // Usable afterwards: once the object takes writes again, OK goes through.
        dayEntry->failing = false;
        click(dialog, "OK");
        EXPECT_EQ(dialog->formresult, 1);
    }
    {
        SCOPED_TRACE("Select... on a base that cannot be read");
        const auto base = RefusingSpecification::create(newSpec({.days = bit(2)}));
        const auto dayEntry = newSpec({.kind = 3, .weekdays = bit(2), .occurrence = 2});
        setBase(dayEntry.get(), base.get());
        dlgDaySelect* dialog = show(dayEntry);
        // The outer dialog is already loaded and its own object still works. Only opening the base
        // fails, so the rest of the dialog is unaffected.
        base->failing = true;
        testsupport::ModalDriver driver;
        expectHandlerError(driver);
        click(dialog, "selectOffsetBase");
        // Only the error box has a handler here. A nested "Select Days" dialog would find none to
        // close it.
        EXPECT_TRUE(driver.done()) << "no nested dialog opened";
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "Cancel");
        EXPECT_EQ(dialog->formresult, 2);
    }
    {
        SCOPED_TRACE("a day specification that cannot be read is not edited");
        const auto dayEntry = RefusingSpecification::create(newSpec());
        // Switched on before the dialog is opened, so the very first read fails. The caller gets
        // 2, the same answer as for a cancelled dialog, and need not treat the failure separately.
        dayEntry->failing = true;
        testsupport::ModalDriver driver;
        expectHandlerError(driver);
        EXPECT_EQ(zelvane_ui::openDaySelect(dayEntry.get()), 2);
        EXPECT_TRUE(driver.done());
    }
}

} // namespace
