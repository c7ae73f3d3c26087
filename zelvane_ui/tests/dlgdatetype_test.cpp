// SPDX-License-Identifier: MIT
// The Date and Time Selection dialog as a host's user meets it: opened by EditCriterion or
// NewCriterion of the editor created through the registry, driven in its own modal loop.
#include "editortest.h"

#include <ui/datepicker.h>
#include <ui/systemcolors.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

using namespace editortest;

namespace {

// Tests queue steps for windows by title and then make one blocking editor call. The steps run
// inside that call's modal loop, so expectations about the open dialog belong in a step and those
// about the outcome come after the call.
class DateTypeDialogTest : public EditorTest
{
protected:
    // Runs NewCriterion with one step for the dialog.
    LONG newCriterion(com::Ptr<ICriterion>& out, std::function<void(QWidget*)> step)
    {
        // Queued before the call, because NewCriterion blocks while the dialog is open. The step
        // has to close the dialog itself, or the call would not return.
        driver.when(QString::fromLatin1(kDateTypeTitle), std::move(step));
        ICriterion* raw = nullptr;
        LONG result = -1;
        EXPECT_EQ(editor->NewCriterion(&raw, &result), S_OK);
        // The reference handed out by NewCriterion already belongs to the caller, so it is taken
        // over without adding another one. After a cancel there is no object and out stays empty.
        out = com::Ptr<ICriterion>::adopt(raw);
        // If the dialog had not opened, the expectations inside the step would not have run and
        // the test could pass without checking anything.
        EXPECT_TRUE(driver.done());
        return result;
    }
};

// Serves radio buttons and check boxes alike, since both derive from QAbstractButton. A control
// that is not found counts as not checked.
bool checked(QWidget* dialog, const char* name)
{
    auto* b = control<QAbstractButton>(dialog, name);
    return b && b->isChecked();
}

// Base is the palette role that fills the inside of text boxes. A control that is not found gives
// an invalid colour, which equals no valid system colour, so a comparison with one fails.
QColor background(QWidget* dialog, const char* name)
{
    auto* w = control(dialog, name);
    return w ? w->palette().color(QPalette::Base) : QColor();
}

// A restorable environment variable.
class EnvironmentOverride
{
public:
    // The members are initialised before the body runs, so the old state is read before qputenv
    // overwrites it. Whether the variable existed is kept apart from its value, because qgetenv
    // gives an empty array for an unset variable as well as for an empty one.
    EnvironmentOverride(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        // A variable that was not set before is removed again, since setting it to an empty value
        // would leave it visible to code that tests for its presence.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, and the destructor reads it again. The name must
    // therefore outlive the object, as a string literal does.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// --- Loading ------------------------------------------------------------------------------------

TEST_F(DateTypeDialogTest, NewCriterionLoadsTheEngineDefaults)
{
    // The expected values come from newly created engine objects, so the test follows the engine's
    // defaults instead of repeating them as numbers.
    auto fresh = make<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
    auto freshTimes = make<ITimeInterval>(CLSID_TimeIntervalSpecification);
    LONG days = 0, interval = 0, unit = 0, holidays = -1;
    fresh->get_DayInterval(&days);
    fresh->get_HolidayTreatment(&holidays);
    freshTimes->get_Interval(&interval);
    freshTimes->get_IntervalUnit(&unit);
    // The value becomes part of a control name further down, and there are radio buttons for 0, 1
    // and 2. The start value of -1 makes this fail if the getter writes nothing.
    ASSERT_TRUE(holidays >= 0 && holidays <= 2);

    com::Ptr<ICriterion> out;
    const LONG result = newCriterion(out, [&](QWidget* dialog) {
        EXPECT_TRUE(checked(dialog, "everyXDays"));
        EXPECT_FALSE(checked(dialog, "specifyDays"));
        EXPECT_EQ(control<QLineEdit>(dialog, "daysX")->text(), QString::number(days));
        EXPECT_TRUE(checked(dialog, "timeOption_0"));
        EXPECT_EQ(control<QLineEdit>(dialog, "timeX")->text(), QString::number(interval));
        // A unit other than hours is expected to show as minutes, so a default unit of 0 would be
        // covered too.
        const QString unitText = unit == zelvane::kUnitHours ? "Hours" : "Minutes";
        EXPECT_EQ(control<QComboBox>(dialog, "timeInterval")->currentText(), unitText);
        EXPECT_EQ(control<QComboBox>(dialog, "timeInterval")->count(), 2);
        EXPECT_FALSE(checked(dialog, "enableActiveEnd"));
        EXPECT_TRUE(
            checked(dialog, qPrintable(QStringLiteral("holidayTreatment_%1").arg(holidays))));
        // The states are compared as one string in the order of the names given, so a failure
        // shows the whole group at once. The list controls are off because the interval options
        // are chosen, and the end pickers are off because the end box is clear.
        EXPECT_EQ(enabledStates(dialog, {"daysX", "daySpecificationList", "daySpecAdd", "timeX",
                                         "timeInterval", "rangeStartTime", "rangeEndTime",
                                         "timeList", "selectedTime", "updateTime", "deleteTime",
                                         "activeEndDate", "activeEndTime"}),
                  "daysX=1 daySpecificationList=0 daySpecAdd=0 timeX=1 timeInterval=1 "
                  "rangeStartTime=1 rangeEndTime=1 timeList=0 selectedTime=0 updateTime=0 "
                  "deleteTime=0 activeEndDate=0 activeEndTime=0");
        click(dialog, "Cancel");
    });
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    // Cancelling a new criterion hands out nothing, not even one with default values.
    EXPECT_FALSE(out);
}

TEST_F(DateTypeDialogTest, SpecificDaysShowTheirDescriptionsInCollectionOrder)
{
    auto a = daysOfMonth({1}, {1});
    auto b = daysOfMonth({15}, {3, 4});
    auto c = daysOfMonth({2, 31}, {12});
    auto criterion = dayListCriterion({a.get(), b.get(), c.get()});
    // The descriptions are read from the same objects that went into the criterion, in the order
    // a, b, c, so a list that was sorted or reversed would differ.
    const QStringList expected{description(a.get()), description(b.get()), description(c.get())};
    LONG defaultDays = 0;
    make<IDayIntervalCriterion>(CLSID_DayIntervalCriterion)->get_DayInterval(&defaultDays);

    inspect(asCriterion(criterion), [&](QWidget* dialog) {
        EXPECT_TRUE(checked(dialog, "specifyDays"));
        EXPECT_EQ(listEntries(dialog, "daySpecificationList"), expected);
        // The criterion holds a list of days and no interval, so the disabled box falls back to
        // the number of a fresh interval criterion.
        EXPECT_EQ(control<QLineEdit>(dialog, "daysX")->text(), QString::number(defaultDays));
        EXPECT_EQ(enabledStates(dialog, {"daysX", "daySpecificationList", "daySpecAdd",
                                         "daySpecEdit", "daySpecDelete"}),
                  "daysX=0 daySpecificationList=1 daySpecAdd=1 daySpecEdit=0 daySpecDelete=0");
        // Editing and deleting need a selected entry. Loading selects none, which is why both
        // buttons were off before this click on the second entry.
        clickListEntry(dialog, "daySpecificationList", 1);
        EXPECT_EQ(enabledStates(dialog, {"daySpecEdit", "daySpecDelete"}),
                  "daySpecEdit=1 daySpecDelete=1");
    });
}

TEST_F(DateTypeDialogTest, ActiveRangeShowsStartAndEnd)
{
    struct Case
    {
        const char* name;
        std::optional<DATE> end;
    } cases[] = {{"with end", date(2001, 12, 24, 8, 15)}, {"without end", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = intervalCriterion(3, date(2001, 6, 8, 14, 30), c.end);
        inspect(asCriterion(criterion), [&](QWidget* dialog) {
            // The date picker must hold the bare day: the start is 14:30 on 8 June 2001, but the
            // value compared here has no fraction.
            EXPECT_DOUBLE_EQ(pickerValue(dialog, "activeStartDate"), date(2001, 6, 8));
            // In a DATE the whole part counts days and the fraction is the time of day, so 14:30
            // is 14.5 / 24, about 0.604167. The whole part is cut off because the day a time
            // picker carries does not matter here. The tolerance of 1e-9 days is less than a tenth
            // of a millisecond.
            EXPECT_NEAR(pickerValue(dialog, "activeStartTime") -
                            std::floor(pickerValue(dialog, "activeStartTime")),
                        timeOfDay(14, 30), 1e-9);
            EXPECT_EQ(checked(dialog, "enableActiveEnd"), c.end.has_value());
            EXPECT_EQ(control(dialog, "activeEndDate")->isEnabled(), c.end.has_value());
            EXPECT_EQ(control(dialog, "activeEndTime")->isEnabled(), c.end.has_value());
            // Without an end, the disabled end pickers show the start's day at midnight, not the
            // start's time: 8 June 2001 with a fraction of 0, although the start is at 14:30.
            const DATE shownEnd = c.end ? *c.end : date(2001, 6, 8);
            EXPECT_DOUBLE_EQ(std::floor(pickerValue(dialog, "activeEndDate")),
                             std::floor(shownEnd));
            EXPECT_NEAR(pickerValue(dialog, "activeEndTime") -
                            std::floor(pickerValue(dialog, "activeEndTime")),
                        shownEnd - std::floor(shownEnd), 1e-9);
        });
    }
}

TEST_F(DateTypeDialogTest, TimeListShowsTwelveHourEntries)
{
    auto criterion = intervalCriterion();
    // The times are deliberately out of order, and the list keeps them so. Midnight and 12:05 are
    // the special cases of the twelve-hour form: hour 0 shows as 12 AM and hour 12 as 12 PM.
    auto times = timeList({timeOfDay(8, 0), timeOfDay(17, 15), timeOfDay(0, 0), timeOfDay(12, 5)});
    setTimePart(criterion.get(), times.get());
    inspect(asCriterion(criterion), [](QWidget* dialog) {
        EXPECT_TRUE(checked(dialog, "timeOption_1"));
        EXPECT_EQ(listEntries(dialog, "timeList"),
                  QStringList({"08:00 AM", "05:15 PM", "12:00 AM", "12:05 PM"}));
        // The picker and the update button work without a selection, because they then add a new
        // time. Deleting needs a selected entry.
        EXPECT_EQ(enabledStates(dialog, {"timeX", "timeInterval", "rangeStartTime", "rangeEndTime",
                                         "timeList", "selectedTime", "updateTime", "deleteTime"}),
                  "timeX=0 timeInterval=0 rangeStartTime=0 rangeEndTime=0 timeList=1 "
                  "selectedTime=1 updateTime=1 deleteTime=0");
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "add");
    });
}

TEST_F(DateTypeDialogTest, TimeIntervalShowsItsValues)
{
    struct Case
    {
        const char* name;
        LONG unit;
        // The index in the combo box is not the engine's unit value. A unit of 0 falls back to the
        // minutes at index 0, while an unknown unit such as 7 leaves the box without a selection
        // at -1.
        int expectedIndex;
    } cases[] = {{"minutes", zelvane::kUnitMinutes, 0},
                 {"hours", zelvane::kUnitHours, 1},
                 {"no unit yet", 0, 0},
                 {"unknown unit", 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = intervalCriterion();
        auto interval = timeInterval(20, c.unit, timeOfDay(7, 45), timeOfDay(19, 30));
        setTimePart(criterion.get(), interval.get());
        inspect(asCriterion(criterion), [&](QWidget* dialog) {
            EXPECT_TRUE(checked(dialog, "timeOption_0"));
            EXPECT_EQ(control<QLineEdit>(dialog, "timeX")->text(), "20");
            EXPECT_EQ(control<QComboBox>(dialog, "timeInterval")->currentIndex(), c.expectedIndex);
            const DATE start = pickerValue(dialog, "rangeStartTime");
            const DATE end = pickerValue(dialog, "rangeEndTime");
            // The fraction alone is compared, as the day behind a range time carries no meaning
            // here.
            EXPECT_NEAR(start - std::floor(start), timeOfDay(7, 45), 1e-9);
            EXPECT_NEAR(end - std::floor(end), timeOfDay(19, 30), 1e-9);
        });
    }
}

TEST_F(DateTypeDialogTest, UnknownValuesLoadWithoutSelectionAndValidateSpeaksOnOk)
{
    // The last argument is a holiday treatment of 5, outside the 0 to 2 that have radio buttons.
    // Together with the unit of 7 below, it gives the viewer two findings to report.
    auto criterion = intervalCriterion(3, 0, std::nullopt, 5);
    auto interval = timeInterval(10, 7, timeOfDay(8, 0), timeOfDay(9, 0));
    setTimePart(criterion.get(), interval.get());
    com::Ptr<ICriterion> ref = asCriterion(criterion);
    QStringList findings;
    // Starts at the opposite of the expected value, so the check at the end fails if the viewer's
    // step does not run.
    bool ignoreOffered = true;
    onDialog([](QWidget* dialog) {
        EXPECT_EQ(control<QComboBox>(dialog, "timeInterval")->currentIndex(), -1);
        for (const char* option :
             {"holidayTreatment_0", "holidayTreatment_1", "holidayTreatment_2"})
            EXPECT_FALSE(checked(dialog, option)) << option;
        // The viewer opens in a modal loop of its own within this click, and its step closes it.
        // When the click returns, the dialog must still be open, so it has to be cancelled for the
        // edit to end.
        click(dialog, "OK");
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "Cancel");
    });
    driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
        findings = viewerTexts(viewer);
        // OKButton is the viewer's Ignore button. It is not offered here, since these findings are
        // errors and cannot be passed over.
        ignoreOffered = hasButton(viewer, "OKButton");
        testsupport::ModalDriver::clickButton(viewer, "CancelButton");
    });
    const LONG result = runEdit(ref);
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    EXPECT_FALSE(ignoreOffered);
    EXPECT_TRUE(findings.join('\n').contains("neither minutes nor hours"))
        << findings.join('\n').toStdString();
    EXPECT_TRUE(findings.join('\n').contains("holiday treatment 5"))
        << findings.join('\n').toStdString();
}

// --- Enabling -----------------------------------------------------------------------------------

TEST_F(DateTypeDialogTest, OptionsEnableTheirOwnControls)
{
    auto criterion = dayListCriterion({daysOfMonth({1}, {1}).get()});
    inspect(asCriterion(criterion), [](QWidget* dialog) {
        const QColor window = ui::systemColor(ui::ColorWindow);
        const QColor grey = ui::systemColor(ui::ColorGrayText);
        struct Step
        {
            const char* click;
            const char* names;
            const char* expected;
        };
        // The steps run one after another on the same dialog, so each starts from the state the
        // previous one left. The end box appears twice because its first click sets it and the
        // second clears it.
        const Step steps[] = {
            {"everyXDays", "date",
             "daysX=1 daySpecificationList=0 daySpecAdd=0 daySpecEdit=0 daySpecDelete=0"},
            {"specifyDays", "date",
             "daysX=0 daySpecificationList=1 daySpecAdd=1 daySpecEdit=0 daySpecDelete=0"},
            {"timeOption_1", "time",
             "timeX=0 timeInterval=0 rangeStartTime=0 rangeEndTime=0 timeList=1 selectedTime=1 "
             "updateTime=1 deleteTime=0"},
            {"timeOption_0", "time",
             "timeX=1 timeInterval=1 rangeStartTime=1 rangeEndTime=1 timeList=0 selectedTime=0 "
             "updateTime=0 deleteTime=0"},
            {"enableActiveEnd", "end", "activeEndDate=1 activeEndTime=1"},
            {"enableActiveEnd", "end", "activeEndDate=0 activeEndTime=0"},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.click);
            click(dialog, s.click);
            // The second field is a key for the group of controls to read, not a list of names.
            // Each group is spelled out in its own branch, in the order used by the expected
            // string.
            const QString names = QLatin1String(s.names);
            if (names == "date")
                EXPECT_EQ(enabledStates(dialog, {"daysX", "daySpecificationList", "daySpecAdd",
                                                 "daySpecEdit", "daySpecDelete"}),
                          s.expected);
            else if (names == "time")
                EXPECT_EQ(enabledStates(dialog,
                                        {"timeX", "timeInterval", "rangeStartTime", "rangeEndTime",
                                         "timeList", "selectedTime", "updateTime", "deleteTime"}),
                          s.expected);
            else
                EXPECT_EQ(enabledStates(dialog, {"activeEndDate", "activeEndTime"}), s.expected);
        }
        // The text boxes show their state in their background as well; the list kept its entry.
        EXPECT_EQ(background(dialog, "daysX"), grey);
        // The loop ends with specific days and the time interval chosen, so the day box is grey
        // while the time box has the normal window colour.
        EXPECT_EQ(background(dialog, "timeX"), window);
        EXPECT_EQ(listEntries(dialog, "daySpecificationList").size(), 1);
        click(dialog, "everyXDays");
        EXPECT_EQ(background(dialog, "daysX"), window);
        EXPECT_EQ(control<QLineEdit>(dialog, "daysX")->text(), "1");
    });
}

