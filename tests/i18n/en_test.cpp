// SPDX-License-Identifier: MIT
// The components in the C locale, in en_US.UTF-8 and in es_ES.UTF-8, a language we do not ship:
// English, the source language, exactly as the texts are written in the code.
#include "languagetest.h"

#include "dlgdatetype_p.h"
#include "dlgdayselect_p.h"

namespace languagetest {
namespace {

using namespace zelvane;

// Nothing in the tests below names a locale, so the same expected texts hold for each locale the
// fixture runs under.
class ZELVANE_SUITE(Test) : public LanguageTest
{
};

TEST_F(ZELVANE_SUITE(Test), DescriptionsAndFindingsAreEnglish)
{
    // A rule lists kind, months, days of the month, weekday classes, offset and occurrence. A
    // negative offset reads as "before", so -2 gives "2 days before". The occurrence is one higher
    // than the ordinal shown: 22 reads as "21st", 2 as "1st", and 1 is "nearest". In the chain,
    // each rule is counted from the one after it, ending at Easter plus 3.
    expectDescriptions({
        {"days and the last day",
         {{KindDaysOfMonth, bits({1, 7}), bits({1, 15, 31})}},
         "Days 1, 15 and the last day of January and July"},
        {"weekdays",
         {{KindWeekdays, kAllMonths, 0, bits({2, 4, 6})}},
         "Every Monday, Wednesday and Friday"},
        {"2 days before the 21st",
         {{KindFloating, kAllMonths, 0, bits({8}), -2, 22}},
         "2 days before the 21st weekday (Monday to Friday) of every month"},
        {"1 day after the last day",
         {{KindEndOfMonth, bits({3}), 0, 0, 1}},
         "1 day after the last day of March"},
        {"base chain two deep",
         {{KindFloating, kAllMonths, 0, bits({2}), 0, 2},
          {KindFloating, kAllMonths, 0, bits({6}), 0, 1},
          {KindEaster, 0, 0, 0, 3}},
         "The 1st Monday counted from the nearest Friday to 3 days after Easter"},
    });

    // The final 1 is the holiday treatment, which reads as "except on holidays".
    auto interval = editortest::intervalCriterion(2, 0, date(2030, 12, 31, 17, 0), 1);
    editortest::setTimePart(
        interval.get(),
        editortest::timeInterval(15, kUnitMinutes, timeOfDay(8, 0), timeOfDay(17, 0)).get());
    EXPECT_EQ(describe(interval.get()),
              "Every 2 days, every 15 minutes from 8:00 AM to 5:00 PM, except on holidays, until "
              "December 31, 2030 at 5:00 PM");

    // Bits 2 and 6 are Monday and Friday, one too many for a rule that counts occurrences. The
    // occurrence itself, 2, is in range, so this is the only finding.
    const std::vector<Finding> found =
        validate(makeDay({KindFloating, kAllMonths, 0, bits({2, 6}), 0, 2}).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "2 days of the week are selected; exactly one is needed to count from.");
}

TEST_F(ZELVANE_SUITE(Test), TheZoneInDescriptionsAndFindings)
{
    auto gap = zonedDaily(u"America/New_York", timeOfDay(2, 30));
    EXPECT_EQ(describe(gap.get()), "Every day, at 2:30 AM, New York time");
    std::vector<Finding> found = validate(gap.get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "2:30 AM does not exist on March 14, 2027 in New York (the clocks go forward); it "
              "fires at 3:30 AM that day. With ClockChanges 1 it would be skipped that day.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(2, 30), 1).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "2:30 AM does not exist on March 14, 2027 in New York (the clocks go forward); it is "
              "skipped that day. With ClockChanges 0 it would fire at 3:30 AM that day.");
    found = validate(zonedDaily(u"America/New_York", timeOfDay(1, 30)).get());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "1:30 AM happens twice on November 7, 2027 in New York (the clocks "
                                "go back); it fires once, at the first 1:30 AM (EDT).");
    EXPECT_EQ(describe(zonedDaily(u"UTC", timeOfDay(2, 30)).get()),
              "Every day, at 2:30 AM, UTC time");
}

TEST_F(ZELVANE_SUITE(Test), DialogsShowTheirEnglishCaptions)
{
    auto day = makeDay({KindDaysOfMonth, kAllMonths, bits({15})});
    auto list = editortest::dayListCriterion({day.get()});
    editortest::setTimePart(list.get(), editortest::timeList({timeOfDay(17, 15)}).get());
    zelvane_ui::dlgDateType dateType;
    dateType.criterion = com::Ptr<IDateTimeCriterion>(list.get());
    dateType.load();
    // The map is keyed by object name, with the window title under the empty key and list entries
    // as name[index]. An absent name yields an empty string, so a missing control fails these
    // checks too.
    QMap<QString, QString> texts = visibleTexts(&dateType);
    EXPECT_EQ(texts.value(""), "Date and Time Selection");
    EXPECT_EQ(texts.value("everyXDays"), "Trigger every");
    EXPECT_EQ(texts.value("timeOption_0"), "Trigger every");
    EXPECT_EQ(texts.value("Cancel"), "&Cancel");
    EXPECT_EQ(texts.value("timeInterval[0]"), "Minutes");
    EXPECT_EQ(texts.value("daySpecificationList[0]"), "Day 15 of every month");
    // The list pads the hour to two digits, unlike the descriptions, which write "5:00 PM".
    EXPECT_EQ(texts.value("timeList[0]"), "05:15 PM");

    zelvane_ui::dlgDaySelect daySelect;
    daySelect.daySpec = makeDay({KindFloating});
    daySelect.load();
    texts = visibleTexts(&daySelect);
    EXPECT_EQ(texts.value("selectedMonths_8"), "September");
    EXPECT_EQ(texts.value("specifiedWeekdaysList[0]"), "Sunday");
    EXPECT_EQ(texts.value("specifiedWeekdaysList[10]"),
              "Any Non-Business Day (Sa,Su, and holidays)");
    EXPECT_EQ(texts.value("daysOfMonth[30]"), "31 / Last Day");
    // Index i holds the caption for occurrence value i + 1: "21st" sits at index 21 and is stored
    // in a rule as 22.
    const char* const occurrences[] = {
        "Nearest", "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",
        "8th",     "9th",  "10th", "11th", "12th", "13th", "14th", "15th",
        "16th",    "17th", "18th", "19th", "20th", "21st", "22nd", "23rd",
        "24th",    "25th", "26th", "27th", "28th", "29th", "30th", "31st / Last",
    };
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(texts.value(QStringLiteral("occurrence[%1]").arg(i)), occurrences[i]);
    EXPECT_EQ(texts.value("floatingOffsetBeforeAfter[1]"), "Before");
    EXPECT_EQ(texts.value("offsetFrom[1]"), "relative to a specified day...");
    EXPECT_EQ(texts.value("Label5"), "the last day of the month");
}

TEST_F(ZELVANE_SUITE(Test), HelpPagesAreTheLanguagesOwn)
{
    EXPECT_EQ(helpPageTitles(),
              (QStringList{"Date and Time Selection - Help", "Minutes or hours - Help"}));
}

} // namespace
} // namespace languagetest
