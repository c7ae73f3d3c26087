// SPDX-License-Identifier: MIT
// Hostile texts in every number box of the two dialogs, entered as a user would (typed, or
// pasted where the keyboard cannot enter them): each ends in the dialog's message in the error
// viewer or in a written number, and the engine objects hold exactly what the dialog may write.
#include "reliability.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"

#include <com/variant.h>
#include <ui/application.h>
#include <ui/datepicker.h>

#include <QLineEdit>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace reliability;

namespace {

constexpr const char* kEnglish = "en_US.UTF-8";
constexpr const char* kGerman = "de_DE.UTF-8";
// The same locale named only by LANG, as most desktop sessions do.
constexpr const char* kGermanByLang = "LANG=de_DE.UTF-8";

// The user's locale for the number conversions: LC_ALL, or LANG alone.
class LocaleScope
{
public:
    // The locale lookup takes LC_ALL first, then LC_NUMERIC, then LANG. A plain name therefore
    // goes to LC_ALL, with "C" for LANG. A name starting with "LANG=" goes to LANG without those
    // five characters, and LC_ALL gets null so that it does not name a locale that would win.
    explicit LocaleScope(const char* locale)
        : m_lcAll("LC_ALL", isLang(locale) ? nullptr : locale), m_lcNumeric("LC_NUMERIC", nullptr),
          m_lang("LANG", isLang(locale) ? locale + 5 : "C")
    {
    }

private:
    static bool isLang(const char* locale) { return std::strncmp(locale, "LANG=", 5) == 0; }
    EnvironmentScope m_lcAll, m_lcNumeric, m_lang;
};

// One text to enter and what should come of it. Without a number the text must be refused; with
// one, the tests still apply their own limits, so -7 is refused as an interval but accepted as an
// offset.
struct Input
{
    const char* name;
    QString text;
    const char* locale = kEnglish; // the user's locale while the dialog runs
    bool paste = false;            // the keyboard cannot enter it
    // What the text reads as, rounded to a 32-bit integer; none when it is no such number.
    std::optional<LONG> number = std::nullopt;
};

// fromUtf16 stops at the first zero when it gets no length, so a NUL inside one literal would cut
// the text. It is joined in as a character of its own: withNul(u"1", u"2") has length 3.
QString withNul(const char16_t* before, const char16_t* after)
{
    return QString::fromUtf16(before) + QChar(u'\0') + QString::fromUtf16(after);
}

// The same text can appear under two locales with different numbers: "1,000" is 1000 in en-US and
// 1 in de-DE. The 32-bit limits come in pairs, with 2147483647 accepted as a number and 2147483648
// not.
std::vector<Input> hostileInputs()
{
    // 1 << 20 is 1,048,576 characters, and these rows are pasted.
    const qsizetype megabyte = qsizetype{1} << 20;
    return {
        {"empty", QString()},
        {"blanks", QStringLiteral("   ")},
        {"letters", QStringLiteral("abc")},
        {"digits and letters", QStringLiteral("12abc")},
        {"exponent beyond double", QStringLiteral("1e309")},
        {"just above 32 bits", QStringLiteral("2147483648")},
        {"just below 32 bits", QStringLiteral("-2147483649")},
        {"largest 32-bit number", QStringLiteral("2147483647"), kEnglish, false, INT_MAX},
        {"smallest 32-bit number", QStringLiteral("-2147483648"), kEnglish, false, INT_MIN},
        {"negative", QStringLiteral("-7"), kEnglish, false, -7},
        {"zero", QStringLiteral("0"), kEnglish, false, 0},
        {"grouped, en-US", QStringLiteral("1,000"), kEnglish, false, 1000},
        {"grouped, de-DE", QStringLiteral("1.000"), kGerman, false, 1000},
        {"grouped, de-DE by LANG", QStringLiteral("1.000"), kGermanByLang, false, 1000},
        {"decimal comma, de-DE", QStringLiteral("1,000"), kGerman, false, 1},
        {"decimal point, en-US", QStringLiteral("1.000"), kEnglish, false, 1},
        {"C hexadecimal", QStringLiteral("0x10")},
        {"Basic hexadecimal", QStringLiteral("&H10"), kEnglish, false, 16},
        {"full-width digits", QString::fromUtf16(u"\uFF11\uFF12")},
        {"Arabic-Indic digits", QString::fromUtf16(u"\u0661\u0662")},
        {"1 MB of digits", QString(megabyte, QLatin1Char('9')), kEnglish, true},
        {"1 MB of letters", QString(megabyte, QLatin1Char('x')), kEnglish, true},
        {"NUL between digits", withNul(u"1", u"2"), kEnglish, true},
        {"NUL after a number", withNul(u"5", u""), kEnglish, true},
        {"NUL before a number", withNul(u"", u"5"), kEnglish, true},
    };
}

void enter(QWidget* dialog, const char* box, const Input& input)
{
    if (input.paste)
        pasteInto(dialog, box, input.text);
    else
        typeInto(dialog, box, input.text);
}

// A missing box gives a null string, which compares equal to an empty text.
QString boxText(QWidget* dialog, const char* box)
{
    auto* edit = control<QLineEdit>(dialog, QString::fromLatin1(box));
    return edit ? edit->text() : QString();
}

// Automation dates count days from 30 December 1899, with the time as the fraction. dateOf(1899,
// 12, 30, 8) is therefore 8/24, about 0.333, a bare time of day.
DATE dateOf(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    DATE value = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&st, &value));
    return value;
}

