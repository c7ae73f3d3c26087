// SPDX-License-Identifier: MIT
// What a user sees and types in the pickers: the whole value in the fixed width, typed text
// taken as typed or refused visibly, and wall-clock values untouched by the local time zone.
#include "uitest.h"

#include <testsupport/localzone.h>

#include <ui/datepicker.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// The pickers' values are wall-clock times labelled UTC, so building the expected values the same
// way lets them compare without a conversion through the local zone.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// These differ in the order of day and month, in separators and in whether the month is a name or
// a number, which changes the width of the text.
const char* const kLocales[] = {"C", "en_US", "en_GB", "de_DE", "fr_FR"};

// A picker of the dialogs' size on a window of the dialogs' font, at 96 or 120 dpi.
struct PickerWindow
{
    QWidget window;
    // Owned by window as its child, so it is not deleted here.
    ui::DatePicker* picker = nullptr;

    // Font and locale are set on the window alone; the picker inherits them as its child. The font
    // is 12 pixels at 96 dpi (9 * 96 / 72) and 15 pixels at 120 dpi.
    PickerWindow(const char* locale, ui::DatePicker::Format format, int dpi, int widthTwips)
    {
        // 15 at 96 dpi and 12 at 120 dpi, both without remainder.
        const int twipsPerPixel = 1440 / dpi;
        // 9 points, as the system's dialog font.
        window.setFont(uitest::pinnedFont(qRound(9.0 * dpi / 72)));
        window.setLocale(QLocale(QString::fromLatin1(locale)));
        picker = new ui::DatePicker(&window);
        picker->setFormat(format);
        // The division truncates: 1095 by 375 twips become 73 by 25 pixels at 96 dpi and 91 by 31
        // at 120 dpi.
        picker->setGeometry(8, 8, widthTwips / twipsPerPixel, 375 / twipsPerPixel);
        window.resize(200, 60);
    }
    ~PickerWindow() { window.close(); }

    // The editor inside the picker, needed for its real text width and as the target of mouse
    // clicks.
    QLineEdit* edit() const { return picker->findChild<QLineEdit*>(); }
};

class DatePickerEntryTest : public uitest::UiTest
{
};

// Sets long and extreme dates in a picker 1095 twips wide and checks that the text fits, keeps the
// full year and parses back to the same date.
TEST_F(DatePickerEntryTest, TheWholeDateIsVisibleInEveryLocaleAtBothResolutions)
{
    // The widths measured below depend on the font, so another font would make the result
    // meaningless.
    if (!uitest::pinnedFontInstalled())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // The widest days and month names, with four-digit years.
    const QDateTime values[] = {utc(2030, 12, 28), utc(2030, 9, 28), utc(2030, 5, 28),
                                utc(1601, 1, 1), utc(9999, 12, 31)};
    for (const char* locale : kLocales) {
        for (int dpi : {96, 120}) {
            SCOPED_TRACE(testing::Message() << locale << " at " << dpi << " dpi");
            PickerWindow w(locale, ui::DatePicker::Format::ShortDate, dpi, 1095);
            w.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
            // Taken from the picker and not from the window, because the picker may have reduced
            // its own font to fit.
            const QFontMetrics metrics(w.picker->font());
            for (const QDateTime& value : values) {
                ASSERT_TRUE(w.picker->setDateTimeValue(value));
                const QString shown = w.picker->text();
                // A two-digit year would fit more easily but could not tell 1601 from 2001.
                EXPECT_TRUE(shown.contains(QString::number(value.date().year())))
                    << shown.toStdString();
                // What the line edit can show: its width less its own margins.
                EXPECT_LE(metrics.horizontalAdvance(shown), w.edit()->width() - 5)
                    << shown.toStdString() << " in " << w.edit()->width() << " pixels";
                // Reading the text back with the picker's own format shows that shortening lost
                // nothing; only the date is compared, as the text has no time.
                EXPECT_EQ(
                    QLocale(QString::fromLatin1(locale)).toDate(shown, w.picker->displayFormat()),
                    value.date());
            }
            // A smaller font is the last resort, for the picker alone, and stays readable.
            EXPECT_GE(QFontInfo(w.picker->font()).pointSizeF(), 6.0);
            // The window must keep its font even when the picker had to shrink its own.
            EXPECT_EQ(w.window.font(), uitest::pinnedFont(qRound(9.0 * dpi / 72)));
        }
    }
}

