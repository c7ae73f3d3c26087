// SPDX-License-Identifier: MIT
// The preview's working copy against what a confirmation writes, in both dialogs: after every
// control has been edited, the copy and the object OK wrote agree field by field, and where OK
// stops the copy is refused too.
#include "dayspec_testing.h"
#include "editortest.h"

#include "componentstate_p.h"
#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"

#include <com/variant.h>
#include <ui/twips.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <memory>
#include <optional>
#include <vector>

using namespace editortest;
using zelvane_ui::dlgDateType;
using zelvane_ui::dlgDaySelect;

namespace {

// What a date-and-time criterion holds, as a host reads it back.
struct CriterionFields
{
    QString kind;
    LONG dayInterval = 0;
    QStringList daySpecs;
    DATE activeStart = 0;
    std::optional<DATE> activeEnd;
    QString timeKind;
    LONG interval = 0;
    LONG unit = 0;
    DATE rangeStart = 0;
    DATE rangeEnd = 0;
    std::vector<DATE> times;
    LONG holidayTreatment = -1;
    IUnknown* holidays = nullptr; // identity only
    QString timeZone;
    LONG clockChanges = -1;
    QString description;
};

CriterionFields fieldsOf(IDateTimeCriterion* criterion)
{
    CriterionFields f;
    const com::Ptr<IDateTimeCriterion> c(criterion);
    com::Bstr text;
    if (auto interval = c.as<IDayIntervalCriterion>()) {
        f.kind = "every N days";
        com::check(interval->get_DayInterval(&f.dayInterval));
        com::check(interval->get_Description(text.put()));
    } else if (auto list = c.as<IDayListCriterion>()) {
        f.kind = "specific days";
        com::check(list->get_Description(text.put()));
        com::Ptr<IDaySpecifications> specs;
        com::check(list->get_DaySpecifications(specs.put()));
        LONG count = 0;
        com::check(specs->get_Count(&count));
        for (LONG i = 1; i <= count; ++i) {
            com::Ptr<IDaySpecification> daySpec;
            com::check(specs->get_Item(i, daySpec.put()));
            f.daySpecs << description(daySpec.get());
        }
    }
    com::Variant start, end;
    com::check(criterion->get_ActiveStart(start.put()));
    f.activeStart = dateOf(start);
    com::check(criterion->get_ActiveEnd(end.put()));
    if (!end.isNull())
        f.activeEnd = dateOf(end);

    com::Ptr<ITimeSpecification> part;
    com::check(criterion->get_TimePart(part.put()));
    if (auto interval = part.as<ITimeInterval>()) {
        f.timeKind = "interval";
        com::check(interval->get_Interval(&f.interval));
        com::check(interval->get_IntervalUnit(&f.unit));
        com::Variant from, to;
        com::check(interval->get_RangeStart(from.put()));
        com::check(interval->get_RangeEnd(to.put()));
        f.rangeStart = dateOf(from);
        f.rangeEnd = dateOf(to);
    } else if (auto list = part.as<ITimeList>()) {
        f.timeKind = "list";
        LONG count = 0;
        com::check(list->get_Count(&count));
        for (LONG i = 1; i <= count; ++i) {
            com::Variant time;
            com::check(list->get_Item(i, time.put()));
            f.times.push_back(dateOf(time));
        }
    }

    com::check(criterion->get_HolidayTreatment(&f.holidayTreatment));
    if (auto occurrences = c.as<IOccurrences>()) {
        com::Ptr<IHolidayCalendar> calendar;
        com::check(occurrences->get_Holidays(calendar.put()));
        if (auto identity = calendar.as<IUnknown>())
            f.holidays = identity.get();
    }
    if (auto zoned = c.as<IZonedOccurrences>()) {
        com::Bstr zone;
        com::check(zoned->get_TimeZone(zone.put()));
        f.timeZone = qstr(zone);
        com::check(zoned->get_ClockChanges(&f.clockChanges));
    }
    f.description = qstr(text);
    return f;
}

void expectSameFields(const CriterionFields& copy, const CriterionFields& written)
{
    EXPECT_EQ(copy.kind, written.kind);
    EXPECT_EQ(copy.dayInterval, written.dayInterval);
    EXPECT_EQ(copy.daySpecs, written.daySpecs);
    EXPECT_EQ(copy.activeStart, written.activeStart);
    EXPECT_EQ(copy.activeEnd, written.activeEnd);
    EXPECT_EQ(copy.timeKind, written.timeKind);
    EXPECT_EQ(copy.interval, written.interval);
    EXPECT_EQ(copy.unit, written.unit);
    EXPECT_EQ(copy.rangeStart, written.rangeStart);
    EXPECT_EQ(copy.rangeEnd, written.rangeEnd);
    EXPECT_EQ(copy.times, written.times);
    EXPECT_EQ(copy.holidayTreatment, written.holidayTreatment);
    EXPECT_EQ(copy.holidays, written.holidays);
    EXPECT_EQ(copy.timeZone, written.timeZone);
    EXPECT_EQ(copy.clockChanges, written.clockChanges);
    EXPECT_EQ(copy.description, written.description);
}

class WorkingCopyTest : public ::testing::Test
{
protected:
    void SetUp() override { ui::setTwipsPerPixel(15); }
    void TearDown() override
    {
        zelvane_ui::editorOptions() = {};
        ui::setTwipsPerPixel(0);
        EXPECT_TRUE(testsupport::expectNoTopLevelWindows());
    }