// --- The time list ------------------------------------------------------------------------------

TEST_F(DateTypeDialogTest, TimeListClicksToggleTheEditMode)
{
    auto criterion = intervalCriterion();
    setTimePart(criterion.get(), timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    com::Ptr<ICriterion> ref = asCriterion(criterion);
    const LONG result = edit(ref, [](QWidget* dialog) {
        auto* list = control<QListWidget>(dialog, "timeList");
        // Reads the list anew at each call, so the same helper serves before and after a click.
        auto selected = [list] { return list->selectedItems().size(); };

        // With nothing selected, a click picks the entry and starts editing: the button shows the
        // save picture, deleting becomes possible and the picker takes over the entry's 08:00.
        clickListEntry(dialog, "timeList", 0);
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "save");
        EXPECT_TRUE(control(dialog, "deleteTime")->isEnabled());
        EXPECT_NEAR(pickerValue(dialog, "selectedTime") -
                        std::floor(pickerValue(dialog, "selectedTime")),
                    timeOfDay(8, 0), 1e-9);

        // The next click drops the selection, whichever entry it hits.
        clickListEntry(dialog, "timeList", 1);
        // The click on the second entry does not move the selection there, it ends editing.
        // Another click is needed to pick an entry again.
        EXPECT_EQ(selected(), 0);
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "add");
        EXPECT_FALSE(control(dialog, "deleteTime")->isEnabled());

        clickListEntry(dialog, "timeList", 0);
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "save");

        // Saving replaces the picked entry by the picker's time, at the end of the list.
        setPickerValue(dialog, "selectedTime", timeOfDay(9, 30));
        click(dialog, "updateTime");
        // The 08:00 entry is removed and 09:30 is appended, so 17:15 moves to the front. The list
        // is not sorted by time.
        EXPECT_EQ(listEntries(dialog, "timeList"), QStringList({"05:15 PM", "09:30 AM"}));
        EXPECT_EQ(selected(), 0);
        // Saving clears the selection but does not reset the picture, unlike the click above that
        // dropped the selection.
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "save");
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    // After OK, ref holds a different object from the one passed in, so the result must be read
    // through ref and not through criterion.
    const std::vector<DATE> times = timesOf(ref.get());
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], timeOfDay(17, 15), 1e-9);
    EXPECT_NEAR(times[1], timeOfDay(9, 30), 1e-9);
}