// The counterpart of the test above: at 2190 twips, 146 pixels at 96 dpi, neither the format nor
// the font may change.
TEST_F(DatePickerEntryTest, AFormatThatFitsKeepsTheLocalesFormatAndTheFont)
{
    if (!uitest::pinnedFontInstalled())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    // Twice the dialogs' width leaves nothing to fit.
    PickerWindow w("de_DE", ui::DatePicker::Format::ShortDate, 96, 2190);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.picker->displayFormat(), "dd.MM.yyyy");
    EXPECT_EQ(w.picker->font(), w.window.font());
}

// One row of the typing test: what is selected, which keys are sent and which value must remain
// after Return.
struct Typing
{
    const char* name;
    const char* locale;
    ui::DatePicker::Format format;
    QDateTimeEdit::Section section; // selected before typing; NoSection selects all
    const char* keys;
    std::optional<QDateTime> stored; // nullopt: refused, the value stays
};

TEST_F(DatePickerEntryTest, TypedTextIsStoredAsTypedOrRefusedVisibly)
{
    using F = ui::DatePicker::Format;
    // Date cases must keep the 08:00 and time cases the 8 June 2001. June has 30 days, so typing
    // 31 first passes through an impossible 31 June, which must not spoil the date before the
    // month is typed.
    const QDateTime start = utc(2001, 6, 8, 8, 0);
    const Typing cases[] = {
        {"a whole date over all", "C", F::ShortDate, QDateTimeEdit::NoSection, "31 Dec 2030",
         utc(2030, 12, 31, 8)},
        {"day first, then month and year", "C", F::ShortDate, QDateTimeEdit::DaySection,
         "31 Dec 2030", utc(2030, 12, 31, 8)},
        {"month first", "en_US", F::ShortDate, QDateTimeEdit::MonthSection, "12/31/2030",
         utc(2030, 12, 31, 8)},
        {"German order", "de_DE", F::ShortDate, QDateTimeEdit::DaySection, "31.12.2030",
         utc(2030, 12, 31, 8)},
        {"French order", "fr_FR", F::ShortDate, QDateTimeEdit::NoSection, "29/02/2028",
         utc(2028, 2, 29, 8)},
        {"no such day", "C", F::ShortDate, QDateTimeEdit::NoSection, "31 Jun 2030", std::nullopt},
        {"no such month", "en_US", F::ShortDate, QDateTimeEdit::NoSection, "13/1/2030",
         std::nullopt},
        {"before 1601", "en_GB", F::ShortDate, QDateTimeEdit::NoSection, "31/12/1600",
         std::nullopt},
        {"words", "de_DE", F::ShortDate, QDateTimeEdit::NoSection, "morgen", std::nullopt},
        {"an hour", "en_US", F::Time, QDateTimeEdit::HourSection, "9", utc(2001, 6, 8, 9)},
        {"a whole time", "de_DE", F::Time, QDateTimeEdit::NoSection, "17:45:00",
         utc(2001, 6, 8, 17, 45)},
        {"no such minute", "de_DE", F::Time, QDateTimeEdit::NoSection, "17:75:00", std::nullopt},
    };
    for (const Typing& c : cases) {
        SCOPED_TRACE(c.name);
        // Wide enough for the locale's own format.
        PickerWindow w(c.locale, c.format, 96, 2190);
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        ASSERT_TRUE(w.picker->setDateTimeValue(start));
        w.picker->setFocus();
        // Ctrl+A replaces the whole text; otherwise typing starts in the chosen section and has to
        // move on through the following ones by itself.
        if (c.section == QDateTimeEdit::NoSection)
            QTest::keyClick(w.picker, Qt::Key_A, Qt::ControlModifier);
        else
            w.picker->setSelectedSection(c.section);
        // Created after the setup, so it counts only refusals caused by the typing.
        QSignalSpy refused(w.picker, &ui::DatePicker::inputRefused);
        QTest::keyClicks(w.picker, QString::fromLatin1(c.keys));
        // Return ends the entry, and the value is checked only after it.
        QTest::keyClick(w.picker, Qt::Key_Return);
        EXPECT_EQ(w.picker->dateTimeValue(), c.stored.value_or(start));
        // Exactly one signal for a refused entry, so a refusal reported twice fails as well.
        EXPECT_EQ(refused.count(), c.stored ? 0 : 1);
        // The text shows the value kept, whatever was typed.
        EXPECT_EQ(QLocale(QString::fromLatin1(c.locale))
                      .toString(w.picker->dateTimeValue(), w.picker->displayFormat()),
                  w.picker->text());
        if (!c.stored) {
            EXPECT_TRUE(QToolTip::isVisible()) << "the refusal is shown";
        }
        // Hidden so that the next refused case cannot pass on this case's tooltip.
        QToolTip::hideText();
    }
}