    com::Ptr<IHolidayCalendar> calendar()
    {
        auto list = make<IHolidayList>(CLSID_HolidayCalendar);
        EXPECT_EQ(list->Add(date(2031, 3, 4), bstr(QStringLiteral("Carnival")).get()), S_OK);
        return list.as<IHolidayCalendar>();
    }

    testsupport::TempRegistry registry{"zelvane", "faultkit", "faultlens"};
    testsupport::ModalDriver driver;
};

// --- Date and Time Selection ----------------------------------------------------------------

TEST_F(WorkingCopyTest, DateTypeCopyEqualsWhatOkWritesAfterEveryControlIsEdited)
{
    struct Case
    {
        const char* name;
        std::function<com::Ptr<IDateTimeCriterion>()> loaded;
        std::function<void(QWidget*, testsupport::ModalDriver&)> edit;
    };
    const Case cases[] = {
        {"every N days with a time interval",
         [] {
             auto c = intervalCriterion(3, date(2031, 3, 3));
             setTimePart(c.get(), timeList({timeOfDay(8, 0)}).get());
             auto zoned = c.as<IZonedOccurrences>();
             EXPECT_EQ(zoned->put_TimeZone(bstr(QStringLiteral("Europe/Berlin")).get()), S_OK);
             EXPECT_EQ(zoned->put_ClockChanges(zelvane::kClockChangesSkip), S_OK);
             return com::Ptr<IDateTimeCriterion>(c.get());
         },
         [](QWidget* d, testsupport::ModalDriver&) {
             typeInto(d, "daysX", "5");
             setPickerValue(d, "activeStartDate", date(2031, 4, 1));
             setPickerValue(d, "activeStartTime", timeOfDay(6, 15));
             click(d, "enableActiveEnd");
             setPickerValue(d, "activeEndDate", date(2031, 11, 30));
             setPickerValue(d, "activeEndTime", timeOfDay(22, 45));
             click(d, "timeOption_0");
             typeInto(d, "timeX", "90");
             control<QComboBox>(d, "timeInterval")->setCurrentIndex(0);
             setPickerValue(d, "rangeStartTime", timeOfDay(7, 30));
             setPickerValue(d, "rangeEndTime", timeOfDay(19, 0));
             click(d, "holidayTreatment_1");
         }},
        {"every N days, hours, active end taken off",
         [] {
             auto c = intervalCriterion(2, date(2031, 3, 3), date(2031, 12, 24, 18));
             setTimePart(
                 c.get(),
                 timeInterval(4, zelvane::kUnitMinutes, timeOfDay(9, 0), timeOfDay(17, 0)).get());
             return com::Ptr<IDateTimeCriterion>(c.get());
         },
         [](QWidget* d, testsupport::ModalDriver&) {
             typeInto(d, "daysX", "14");
             click(d, "enableActiveEnd");
             typeInto(d, "timeX", "3");
             control<QComboBox>(d, "timeInterval")->setCurrentIndex(1);
             setPickerValue(d, "rangeEndTime", timeOfDay(23, 0));
             click(d, "holidayTreatment_0");
         }},
        {"specific days with a time list",
         [] {
             auto a = daysOfMonth({1}, {1, 7});
             auto b = daysOfMonth({15}, {3, 4});
             auto c = dayListCriterion({a.get(), b.get()});
             setTimePart(c.get(), timeList({timeOfDay(8, 0), timeOfDay(12, 0)}).get());
             return com::Ptr<IDateTimeCriterion>(c.get());
         },
         [](QWidget* d, testsupport::ModalDriver& driver) {
             clickListEntry(d, "daySpecificationList", 0);
             click(d, "daySpecDelete");
             driver.when(QStringLiteral("Select Days"), [](QWidget* days) {
                 control<QListWidget>(days, "daysOfMonth")->item(9)->setCheckState(Qt::Checked);
                 click(days, "OK");
             });
             click(d, "daySpecAdd");
             setPickerValue(d, "selectedTime", timeOfDay(6, 30));
             click(d, "updateTime");
             clickListEntry(d, "timeList", 0);
             click(d, "deleteTime");
             setPickerValue(d, "activeStartDate", date(2031, 2, 1));
             // Within the calendar's coverage, which a criterion without an end would leave.
             click(d, "enableActiveEnd");
             setPickerValue(d, "activeEndDate", date(2031, 10, 31));
             click(d, "holidayTreatment_1");
         }},
        {"every N days in a zone turned into specific days",
         [] {
             auto c = intervalCriterion(2, date(2031, 3, 3), date(2031, 9, 30));
             setTimePart(c.get(), timeList({timeOfDay(2, 30)}).get());
             auto zoned = c.as<IZonedOccurrences>();
             EXPECT_EQ(zoned->put_TimeZone(bstr(QStringLiteral("America/New_York")).get()), S_OK);
             EXPECT_EQ(zoned->put_ClockChanges(zelvane::kClockChangesSkip), S_OK);
             return com::Ptr<IDateTimeCriterion>(c.get());
         },
         [](QWidget* d, testsupport::ModalDriver& driver) {
             click(d, "specifyDays");
             driver.when(QStringLiteral("Select Days"), [](QWidget* days) {
                 control<QListWidget>(days, "daysOfMonth")->item(4)->setCheckState(Qt::Checked);
                 click(days, "OK");
             });
             click(d, "daySpecAdd");
         }},
        {"a time interval turned into a time list",
         [] {
             auto c = intervalCriterion(1, date(2031, 3, 3));
             setTimePart(
                 c.get(),
                 timeInterval(30, zelvane::kUnitMinutes, timeOfDay(9, 0), timeOfDay(10, 0)).get());
             return com::Ptr<IDateTimeCriterion>(c.get());
         },
         [](QWidget* d, testsupport::ModalDriver&) {
             click(d, "timeOption_1");
             setPickerValue(d, "selectedTime", timeOfDay(13, 5));
             click(d, "updateTime");
             setPickerValue(d, "selectedTime", timeOfDay(7, 0));
             click(d, "updateTime");
             click(d, "enableActiveEnd");
             setPickerValue(d, "activeEndDate", date(2031, 6, 30));
             click(d, "holidayTreatment_2");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The editor's calendar goes to a criterion without one, in the copy as on OK.
        zelvane_ui::editorOptions().holidays = calendar();
        dlgDateType dialog;
        dialog.criterion = c.loaded();
        const QString loadedZone = fieldsOf(dialog.criterion.get()).timeZone;
        dialog.load();
        dialog.show();
        c.edit(&dialog, driver);
        ASSERT_TRUE(driver.done());

        QString unreadable;
        const com::Ptr<IDateTimeCriterion> copy = dialog.workingCopy(unreadable);
        ASSERT_TRUE(copy) << unreadable.toStdString();
        const CriterionFields copied = fieldsOf(copy.get());
        click(&dialog, "OK");
        ASSERT_EQ(dialog.formresult, 1);
        ASSERT_TRUE(dialog.criterion);
        EXPECT_NE(static_cast<void*>(dialog.criterion.get()), static_cast<void*>(copy.get()));
        const CriterionFields written = fieldsOf(dialog.criterion.get());
        expectSameFields(copied, written);
        EXPECT_NE(copied.holidays, nullptr);
        // The zone stays with the criterion whichever kind it leaves as.
        EXPECT_EQ(written.timeZone, loadedZone);
    }
}

TEST_F(WorkingCopyTest, DateTypeCopyIsRefusedWhereOkStopsAndSaysWhy)
{
    struct Case
    {
        const char* box;
        const char* text;
        const char* reason;  // the preview's sentence
        const char* message; // OK's message in the viewer
    };
    const Case cases[] = {
        {"daysX", "0", "You must specify a positive number for the day interval.",
         "You must specify a positive number for the day interval."},
        {"daysX", "x", "The day interval is not a number.",
         "You must specify a positive number for the day interval."},
        {"timeX", "-2", "You must specify a positive number for the time interval.",
         "You must specify a positive number for the time interval."},
        {"timeX", "", "The time interval is not a number.",
         "You must specify a positive number for the time interval."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = '" + c.text + "'");
        auto loaded = intervalCriterion(3, date(2031, 3, 3));
        setTimePart(loaded.get(),
                    timeInterval(1, zelvane::kUnitHours, timeOfDay(8, 0), timeOfDay(18, 0)).get());
        dlgDateType dialog;
        dialog.criterion = com::Ptr<IDateTimeCriterion>(loaded.get());
        dialog.load();
        dialog.show();
        typeInto(&dialog, c.box, QString::fromUtf8(c.text));

        QString unreadable;
        EXPECT_FALSE(dialog.workingCopy(unreadable));
        EXPECT_EQ(unreadable, QString::fromUtf8(c.reason));

        QStringList shown;
        driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
            shown = viewerTexts(viewer);
            testsupport::ModalDriver::reject(viewer);
        });
        click(&dialog, "OK");
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.message))) << shown.join('|').toStdString();
        EXPECT_EQ(dialog.formresult, 2);
        dialog.reject();
    }
}