TEST_F(DateTypeDialogTest, AddedTimeIsCutToTheMinute)
{
    com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
    // Two windows take part in this test, so a step is queued for each and runEdit then starts the
    // dialog. The tests with a single window use edit, which takes the one step directly.
    onDialog([](QWidget* dialog) {
        click(dialog, "timeOption_1");
        // The picker gets a full date and 30 seconds on purpose. What is stored must be 14:07
        // alone, which is 847 of 1440 minutes, or about 0.588194 of a day.
        setPickerValue(dialog, "selectedTime", date(2001, 6, 8, 14, 7, 30));
        click(dialog, "updateTime");
        EXPECT_EQ(listEntries(dialog, "timeList"), QStringList({"02:07 PM"}));
        // The same time may be entered twice; the engine only warns about it.
        click(dialog, "updateTime");
        EXPECT_EQ(listEntries(dialog, "timeList"), QStringList({"02:07 PM", "02:07 PM"}));
        click(dialog, "OK");
    });
    // The doubled time causes a warning, which opens the viewer when OK is pressed. Ignore lets
    // the edit go through with both entries.
    driver.when(QString::fromLatin1(kViewerTitle), [](QWidget* viewer) {
        testsupport::ModalDriver::clickButton(viewer, "OKButton"); // Ignore
    });
    const LONG result = runEdit(ref);
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    const std::vector<DATE> times = timesOf(ref.get());
    ASSERT_EQ(times.size(), 2u);
    // Exactly 14:07:00 of day 0: the seconds and the date are gone.
    EXPECT_DOUBLE_EQ(times[0], timeOfDay(14, 7, 0));
    EXPECT_DOUBLE_EQ(times[1], timeOfDay(14, 7, 0));
}