DATE dateValue(const VARIANT& v)
{
    EXPECT_EQ(v.vt, VT_DATE);
    // -1e9 lies far outside the range of a DATE, so a value of the wrong type also fails the later
    // comparison.
    return v.vt == VT_DATE ? v.date : -1e9;
}

// What an every-N-days criterion with an interval time part holds.
struct CriterionState
{
    LONG dayInterval = 0;
    DATE activeStart = 0;
    LONG holidayTreatment = 0;
    bool timePartIsTheInterval = false;
    LONG interval = 0;
    LONG unit = 0;
};

// The interval is read through the test's own pointer and not through the criterion. If the dialog
// put another time part in its place, the flag turns false while the interval and unit still show
// what became of the original.
CriterionState stateOf(IDayIntervalCriterion* criterion, ITimeInterval* interval)
{
    CriterionState s;
    EXPECT_EQ(criterion->get_DayInterval(&s.dayInterval), S_OK);
    com::Variant start;
    EXPECT_EQ(criterion->get_ActiveStart(start.put()), S_OK);
    s.activeStart = dateValue(start);
    EXPECT_EQ(criterion->get_HolidayTreatment(&s.holidayTreatment), S_OK);
    com::Ptr<ITimeSpecification> part;
    EXPECT_EQ(criterion->get_TimePart(part.put()), S_OK);
    // Compares object identity, because pointers to two interfaces of one object may differ.
    s.timePartIsTheInterval = com::sameObject(part.get(), interval);
    EXPECT_EQ(interval->get_Interval(&s.interval), S_OK);
    EXPECT_EQ(interval->get_IntervalUnit(&s.unit), S_OK);
    return s;
}

} // namespace

class HostileInputTest : public ServerTest
{
};