// --- Select Days ----------------------------------------------------------------------------

struct DaySpecFields
{
    daytest::Fields own;
    std::optional<daytest::Fields> base;
    QString description;
};

DaySpecFields fieldsOf(IDaySpecification* daySpec)
{
    DaySpecFields f;
    f.own = daytest::read(daySpec);
    if (const com::Ptr<IDaySpecification> base = daytest::baseOf(daySpec))
        f.base = daytest::read(base.get());
    f.description = daytest::description(daySpec);
    return f;
}

void pickEntry(QWidget* dialog, const char* name, int position)
{
    daytest::pick(dialog, name, position);
}

TEST_F(WorkingCopyTest, DaySelectCopyEqualsWhatOkWritesAfterEveryControlIsEdited)
{
    using daytest::bits;
    struct Case
    {
        const char* name;
        daytest::Fields loaded;
        bool withBase;
        std::function<void(QWidget*)> edit;
    };
    const Case cases[] = {
        {"days of the month",
         {zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(5), 0, 0, 1},
         false,
         [](QWidget* d) {
             daytest::toggleEntry(d, "daysOfMonth", 2);
             daytest::toggleEntry(d, "daysOfMonth", 16);
             daytest::toggleEntry(d, "daysOfMonth", 4);
             daytest::clickMonth(d, 1);
             daytest::clickMonth(d, 10);
         }},
        {"weekdays",
         {zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(1), 0, 0, 1},
         false,
         [](QWidget* d) {
             daytest::clickOption(d, 1);
             daytest::toggleEntry(d, "specifiedWeekdaysList", 1);
             daytest::toggleEntry(d, "specifiedWeekdaysList", 3);
             daytest::clickMonth(d, 5);
         }},
        {"floating from a base day",
         {zelvane::KindFloating, bits(3, 6), 0, bits(2), 0, 1},
         true,
         [](QWidget* d) {
             typeInto(d, "floatingOffset", "2");
             pickEntry(d, "floatingOffsetBeforeAfter", 1);
             pickEntry(d, "occurrence", 1);
             pickEntry(d, "floatingOffsetDayList", 4);
             daytest::clickMonth(d, 8);
         }},
        {"floating from the beginning of the month",
         {zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(1), 0, 0, 1},
         false,
         [](QWidget* d) {
             daytest::clickOption(d, 2);
             typeInto(d, "floatingOffset", "1");
             pickEntry(d, "floatingOffsetBeforeAfter", 0);
             pickEntry(d, "occurrence", 0);
             pickEntry(d, "floatingOffsetDayList", 1);
         }},
        {"end of the month",
         {zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(1), 0, 0, 1},
         false,
         [](QWidget* d) {
             daytest::clickOption(d, 3);
             typeInto(d, "eomOffset", "3");
             pickEntry(d, "eomOffsetBeforeAfter", 0);
             daytest::clickMonth(d, 11);
         }},
        {"Easter",
         {zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(1), 0, 0, 1},
         false,
         [](QWidget* d) {
             daytest::clickOption(d, 4);
             typeInto(d, "easterOffset", "1");
             pickEntry(d, "EasterOffsetBeforeAfter", 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const com::Ptr<IDaySpecification> daySpec = daytest::newSpec(c.loaded);
        if (c.withBase)
            daytest::setBase(
                daySpec.get(),
                daytest::newSpec({zelvane::KindDaysOfMonth, daytest::kAllMonths, bits(10)}).get());
        dlgDaySelect dialog;
        dialog.daySpec = daySpec;
        dialog.show();
        ASSERT_TRUE(dialog.isLoaded());
        c.edit(&dialog);

        QString unreadable;
        const com::Ptr<IDaySpecification> copy = dialog.workingCopy(unreadable);
        ASSERT_TRUE(copy) << unreadable.toStdString();
        const DaySpecFields copied = fieldsOf(copy.get());
        click(&dialog, "OK");
        ASSERT_EQ(dialog.formresult, 1);
        const DaySpecFields written = fieldsOf(daySpec.get());
        EXPECT_EQ(copied.own, written.own);
        EXPECT_EQ(copied.base, written.base);
        EXPECT_EQ(copied.description, written.description);
        EXPECT_NE(copied.own, c.loaded) << "the edits changed nothing";
    }
}

} // namespace