// The time list's picker is edited as the other time pickers are: a click selects the field
// under it, typing replaces that field, and the button adds what the picker shows.
TEST_F(DateTypeDialogTest, TheTimeListsPickerTakesWhatIsTypedIntoAField)
{
    struct Case
    {
        const char* name;
        const char* before; // the text left of the click, in "hh:mm AM"
        const char* keys;
        const char* added;
        bool picked = false; // an entry of the list picked for editing first
    };
    const Case cases[] = {
        {"the hour", "0", "7", "07:00 AM"},
        {"the minutes", "12:0", "45", "12:45 AM"},
        {"the minutes, one digit", "12:", "5", "12:05 AM"},
        {"AM or PM", "12:00 ", "PM", "12:00 PM"},
        {"the whole time typed over the hour", "", "7:45 PM", "07:45 PM"},
        {"an entry picked first", "0", "7:45", "07:45 AM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = intervalCriterion();
        if (c.picked)
            setTimePart(criterion.get(), timeList({timeOfDay(0, 0)}).get());
        com::Ptr<ICriterion> ref = asCriterion(criterion);
        onDialog([&c](QWidget* dialog) {
            if (c.picked)
                clickListEntry(dialog, "timeList", 0);
            else
                click(dialog, "timeOption_1");
            auto* picker = control<QDateTimeEdit>(dialog, "selectedTime");
            ASSERT_TRUE(picker);
            ASSERT_EQ(picker->text(), "12:00 AM");
            QLineEdit* edit = picker->findChild<QLineEdit*>();
            const int x = 3 + edit->fontMetrics().horizontalAdvance(QString::fromLatin1(c.before));
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
            // As a keyboard types them: Shift pressed alone before ":" and capitals.
            for (const QChar key : QString::fromLatin1(c.keys)) {
                const bool shifted = key == u':' || key.isUpper();
                if (shifted)
                    QTest::keyPress(picker, Qt::Key_Shift);
                QTest::keyClick(picker, key.toLatin1(),
                                shifted ? Qt::ShiftModifier : Qt::NoModifier);
                if (shifted)
                    QTest::keyRelease(picker, Qt::Key_Shift, Qt::ShiftModifier);
            }
            // The button takes no focus: the picker must hold the typed time already.
            click(dialog, "updateTime");
            EXPECT_EQ(listEntries(dialog, "timeList").join(','), QString::fromLatin1(c.added));
            EXPECT_EQ(picker->text(), QString::fromLatin1(c.added));
            click(dialog, "Cancel");
        });
        runEdit(ref);
    }
}

TEST_F(DateTypeDialogTest, DeletingATimeRemovesItFromListAndCriterion)
{
    auto criterion = intervalCriterion();
    setTimePart(criterion.get(), timeList({timeOfDay(8, 0), timeOfDay(17, 15)}).get());
    com::Ptr<ICriterion> ref = asCriterion(criterion);
    const LONG result = edit(ref, [](QWidget* dialog) {
        clickListEntry(dialog, "timeList", 0);
        click(dialog, "deleteTime");
        EXPECT_EQ(listEntries(dialog, "timeList"), QStringList({"05:15 PM"}));
        // Deleting leaves no entry selected, so the delete button goes off again and the remaining
        // time is not picked in its place.
        EXPECT_FALSE(control(dialog, "deleteTime")->isEnabled());
        EXPECT_TRUE(control<QListWidget>(dialog, "timeList")->selectedItems().isEmpty());
        EXPECT_EQ(imageKeyOf(dialog, "updateTime"), "save"); // the edit mode is the list's
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    const std::vector<DATE> times = timesOf(ref.get());
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], timeOfDay(17, 15), 1e-9);
}

// --- OK: number checks --------------------------------------------------------------------------

TEST_F(DateTypeDialogTest, BadIntervalNumbersAreReportedAndKeepTheDialogOpen)
{
    const QString dayMessage = "You must specify a positive number for the day interval.";
    const QString timeMessage = "You must specify a positive number for the time interval.";
    // The two texts are typed into the day and time boxes. A message for the time interval can
    // appear only when the day number passes, so those cases use a valid 2. The value 3000000000
    // is a proper positive number but exceeds the 32-bit maximum of 2147483647.
    struct Case
    {
        const char* name;
        QString daysX, timeX;
        QString message, code;
    } cases[] = {
        {"days empty", "", "1", dayMessage, "C000A408"},
        {"days letters", "abc", "1", dayMessage, "C000A408"},
        {"days negative", "-3", "1", dayMessage, "C000A408"},
        {"days zero", "0", "1", dayMessage, "C000A408"},
        {"days beyond 32 bits", "3000000000", "1", dayMessage, "C000A408"},
        // The day check ends OK: the bad time interval is never looked at.
        {"days bad and times bad", "x", "y", dayMessage, "C000A408"},
        {"times empty", "2", "", timeMessage, "C000A40B"},
        {"times letters", "2", "abc", timeMessage, "C000A40B"},
        {"times zero", "2", "0", timeMessage, "C000A40B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList texts;
        QString details;
        // The interval starts at 6, which none of the cases types, so finding 6 at the end shows
        // that nothing was written.
        com::Ptr<ICriterion> ref = asCriterion(intervalCriterion(6));
        onDialog([&](QWidget* dialog) {
            typeInto(dialog, "daysX", c.daysX);
            typeInto(dialog, "timeX", c.timeX);
            click(dialog, "OK");
            EXPECT_TRUE(dialog->isVisible());
            click(dialog, "Cancel");
        });
        driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
            texts = viewerTexts(viewer);
            details = viewerDetails(viewer, driver);
            // A bad number cannot be ignored. The viewer offers only the way back to the dialog.
            EXPECT_FALSE(hasButton(viewer, "OKButton"));
            testsupport::ModalDriver::clickButton(viewer, "CancelButton");
        });
        const LONG result = runEdit(ref);
        EXPECT_EQ(result, zelvane_ui::kCancelled);
        // The whole list is compared, not just searched. This proves in the case with two bad
        // numbers that the second one is not reported along with the first.
        EXPECT_EQ(texts, QStringList({c.message}));
        EXPECT_TRUE(details.contains(c.code)) << details.toStdString();
        EXPECT_EQ(dayInterval(ref.get()), 6);
    }
}