// Runs each input through the day box and then the time box, with new engine objects every round.
// The state is taken before the dialog opens, the expected state is worked out from it, and both
// outcomes end in the same field by field comparison.
TEST_F(HostileInputTest, DateAndTimeSelectionNumberBoxes)
{
    const QString dayMessage = "You must specify a positive number for the day interval.";
    const QString timeMessage = "You must specify a positive number for the time interval.";
    const DATE loadedStart = dateOf(2020, 3, 4, 10, 0);
    // The picker is given a date without a time, so 10:00 here means that the loaded time of day
    // has to survive the change of date.
    const DATE pickedStart = dateOf(2030, 1, 2, 10, 0);

    for (const char* box : {"daysX", "timeX"}) {
        // Compares the characters; comparing the two char pointers would depend on how literals
        // are stored.
        const bool days = QLatin1String(box) == QLatin1String("daysX");
        for (const Input& input : hostileInputs()) {
            SCOPED_TRACE(std::string(box) + ": " + input.name);
            // Stays in force until the end of the round, so it covers loading the dialog, typing
            // and OK.
            LocaleScope locale(input.locale);

            auto criterion = create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
            auto interval = create<ITimeInterval>(u"Zelvane.TimeIntervalSpecification");
            ASSERT_TRUE(criterion && interval);
            // The loaded values differ from what the dialog is later told to write, 6 against 9
            // days and minutes against hours, so an unwanted write shows.
            ASSERT_EQ(criterion->put_DayInterval(6), S_OK);
            ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(loadedStart)), S_OK);
            ASSERT_EQ(criterion->put_HolidayTreatment(1), S_OK);
            ASSERT_EQ(interval->put_Interval(15), S_OK);
            ASSERT_EQ(interval->put_IntervalUnit(zelvane::kUnitMinutes), S_OK);
            ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(dateOf(1899, 12, 30, 8))),
                      S_OK);
            ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(dateOf(1899, 12, 30, 17))),
                      S_OK);
            ASSERT_EQ(criterion->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);
            const CriterionState before = stateOf(criterion.get(), interval.get());

            // An interval must be positive, so "0" and "-7" are refused although they are numbers.
            const bool accepted = input.number && *input.number > 0;
            zelvane_ui::dlgDateType dialog;
            dialog.criterion = com::Ptr<IDateTimeCriterion>(criterion.get());
            ASSERT_NO_THROW(dialog.load());

            // The steps are queued before showModal(), which does not return until the dialog has
            // closed.
            testsupport::ModalDriver driver;
            bool stayedOpen = false;
            QString keptText;
            QStringList shown;
            driver.when(QString::fromLatin1(kDateTypeTitle), [&](QWidget* w) {
                // When the time box is under test, the day box gets a valid 9. That number must be
                // stored even if the time is then refused.
                if (!days)
                    typeInto(w, "daysX", QStringLiteral("9"));
                enter(w, box, input);
                // Later controls changed as well: a failed check must not write them.
                if (auto* picker = control<ui::DatePicker>(w, QStringLiteral("activeStartDate"))) {
                    EXPECT_TRUE(picker->setValue(dateOf(2030, 1, 2)));
                }
                // Entry 1 is hours, as the expected unit below shows; the loaded unit is minutes.
                pick(w, "timeInterval", 1);
                clickOption(w, QStringLiteral("holidayTreatment_2"));
                // Read back from the box instead of taken from the input, since the box may hold
                // something other than what was entered. OK must leave that text as it is, whether
                // accepted or refused.
                const QString entered = boxText(w, box);
                click(w, "OK");
                stayedOpen = w->isVisible();
                keptText = boxText(w, box);
                EXPECT_EQ(keptText, entered);
                // A refused OK leaves the dialog open, and without this Cancel showModal() would
                // not return.
                if (stayedOpen)
                    click(w, "Cancel");
            });
            if (!accepted) {
                driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
                    shown = viewerTexts(viewer);
                    // A viewer without this button offers no way to ignore the finding, so the
                    // number cannot be forced through.
                    EXPECT_FALSE(hasButton(viewer, "OKButton"));
                    testsupport::ModalDriver::clickButton(viewer, QStringLiteral("CancelButton"));
                });
            }
            ui::showModal(&dialog);
            EXPECT_TRUE(driver.done());

            CriterionState expected = before;
            if (accepted) {
                EXPECT_FALSE(stayedOpen);
                EXPECT_EQ(dialog.formresult, 1);
                // With "1,000" in en-US the day box gives {1000, picked start, 2, true, 15,
                // hours}, and the time box gives {9, picked start, 2, true, 1000, hours}.
                expected = {days ? *input.number : 9,  pickedStart,        2, true,
                            days ? 15 : *input.number, zelvane::kUnitHours};
            } else {
                EXPECT_TRUE(stayedOpen);
                EXPECT_EQ(dialog.formresult, 2);
                EXPECT_EQ(shown, QStringList({days ? dayMessage : timeMessage}));
                // A refused day interval leaves the whole state as loaded. A refused time interval
                // keeps the new 9 days and start date, while the holiday treatment stays 1 and the
                // interval 15 minutes.
                if (!days) {
                    // The date part, the active range and the time part itself come first.
                    expected.dayInterval = 9;
                    expected.activeStart = pickedStart;
                }
            }
            const CriterionState after = stateOf(criterion.get(), interval.get());
            EXPECT_EQ(after.dayInterval, expected.dayInterval);
            // The start went through a conversion between date and number, so a difference below
            // 1e-6 days, about 0.09 seconds, is allowed.
            EXPECT_NEAR(after.activeStart, expected.activeStart, 1e-6);
            EXPECT_EQ(after.holidayTreatment, expected.holidayTreatment);
            EXPECT_EQ(after.timePartIsTheInterval, expected.timePartIsTheInterval);
            EXPECT_EQ(after.interval, expected.interval);
            EXPECT_EQ(after.unit, expected.unit);
        }
    }
}

