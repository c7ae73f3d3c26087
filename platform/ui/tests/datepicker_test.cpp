// SPDX-License-Identifier: MIT
#include "uitest.h"

#include <ui/datepicker.h>
#include <ui/oledate.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

namespace {

// UTC keeps the expected moments independent of the machine's time zone and of daylight saving.
// Left-out time parts give midnight, which is a whole-number DATE.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

class DatePickerTest : public uitest::UiTest
{
};

TEST_F(DatePickerTest, OleDatesConvertBothWays)
{
    struct Case
    {
        DATE date;
        QDateTime value;
    };
    // Below zero the whole part counts days back from 1899-12-30, but the fraction still runs
    // forward from midnight. So -1.25 is 12-29 plus a quarter day, 06:00, while the moment 1.25
    // days before day zero, 12-28 18:00, is written -2.75.
    const Case cases[] = {
        {0.0, utc(1899, 12, 30)},      {1.5, utc(1899, 12, 31, 12)},
        {-1.25, utc(1899, 12, 29, 6)}, {-2.75, utc(1899, 12, 28, 18)},
        {37050.0, utc(2001, 6, 8)},    {37050.0 + 13.0 / 24 + 5.0 / 1440, utc(2001, 6, 8, 13, 5)},
        {-109205.0, utc(1601, 1, 1)},  {2958465.0 + 86399.0 / 86400, utc(9999, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(ui::dateTimeFromOle(c.date), c.value);
        // Fractions such as 13/24 have no exact double. The tolerance of 1e-9 day is about 0.09
        // ms, finer than the millisecond a QDateTime holds.
        EXPECT_NEAR(ui::oleFromDateTime(c.value), c.date, 1e-9);
    }
    // The value lies under a microsecond before midnight, so rounding has to carry into the next
    // day rather than give 24:00 or 23:59:59.999.
    EXPECT_EQ(ui::dateTimeFromOle(0.99999999999), utc(1899, 12, 31)) << "rounds to the millisecond";
    EXPECT_FALSE(ui::dateTimeFromOle(std::nan("")).isValid());
    // NaN is unequal even to itself, so an equality check could not confirm it.
    EXPECT_TRUE(std::isnan(ui::oleFromDateTime(QDateTime())));
}

TEST_F(DatePickerTest, RangeIs1601To9999)
{
    ui::DatePicker picker;
    EXPECT_EQ(ui::DatePicker::minimumValue(), utc(1601, 1, 1));
    EXPECT_EQ(ui::DatePicker::maximumValue().date(), QDate(9999, 12, 31));
    EXPECT_EQ(picker.minimumDate(), QDate(1601, 1, 1));
    EXPECT_EQ(picker.maximumDate(), QDate(9999, 12, 31));

    struct Case
    {
        const char* name;
        QDateTime value;
        bool accepted;
    };
    const Case cases[] = {
        {"first day", utc(1601, 1, 1), true},
        {"last moment", utc(9999, 12, 31, 23, 59, 59), true},
        {"the day before", utc(1600, 12, 31, 23, 59, 59), false},
        {"beyond the end", QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), false},
        {"invalid", QDateTime(), false},
    };
    picker.setDateTimeValue(utc(2001, 6, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew in each pass because accepted cases move the value: the rejected ones must
        // leave the last accepted moment, 9999-12-31 23:59:59, in place.
        const DATE before = picker.value();
        EXPECT_EQ(picker.setDateTimeValue(c.value), c.accepted);
        if (c.accepted)
            EXPECT_EQ(picker.dateTimeValue(), c.value);
        else
            EXPECT_EQ(picker.value(), before);
    }
    EXPECT_FALSE(picker.setValue(std::nan("")));
}

TEST_F(DatePickerTest, FormatsFollowTheLocale)
{
    struct Case
    {
        const char* locale;
        ui::DatePicker::Format format;
        QString display;
        QString shown; // of 2001-06-08 13:05:09
    };
    // Both short dates show a four-digit year, and the time format drops the date from the text
    // without dropping it from the value.
    const Case cases[] = {
        {"en_US", ui::DatePicker::Format::ShortDate, "M/d/yyyy", "6/8/2001"},
        {"de_DE", ui::DatePicker::Format::ShortDate, "dd.MM.yyyy", "08.06.2001"},
        {"en_US", ui::DatePicker::Format::Time, "h:mm:ss AP", "1:05:09 PM"},
        {"de_DE", ui::DatePicker::Format::Time, "HH:mm:ss", "13:05:09"},
        {"en_US", ui::DatePicker::Format::LongDate, "dddd, MMMM d, yyyy", "Friday, June 8, 2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.display.toStdString());
        ui::DatePicker picker;
        picker.setLocale(QLocale(QString::fromLatin1(c.locale)));
        picker.setFormat(c.format);
        picker.setDateTimeValue(utc(2001, 6, 8, 13, 5, 9));
        EXPECT_EQ(picker.displayFormat(), c.display);
        EXPECT_EQ(picker.text(), c.shown);
    }
}

TEST_F(DatePickerTest, CustomFormatHhMmTtShowsTwelveHourTime)
{
    ui::DatePicker picker;
    picker.setLocale(QLocale(QStringLiteral("en_US")));
    picker.setCustomFormat(QStringLiteral("hh:mm tt"));
    EXPECT_EQ(picker.format(), ui::DatePicker::Format::Custom);
    // Setting a pattern switches the format to Custom by itself. "tt" becomes Qt's "AP", whose
    // presence makes Qt read "hh" as a 12-hour field.
    EXPECT_EQ(picker.displayFormat(), QStringLiteral("hh:mm AP"));
    struct Case
    {
        QTime time;
        QString shown;
    };
    // 13:05 gives 13 - 12 = 1, padded to "01"; midnight and noon both show 12 and differ by AM and
    // PM.
    const Case cases[] = {
        {QTime(13, 5), "01:05 PM"},
        {QTime(0, 0), "12:00 AM"},
        {QTime(12, 30), "12:30 PM"},
        {QTime(9, 7), "09:07 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        picker.setDateTimeValue(QDateTime(QDate(2001, 6, 8), c.time, Qt::UTC));
        EXPECT_EQ(picker.text(), c.shown);
    }
}

TEST_F(DatePickerTest, PatternsShowWhatThePickerNotationMeans)
{
    // 2001-06-08 (a Friday) 13:05:09, in the C locale.
    const QDateTime value = utc(2001, 6, 8, 13, 5, 9);
    struct Case
    {
        QString pattern;
        QString shown;
    };
    // Letter case selects the clock: "h" counts to 12, "H" to 23. A single "t" still shows both
    // letters, "yyy" shows four digits, and a doubled quote inside quoted text stands for one
    // quote.
    const Case cases[] = {
        {"hh:mm tt", "01:05 PM"},
        {"h:mm t", "1:05 PM"},
        {"H:mm:ss", "13:05:09"},
        {"HH:mm", "13:05"},
        {"dd/MM/yyyy", "08/06/2001"},
        {"d-MMM-yy", "8-Jun-01"},
        {"dddd', 'MMMM d", "Friday, June 8"},
        {"'Week of' d", "Week of 8"},
        {"h 'o''clock' tt", "1 o'clock PM"},
        {"yyy", "2001"},
        {"ddd d/M", "Fri 8/6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // The translated pattern goes straight to the C locale, without a picker, so the day and
        // month names are English on any machine.
        EXPECT_EQ(QLocale::c().toString(value, ui::DatePicker::displayFormatFor(c.pattern)),
                  c.shown);
    }
}

TEST_F(DatePickerTest, EditingATimeKeepsTheDateAndTheOtherWayRound)
{
    ui::DatePicker picker;
    picker.setFormat(ui::DatePicker::Format::Time);
    picker.setLocale(QLocale::c());
    picker.setValue(37050.5); // 2001-06-08 12:00
    // Created after the initial value is set, so the count covers just the step.
    QSignalSpy changed(&picker, &ui::DatePicker::valueChanged);
    picker.setSelectedSection(QDateTimeEdit::HourSection);
    // stepBy works on the current section, hence the selection before it. One step up takes 12:00
    // to 13:00 and must signal once.
    picker.stepBy(1);
    EXPECT_EQ(picker.dateTimeValue(), utc(2001, 6, 8, 13));
    EXPECT_EQ(changed.count(), 1);

    picker.setFormat(ui::DatePicker::Format::ShortDate);
    EXPECT_EQ(picker.dateTimeValue(), utc(2001, 6, 8, 13)) << "changing the format keeps the value";
    picker.setSelectedSection(QDateTimeEdit::DaySection);
    picker.stepBy(1);
    EXPECT_EQ(picker.dateTimeValue(), utc(2001, 6, 9, 13));
    EXPECT_NEAR(picker.value(), 37051.0 + 13.0 / 24, 1e-9);
}

TEST_F(DatePickerTest, DisabledPickerKeepsItsValue)
{
    ui::DatePicker picker;
    picker.setValue(37050.0);
    picker.setEnabled(false);
    EXPECT_FALSE(picker.isEnabled());
    EXPECT_EQ(picker.value(), 37050.0);
    // Disabling shuts out the user, not the program: .25 of a day still arrives as 06:00.
    picker.setValue(37051.25);
    EXPECT_EQ(picker.dateTimeValue(), utc(2001, 6, 9, 6));
}

} // namespace