// A click inside a field must select that field alone, so that the keys replace it and leave the
// rest of the 08:00:00 start value.
TEST_F(DatePickerEntryTest, ClickingAFieldOfATimeAndTypingEditsThatField)
{
    struct Case
    {
        const char* locale;
        const char* before; // the text left of the click
        const char* keys;
        QTime stored;
    };
    // Typing replaces the whole field, not the digit at the caret: clicking after "08:00:3" lands
    // in the seconds, and "7" gives 08:00:07.
    const Case cases[] = {
        {"en_US", "", "09", QTime(9, 0)},      // 8:00:00 AM, the hour
        {"de_DE", "08:0", "45", QTime(8, 45)}, // 08:00:00, the minutes
        {"C", "08:00:3", "7", QTime(8, 0, 7)}, // 08:00:00, the seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        PickerWindow w(c.locale, ui::DatePicker::Format::Time, 96, 1335);
        w.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
        ASSERT_TRUE(w.picker->setDateTimeValue(utc(2001, 6, 8, 8)));
        QLineEdit* edit = w.edit();
        // The 3 pixels allow for the space before the text; adding the width of the text left of
        // the click puts x at the start of the next character.
        const int x = 3 + edit->fontMetrics().horizontalAdvance(QString::fromLatin1(c.before));
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
        QTest::keyClicks(w.picker, QString::fromLatin1(c.keys));
        // Leaving the picker takes what was typed.
        QTest::keyClick(w.picker, Qt::Key_Return);
        EXPECT_EQ(w.picker->dateTimeValue(), QDateTime(QDate(2001, 6, 8), c.stored, Qt::UTC));
    }
}

using testsupport::LocalZone;

// Takes 02:30 on a day when the local clock jumps over it through setting, the DATE value, typing
// and stepping. A conversion to local time on the way would shift the hour.
TEST_F(DatePickerEntryTest, WallClockTimesSkippedByTheLocalClockStayAsTheyAre)
{
    struct Case
    {
        const char* zone;
        QDate springForward;
    };
    // 02:30 does not exist on these days in these zones.
    const Case cases[] = {{"America/New_York", QDate(2027, 3, 14)},
                          {"Europe/Berlin", QDate(2027, 3, 28)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Lives to the end of the loop body, so it covers both formats tested for this zone.
        const LocalZone zone(c.zone);
        // Valid as UTC, which has no clock change, although the same wall-clock time does not
        // exist in the local zone.
        const QDateTime skipped(c.springForward, QTime(2, 30), Qt::UTC);
        for (ui::DatePicker::Format format :
             {ui::DatePicker::Format::Time, ui::DatePicker::Format::ShortDate}) {
            PickerWindow w("en_US", format, 96, 1335);
            w.window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
            ASSERT_TRUE(w.picker->setDateTimeValue(skipped));
            EXPECT_EQ(w.picker->dateTimeValue(), skipped);
            const DATE value = w.picker->value();
            // Moves the picker to another day first, so that setValue() cannot pass by leaving the
            // old value in place.
            ASSERT_TRUE(w.picker->setDateTimeValue(skipped.addDays(-1)));
            ASSERT_TRUE(w.picker->setValue(value));
            EXPECT_EQ(w.picker->dateTimeValue(), skipped);

            // Typed and stepped across the change, the other part stays.
            w.picker->setFocus();
            QTest::keyClick(w.picker, Qt::Key_A, Qt::ControlModifier);
            // The picker shows only one part: typing a time must keep the date, and typing a date
            // must keep 02:30.
            if (format == ui::DatePicker::Format::Time) {
                QTest::keyClicks(w.picker, QStringLiteral("2:45:00 AM"));
                QTest::keyClick(w.picker, Qt::Key_Return);
                EXPECT_EQ(w.picker->dateTimeValue(),
                          QDateTime(c.springForward, QTime(2, 45), Qt::UTC));
            } else {
                // Types the day before the change, 3/13/2027 for New York, in the month-first
                // order of en_US.
                QTest::keyClicks(w.picker, c.springForward.addDays(-1).toString("M/d/yyyy"));
                QTest::keyClick(w.picker, Qt::Key_Return);
                EXPECT_EQ(w.picker->dateTimeValue(), skipped.addDays(-1));
                // stepBy() changes the selected section, so the day is chosen first; one step up
                // then lands on the skipped time again.
                w.picker->setSelectedSection(QDateTimeEdit::DaySection);
                w.picker->stepBy(1);
                EXPECT_EQ(w.picker->dateTimeValue(), skipped);
            }
        }
    }
}

} // namespace