TEST_F(DateTypeDialogTest, AcceptedDayNumbersAreRoundedHalfToEven)
{
    struct Case
    {
        QString text;
        // A half goes to the even neighbour: 2.5 becomes 2, where rounding up would give 3, and
        // 3.5 becomes 4, where cutting off would give 3. The text with a leading blank shows that
        // blanks in front are accepted.
        LONG written;
    } cases[] = {{"2.5", 2}, {"3.5", 4}, {" 7", 7}, {"12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
        const LONG result = edit(ref, [&](QWidget* dialog) {
            typeInto(dialog, "daysX", c.text);
            click(dialog, "OK");
        });
        EXPECT_EQ(result, zelvane_ui::kConfirmed);
        EXPECT_EQ(dayInterval(ref.get()), c.written);
    }
}

TEST_F(DateTypeDialogTest, DayNumberRoundedToZeroPassesTheCheckAndTheEngineObjects)
{
    QStringList texts;
    com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
    onDialog([](QWidget* dialog) {
        // 0.4 is greater than zero, so the dialog's own check lets it pass. It is then rounded to
        // 0, and the engine's validation rejects that.
        typeInto(dialog, "daysX", "0.4");
        click(dialog, "OK");
        EXPECT_TRUE(dialog->isVisible());
        click(dialog, "Cancel");
    });
    driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
        texts = viewerTexts(viewer);
        EXPECT_FALSE(hasButton(viewer, "OKButton"));
        testsupport::ModalDriver::clickButton(viewer, "CancelButton");
    });
    const LONG result = runEdit(ref);
    EXPECT_EQ(result, zelvane_ui::kCancelled);
    // An empty list would also lack the dialog's message, so the next check means something only
    // once a finding is known to exist.
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_FALSE(texts.contains("You must specify a positive number for the day interval."));
}