// Unlike an interval, an offset may be zero or negative, so a text that reads as a 32-bit number
// is accepted. A distant one brings up the viewer first and goes through once Ignore is pressed.
TEST_F(HostileInputTest, SelectDaysOffsetBoxes)
{
    const QString message = "You must specify a number of days";
    struct Row
    {
        const char* box;
        DayFields loaded;
        bool monthsEditable;
    };
    const LONG monday = LONG{1} << (zelvane::Monday - 1);
    // The loaded offset of 3 differs from the 0 that a reset leaves, so a refused number that kept
    // the old offset would be noticed.
    const Row rows[] = {
        {"floatingOffset", {zelvane::KindFloating, 0xFFF, 0, monday, 3, 2}, true},
        {"eomOffset", {zelvane::KindEndOfMonth, 0xFFF, 0, 0, 3, 1}, true},
        {"easterOffset", {zelvane::KindEaster, 0, 0, 0, 3, 1}, false},
    };

    for (const Row& row : rows) {
        for (const Input& input : hostileInputs()) {
            SCOPED_TRACE(std::string(row.box) + ": " + input.name);
            LocaleScope locale(input.locale);
            com::Ptr<IDaySpecification> daySpec = daySpecification(row.loaded);
            ASSERT_TRUE(daySpec);

            // The direction lists show "After" for the loaded offset, so the number is the offset.
            const bool accepted = input.number.has_value();
            // Widened to 64 bits first, because the absolute value of -2147483648 does not fit in
            // 32. An offset of exactly 366 would still count as within the year.
            const bool beyondYear = accepted && std::llabs(std::int64_t{*input.number}) > 366;
            testsupport::ModalDriver driver;
            bool stayedOpen = false;
            QStringList shown;
            bool ignoreOffered = false;
            driver.when(QString::fromLatin1(kDaySelectTitle), [&](QWidget* w) {
                enter(w, row.box, input);
                // Clicking the first month clears its bit, turning 0xFFF into 0xFFE. The Easter
                // row has no months to click and stays at 0.
                if (row.monthsEditable)
                    clickOption(w, QStringLiteral("selectedMonths_0"));
                const QString entered = boxText(w, row.box);
                click(w, "OK");
                stayedOpen = w->isVisible();
                EXPECT_EQ(boxText(w, row.box), entered);
                if (stayedOpen)
                    click(w, "Cancel");
            });
            // The viewer opens for two reasons: a text that is no number, which ends in Cancel,
            // and a far offset, which ends in Ignore.
            if (!accepted || beyondYear) {
                driver.when(QString::fromLatin1(kViewerTitle), [&](QWidget* viewer) {
                    shown = viewerTexts(viewer);
                    ignoreOffered = hasButton(viewer, "OKButton");
                    // Ignore accepts a finding that is only a warning.
                    testsupport::ModalDriver::clickButton(
                        viewer, ignoreOffered ? QStringLiteral("OKButton")
                                              : QStringLiteral("CancelButton"));
                });
            }
            LONG result = 0;
            EXPECT_NO_THROW(result = zelvane_ui::openDaySelect(daySpec.get()));
            EXPECT_TRUE(driver.done());

            // Starts from the state after a reset: no days or weekdays, offset 0 and occurrence 1.
            // An accepted number then fills in the offset, and a floating day also gets back its
            // weekday and occurrence. "1,000" in en-US on the floating row gives {floating, 0xFFE,
            // 0, monday, 1000, 2}.
            DayFields expected{row.loaded.kind, row.monthsEditable ? 0xFFE : 0, 0, 0, 0, 1};
            if (accepted) {
                EXPECT_EQ(result, 1);
                EXPECT_FALSE(stayedOpen);
                expected.offset = *input.number;
                if (row.loaded.kind == zelvane::KindFloating) {
                    expected.weekdays = row.loaded.weekdays;
                    expected.occurrence = row.loaded.occurrence;
                }
                if (beyondYear) {
                    EXPECT_TRUE(ignoreOffered) << "a far offset is only a warning";
                }
            } else {
                EXPECT_EQ(result, 2);
                EXPECT_TRUE(stayedOpen);
                EXPECT_EQ(shown, QStringList({message}));
            }
            // A refused number leaves the reset, the months and the kind: nothing else.
            EXPECT_EQ(fieldsOf(daySpec.get()), expected);
            com::Ptr<IDaySpecification> base;
            EXPECT_EQ(daySpec->get_Base(base.put()), S_OK);
            EXPECT_FALSE(base);
        }
    }
}