TEST_F(DateTypeDialogTest, TimeIntervalIsNotCheckedWhenTheListIsChosen)
{
    auto criterion = intervalCriterion();
    setTimePart(criterion.get(), timeList({timeOfDay(6, 0)}).get());
    com::Ptr<ICriterion> ref = asCriterion(criterion);
    const LONG result = edit(ref, [](QWidget* dialog) {
        // The same 0 is reported as an error when the interval option is chosen. Here the list
        // supplies the times, so the box is left out of the check and OK succeeds.
        typeInto(dialog, "timeX", "0");
        click(dialog, "OK");
    });
    EXPECT_EQ(result, zelvane_ui::kConfirmed);
    EXPECT_EQ(timesOf(ref.get()).size(), 1u);
}

TEST_F(DateTypeDialogTest, OkWritesEveryControl)
{
    com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
    const LONG result = edit(ref, [](QWidget* dialog) {
        typeInto(dialog, "daysX", "9");
        // The date picker is given a stray time and the time picker a stray date. The written
        // start must take the day from the first and the time from the second, giving 1 February
        // 2003 at 06:45 and not 23:59.
        setPickerValue(dialog, "activeStartDate", date(2003, 2, 1, 23, 59));
        setPickerValue(dialog, "activeStartTime", date(1999, 1, 1, 6, 45));
        // Switches the end on. With the box clear, OK would write no end, whatever the two end
        // pickers hold.
        click(dialog, "enableActiveEnd");
        setPickerValue(dialog, "activeEndDate", date(2004, 3, 2));
        setPickerValue(dialog, "activeEndTime", timeOfDay(18, 10));
        typeInto(dialog, "timeX", "25");
        // Index 0 is the minutes entry, which is checked below as the engine's own unit value.
        control<QComboBox>(dialog, "timeInterval")->setCurrentIndex(0);
        setPickerValue(dialog, "rangeStartTime", timeOfDay(7, 0));
        setPickerValue(dialog, "rangeEndTime", timeOfDay(20, 0));
        click(dialog, "holidayTreatment_2");
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    auto c = ref.as<IDayIntervalCriterion>();
    ASSERT_TRUE(c);
    EXPECT_EQ(dayInterval(ref.get()), 9);
    com::Variant start, end;
    c->get_ActiveStart(start.put());
    c->get_ActiveEnd(end.put());
    EXPECT_NEAR(dateOf(start), date(2003, 2, 1, 6, 45), 1e-9);
    EXPECT_NEAR(dateOf(end), date(2004, 3, 2, 18, 10), 1e-9);
    LONG holidays = -1;
    c->get_HolidayTreatment(&holidays);
    EXPECT_EQ(holidays, 2);
    com::Ptr<ITimeSpecification> part;
    c->get_TimePart(part.put());
    // The cast gives null if the time part is of another kind, such as a time list, so it is
    // checked before the interval is read.
    auto interval = part.as<ITimeInterval>();
    ASSERT_TRUE(interval);
    LONG n = 0, unit = 0;
    interval->get_Interval(&n);
    interval->get_IntervalUnit(&unit);
    EXPECT_EQ(n, 25);
    EXPECT_EQ(unit, zelvane::kUnitMinutes);
    com::Variant rs, re;
    interval->get_RangeStart(rs.put());
    interval->get_RangeEnd(re.put());
    // The day part of a range time is left open. The time of day is what has to survive the trip
    // through the picker.
    EXPECT_NEAR(dateOf(rs) - std::floor(dateOf(rs)), timeOfDay(7, 0), 1e-9);
    EXPECT_NEAR(dateOf(re) - std::floor(dateOf(re)), timeOfDay(20, 0), 1e-9);
}

TEST_F(DateTypeDialogTest, ClearedEndBoxWritesNoEnd)
{
    com::Ptr<ICriterion> ref =
        asCriterion(intervalCriterion(3, date(2001, 6, 8), date(2001, 7, 1)));
    const LONG result = edit(ref, [](QWidget* dialog) {
        // The criterion has an end, so the box is set when the dialog opens and this click clears
        // it.
        click(dialog, "enableActiveEnd");
        click(dialog, "OK");
    });
    ASSERT_EQ(result, zelvane_ui::kConfirmed);
    com::Variant end;
    ref->get_ActiveEnd(end.put());
    // No end is stored as a null variant. A date of zero would be a real day instead.
    EXPECT_TRUE(end.isNull());
}

// --- OK: the engine's findings ------------------------------------------------------------------

TEST_F(DateTypeDialogTest, WarningsMayBeIgnoredErrorsMayNot)
{
    struct Case
    {
        const char* name;
        // An initializer_list does not own its numbers. Here they live as long as cases, because
        // the members are initialised directly within the array. The warning comes from day 30 in
        // January and February, as February has no such day; the error comes from an empty list of
        // days.
        std::initializer_list<int> days, months;
        const char* press; // in the viewer
        bool ignoreOffered;
        LONG result;
    } cases[] = {
        {"warning, Ignore", {30}, {1, 2}, "OKButton", true, zelvane_ui::kConfirmed},
        {"warning, Fix", {30}, {1, 2}, "CancelButton", true, zelvane_ui::kCancelled},
        {"error, Close", {}, {1}, "CancelButton", false, zelvane_ui::kCancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto daySpec = daysOfMonth(c.days, c.months);
        auto original = dayListCriterion({daySpec.get()});
        com::Ptr<ICriterion> ref = asCriterion(original);
        // Starts at the opposite of the expected value, so a viewer that does not open makes the
        // comparison after the edit fail.
        bool offered = !c.ignoreOffered;
        onDialog([&](QWidget* dialog) {
            click(dialog, "OK");
            // Ignore lets OK finish and closes the dialog. The other two cases leave it open, and
            // it must then be cancelled or runEdit would not return.
            if (dialog->isVisible())
                click(dialog, "Cancel");
        });
        driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
            offered = hasButton(viewer, "OKButton");
            if (offered) {
                EXPECT_EQ(control<QAbstractButton>(viewer, "OKButton")->text(), "&Ignore");
            }
            testsupport::ModalDriver::clickButton(viewer, QString::fromLatin1(c.press));
        });
        const LONG result = runEdit(ref);
        EXPECT_EQ(offered, c.ignoreOffered);
        EXPECT_EQ(result, c.result);
        // A confirmed edit puts another object into ref, while a cancelled one leaves the original
        // in place. Identity is checked, not equal contents.
        EXPECT_EQ(com::sameObject(ref.get(), original.get()), c.result != zelvane_ui::kConfirmed);
    }
}

// --- Help ---------------------------------------------------------------------------------------

TEST_F(DateTypeDialogTest, HelpExplainsWhyNoHelpCanBeShown)
{
    const QString noFile = "The help file could not be found.";
    const QString noLibrary =
        "Online help is not available. Please make sure that you selected the online help "
        "feature when installing the software, and that you have Internet Explorer 3.0 or later "
        "installed.";
    struct Case
    {
        const char* name;
        QString helpFile;
        bool libraryMissing;
        QString message;
    } cases[] = {
        {"empty path", "", false, noFile},
        // No help call is made for an empty path, so the missing library is never noticed.
        {"empty path, no library", "", true, noFile},
        {"no library", "/nonexistent/zelvaneui.chm", true, noLibrary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The optional ends with the loop pass, which restores the variable before the next case.
        // A pass that does not need the override leaves it empty and the environment unchanged.
        std::optional<EnvironmentOverride> library;
        if (c.libraryMissing)
            library.emplace("ZELVANE_HTMLHELP_LIBRARY", "/nonexistent/libhtmlhelp.so");
        ASSERT_EQ(editor->put_HelpFileName(bstr(c.helpFile).get()), S_OK);
        QString text, title;
        // The last argument queues the step for the help box. That box is modal and opens during
        // the click on Help, so its step must be known by then; the click returns once the box has
        // been accepted.
        inspect(
            asCriterion(intervalCriterion()),
            [](QWidget* dialog) {
                click(dialog, "Help");
                EXPECT_TRUE(dialog->isVisible());
            },
            [&] {
                driver.when(QString::fromLatin1(kHelpTitle), [&](QWidget* box) {
                    title = box->windowTitle();
                    // If the window were some other kind of box, text would stay empty and the
                    // comparison with the expected message would fail.
                    if (auto* mb = qobject_cast<QMessageBox*>(box)) {
                        text = mb->text();
                        EXPECT_EQ(mb->icon(), QMessageBox::Warning);
                        EXPECT_EQ(mb->buttons().size(), 1);
                    }
                    testsupport::ModalDriver::accept(box);
                });
            });
        EXPECT_EQ(title, kHelpTitle);
        EXPECT_EQ(text, c.message);
    }
}

TEST_F(DateTypeDialogTest, HelpWithAPathOpensTheHelpWindowWithoutMessage)
{
    const QString chm =
        QString::fromLatin1(ZELVANE_TEST_BUILD_DIR) + "/lib/zelvaneui/zelvaneui.chm";
    struct Case
    {
        const char* name;
        QString helpFile;
        const char* window; // the object name of the window the help library opens
    } cases[] = {{"missing file", "/nonexistent/zelvaneui.chm", "htmlHelpCannotOpen"},
                 {"the component's file", chm, "htmlHelpWindow"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The build always makes the help file beside the component.
        ASSERT_TRUE(QFile::exists(chm)) << chm.toStdString();
        ASSERT_EQ(editor->put_HelpFileName(bstr(c.helpFile).get()), S_OK);
        QList<QPointer<QWidget>> opened;
        QStringList openedNames;
        inspect(asCriterion(intervalCriterion()), [&](QWidget* dialog) {
            const QWidgetList before = QApplication::topLevelWidgets();
            click(dialog, "Help");
            // No message box stopped the click; the dialog is still the active modal window.
            EXPECT_EQ(QApplication::activeModalWidget(), dialog);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !before.contains(w) && w != dialog) {
                    opened << QPointer<QWidget>(w);
                    openedNames << w->objectName();
                }
        });
        EXPECT_EQ(openedNames, QStringList{QLatin1String(c.window)});
        for (const QPointer<QWidget>& w : opened)
            if (w)
                w->close();
    }
}

// --- Keys and the ways out ----------------------------------------------------------------------

TEST_F(DateTypeDialogTest, EnterPressesHelpUnlessAnotherButtonHasTheFocus)
{
    // With an empty path, pressing Help ends in a message box, which is what the test uses to
    // notice that the button was pressed.
    ASSERT_EQ(editor->put_HelpFileName(bstr("").get()), S_OK);
    for (const char* focus :
         {"activeStartDate", "rangeStartTime", "everyXDays", "holidayTreatment_1", "daysX"}) {
        SCOPED_TRACE(focus);
        bool helpShown = false;
        inspect(
            asCriterion(intervalCriterion()),
            [&](QWidget* dialog) {
                QWidget* w = control(dialog, focus);
                // A failed assertion leaves just this step, not the test. The key is then not
                // sent, helpShown stays false and the check after the dialog fails as well.
                ASSERT_TRUE(testsupport::focusOn(w, Qt::TabFocusReason));
                // The key goes to the widget that really holds the focus, which need not be the
                // named control itself.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            [&] {
                driver.when(QString::fromLatin1(kHelpTitle), [&](QWidget* box) {
                    helpShown = true;
                    testsupport::ModalDriver::accept(box);
                });
            });
        EXPECT_TRUE(helpShown);
    }

    // With the focus on OK, Enter presses OK.
    com::Ptr<ICriterion> ref = asCriterion(intervalCriterion());
    // No button is clicked in this step. Enter itself has to close the dialog with a confirmed
    // result.
    const LONG result = edit(ref, [](QWidget* dialog) {
        auto* ok = control<QPushButton>(dialog, "OK");
        ASSERT_TRUE(testsupport::focusOn(ok, Qt::TabFocusReason));
        QTest::keyClick(ok, Qt::Key_Return);
    });
    EXPECT_EQ(result, zelvane_ui::kConfirmed);
}

TEST_F(DateTypeDialogTest, EscapeAndCloseBoxCancelLikeTheCancelButton)
{
    struct Case
    {
        const char* name;
        std::function<void(QWidget*)> leave;
    } cases[] = {
        {"Cancel", [](QWidget* d) { click(d, "Cancel"); }},
        {"Escape in a text box",
         [](QWidget* d) { QTest::keyClick(control(d, "daysX"), Qt::Key_Escape); }},
        {"Escape on a picker",
         [](QWidget* d) { QTest::keyClick(control(d, "activeStartDate"), Qt::Key_Escape); }},
        {"close box", [](QWidget* d) { d->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = intervalCriterion(8);
        com::Ptr<ICriterion> ref = asCriterion(original);
        const LONG result = edit(ref, [&](QWidget* dialog) {
            // The dialog is changed before it is left. If a way out wrote its contents, the
            // interval would be 2 instead of 8.
            typeInto(dialog, "daysX", "2");
            click(dialog, "holidayTreatment_2");
            c.leave(dialog);
        });
        EXPECT_EQ(result, zelvane_ui::kCancelled);
        // Comparing the pointers shows that ref was not replaced, and the interval read next shows
        // that the object itself was not changed either.
        EXPECT_EQ(ref.get(), static_cast<ICriterion*>(original.get()));
        EXPECT_EQ(dayInterval(ref.get()), 8);
    }
}

} // namespace
