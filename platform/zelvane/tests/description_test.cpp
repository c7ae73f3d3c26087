// SPDX-License-Identifier: MIT
// Description of every kind of day specification, of base chains (loops included), of time
// parts and of criteria.
#include "enginetest.h"

namespace enginetest {
namespace {

using namespace zelvane;

// Compares complete sentences, so wording, order, commas and capitals all count. Each test sets
// values through the interfaces and reads the description back, often from a table whose rows are
// named in the failure message. The same phrase starts with a capital when it stands alone and
// with a small letter inside a longer sentence: "Every hour" for a time interval becomes "every
// hour" within a criterion.
class DescriptionTest : public EngineTest
{
};

TEST_F(DescriptionTest, EveryKindOfDaySpecification)
{
    struct Case
    {
        const char* name;
        // The values are kind, months, days of the month, weekdays, offset and occurrence, and
        // trailing ones may be left out. Weekdays run from 1 for Sunday to 7 for Saturday,
        // followed by 8 Monday to Friday, 9 weekend day, 10 business day and 11 non-business day.
        // Occurrence 1 means the nearest, 2 the 1st, 23 the 22nd and 32 the last.
        Day day;
        const char16_t* text;
    };
    // Day 31 reads as the last day, also in February. Unknown kinds and occurrences appear with
    // their number instead of failing. The sign of the offset chooses "before" or "after", and 0
    // adds nothing. INT32_MIN has its own row because its size, 2147483648, does not fit a signed
    // 32-bit integer, so the sign cannot simply be flipped in that type.
    const Case cases[] = {
        {"new", Day{}, u"No day of the month"},
        {"days and last day",
         {KindDaysOfMonth, bits({1, 7}), bits({1, 15, 31})},
         u"Days 1, 15 and the last day of January and July"},
        {"one day", {KindDaysOfMonth, kAllMonths, bits({15})}, u"Day 15 of every month"},
        {"last day only", {KindDaysOfMonth, bits({2}), bits({31})}, u"The last day of February"},
        {"no month", {KindDaysOfMonth, 0, bits({1})}, u"Day 1 (no month selected)"},
        {"one day and the last day",
         {KindDaysOfMonth, kAllMonths, bits({15, 31})},
         u"Day 15 and the last day of every month"},
        {"two days", {KindDaysOfMonth, bits({2}), bits({1, 15})}, u"Days 1 and 15 of February"},
        {"weekdays", {KindWeekdays, kAllMonths, 0, bits({2, 4})}, u"Every Monday and Wednesday"},
        {"weekday class in a month",
         {KindWeekdays, bits({12}), 0, bits({8})},
         u"Every weekday (Monday to Friday) in December"},
        {"all weekday classes",
         {KindWeekdays, bits({3, 4}), 0, 0x7FF},
         u"Every Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday, weekday (Monday "
         u"to Friday), weekend day (Saturday or Sunday), business day and non-business day in "
         u"March and April"},
        {"business days", {KindWeekdays, kAllMonths, 0, bits({10})}, u"Every business day"},
        {"no weekday", {KindWeekdays, kAllMonths, 0, 0}, u"No day of the week"},
        {"weekdays in no month",
         {KindWeekdays, 0, 0, bits({2})},
         u"Every Monday (no month selected)"},
        {"n-th weekday before",
         {KindFloating, kAllMonths, 0, bits({2}), -2, 2},
         u"2 days before the 1st Monday of every month"},
        {"last weekday after",
         {KindFloating, bits({3, 6}), 0, bits({6}), 1, 32},
         u"1 day after the last Friday of March and June"},
        {"nearest weekday",
         {KindFloating, kAllMonths, 0, bits({1}), 0, 1},
         u"The nearest Sunday to the beginning of the month"},
        {"22nd business day",
         {KindFloating, kAllMonths, 0, bits({10}), 0, 23},
         u"The 22nd business day of every month"},
        {"2nd weekday",
         {KindFloating, kAllMonths, 0, bits({8}), 0, 3},
         u"The 2nd weekday (Monday to Friday) of every month"},
        {"last weekend day",
         {KindFloating, bits({12}), 0, bits({9}), 0, 32},
         u"The last weekend day (Saturday or Sunday) of December"},
        {"21st in some months",
         {KindFloating, bits({1, 7}), 0, bits({5}), 0, 22},
         u"The 21st Thursday of January and July"},
        {"nearest in some months",
         {KindFloating, bits({3}), 0, bits({2}), 0, 1},
         u"The nearest Monday to the beginning of the month in March"},
        {"odd occurrence, two classes",
         {KindFloating, kAllMonths, 0, bits({2, 3}), 0, 40},
         u"The (occurrence 40) Monday or Tuesday of every month"},
        {"n-th weekday without class",
         {KindFloating, bits({5}), 0, 0, 0, 3},
         u"The 2nd (no day of the week) of May"},
        {"end of quarter",
         {KindEndOfMonth, bits({3, 6, 9, 12}), 0, 0, -5},
         u"5 days before the last day of March, June, September and December"},
        {"end of month", {KindEndOfMonth, kAllMonths}, u"The last day of every month"},
        {"most negative offset",
         {KindEndOfMonth, kAllMonths, 0, 0, INT32_MIN},
         u"2147483648 days before the last day of every month"},
        {"after Easter", {KindEaster, 0, 0, 0, 3}, u"3 days after Easter"},
        {"before Easter", {KindEaster, kAllMonths, 0, 0, -1}, u"1 day before Easter"},
        {"Easter", {KindEaster}, u"Easter"},
        {"unknown kind", {9}, u"A day of unknown kind 9"},
        {"kind 0", {0}, u"A day of unknown kind 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary day lives until the end of the full expression, long enough to be
        // described.
        EXPECT_EQ(description(makeDay(c.day).get()), c.text);
    }
}

TEST_F(DescriptionTest, BaseDaysFollowTheRow)
{
    // Occurrence 2 stands for the 1st, 3 in the next row for the 2nd, and 1 for the nearest.
    const Day firstMonday{KindFloating, kAllMonths, 0, bits({2}), 0, 2};
    const Day secondTuesday{KindFloating, kAllMonths, 0, bits({3}), 0, 3};
    const Day nearestFriday{KindFloating, kAllMonths, 0, bits({6}), 0, 1};
    const Day easterPlus3{KindEaster, kAllMonths, 0, 0, 3};
    const Day firstOfMonth{KindDaysOfMonth, kAllMonths, bits({1})};

    struct Case
    {
        const char* name;
        std::vector<Day> chain; // chain[0] counted from chain[1], ...
        const char16_t* text;
    };
    // Only the floating rows here name their base, so the text ends at the first day of another
    // kind: the last row never mentions Easter. A day with a base drops "of every month" but still
    // names selected months, as in "in January". Its own offset comes before the weekday, and the
    // base follows after "counted from".
    const Case cases[] = {
        {"nearest to Easter",
         {nearestFriday, easterPlus3},
         u"The nearest Friday to 3 days after Easter"},
        {"counted from an n-th weekday",
         {firstMonday, secondTuesday},
         u"The 1st Monday counted from the 2nd Tuesday of every month"},
        {"months and offset before the base",
         {{KindFloating, bits({1}), 0, bits({2}), 2, 2}, firstOfMonth},
         u"2 days after the 1st Monday in January counted from day 1 of every month"},
        {"three levels",
         {firstMonday, nearestFriday, {KindEaster}},
         u"The 1st Monday counted from the nearest Friday to Easter"},
        {"base of another kind is not used", {firstOfMonth, easterPlus3}, u"Day 1 of every month"},
        {"chain stops at an unused base",
         {firstMonday, firstOfMonth, easterPlus3},
         u"The 1st Monday counted from day 1 of every month"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts empty, so the last day of the row gets no base.
        com::Ptr<IDaySpecification> daySpec;
        // Goes backwards because a base must exist before the day counted from it. For three
        // levels, chain[2] is made first and chain[0] last.
        for (auto it = c.chain.rbegin(); it != c.chain.rend(); ++it)
            daySpec = makeDay(*it, daySpec.get());
        EXPECT_EQ(description(daySpec.get()), c.text);
    }
}

TEST_F(DescriptionTest, LoopingChainEndsAtTheLoop)
{
    auto a = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2});
    // The day is its own base. The text names it once and puts the loop phrase where it would come
    // up again.
    ASSERT_EQ(a->putref_Base(a.get()), S_OK);
    EXPECT_EQ(description(a.get()),
              u"The 1st Monday counted from a base day that loops back on itself");

    auto b = makeDay({KindFloating, kAllMonths, 0, bits({3}), 0, 3}, a.get());
    // Moves a's base from itself to b, which is already counted from a, so the loop now has two
    // days.
    ASSERT_EQ(a->putref_Base(b.get()), S_OK);
    EXPECT_EQ(description(a.get()),
              u"The 1st Monday counted from the 2nd Tuesday counted from a base day that loops "
              u"back on itself");
    // The same loop entered at b: each day is named once, in the order met from the starting
    // point.
    EXPECT_EQ(description(b.get()),
              u"The 2nd Tuesday counted from the 1st Monday counted from a base day that loops "
              u"back on itself");
    ASSERT_EQ(a->putref_Base(nullptr), S_OK); // break the cycle of references
}

TEST_F(DescriptionTest, TimeParts)
{
    auto interval = newTimeInterval();
    // Shows the defaults of a new interval: 0.0 reads as 12:00 AM, and 1439/1440 of a day as 11:59
    // PM.
    EXPECT_EQ(description(interval.get()), u"Every hour from 12:00 AM to 11:59 PM");
    struct IntervalCase
    {
        LONG unit, count;
        DATE start, end;
        const char16_t* text;
    };
    // A count of 1 drops the number, giving "Every minute". The start 37051.0 + time(13, 5) has a
    // date part that the text leaves out. Unit 7 is accepted by the setter and shown as unknown.
    const IntervalCase intervals[] = {
        {kUnitMinutes, 15, time(8, 0), time(17, 0), u"Every 15 minutes from 8:00 AM to 5:00 PM"},
        {kUnitMinutes, 1, time(12, 0), time(12, 59), u"Every minute from 12:00 PM to 12:59 PM"},
        {kUnitHours, 2, 37051.0 + time(13, 5), time(23, 0),
         u"Every 2 hours from 1:05 PM to 11:00 PM"},
        {7, 5, 0.0, time(23, 59), u"Every 5 (unknown unit 7) from 12:00 AM to 11:59 PM"},
    };
    // One object serves every row. All four properties are set each time, so nothing is left over
    // from the row before.
    for (const auto& c : intervals) {
        // The expected text is UTF-16 and is converted for the narrow trace message.
        SCOPED_TRACE(com::utf16ToUtf8(c.text));
        ASSERT_EQ(interval->put_IntervalUnit(c.unit), S_OK);
        ASSERT_EQ(interval->put_Interval(c.count), S_OK);
        ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(c.start)), S_OK);
        ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(c.end)), S_OK);
        EXPECT_EQ(description(interval.get()), c.text);
    }

    auto list = newTimeList();
    // An empty list still gives a full phrase.
    EXPECT_EQ(description(list.get()), u"At no time");
    ASSERT_EQ(list->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    EXPECT_EQ(description(list.get()), u"At 8:00 AM");
    ASSERT_EQ(list->Add(com::Variant::fromDate(time(17, 15))), S_OK);
    ASSERT_EQ(list->Add(com::Variant::fromDate(time(0, 30))), S_OK);
    // The times stay in the order they were added, so 12:30 AM comes last although it is the
    // earliest. Commas separate them, with "and" before the last.
    EXPECT_EQ(description(list.get()), u"At 8:00 AM, 5:15 PM and 12:30 AM");
}

TEST_F(DescriptionTest, Criteria)
{
    auto interval = newIntervalCriterion();
    // An interval of one day drops the number, and a missing time part and normal holiday
    // treatment add no words.
    EXPECT_EQ(description(interval.get()), u"Every day");
    ASSERT_EQ(interval->put_DayInterval(3), S_OK);
    auto hourly = newTimeInterval();
    ASSERT_EQ(interval->putref_TimePart(hourly.as<ITimeSpecification>().get()), S_OK);
    ASSERT_EQ(interval->put_HolidayTreatment(kHolidaysSkip), S_OK);
    EXPECT_EQ(description(interval.get()),
              u"Every 3 days, every hour from 12:00 AM to 11:59 PM, except on holidays");
    // The criterion keeps the time part itself: a later change shows.
    ASSERT_EQ(hourly->put_Interval(4), S_OK);
    ASSERT_EQ(interval->put_HolidayTreatment(kHolidaysOnly), S_OK);
    EXPECT_EQ(description(interval.get()),
              u"Every 3 days, every 4 hours from 12:00 AM to 11:59 PM, only on holidays");
    // From here the criterion has a zero interval, no time part and an unknown holiday treatment.
    // The setters accept these values, and the description spells them out instead of failing.
    ASSERT_EQ(interval->put_DayInterval(0), S_OK);
    ASSERT_EQ(interval->putref_TimePart(nullptr), S_OK);
    ASSERT_EQ(interval->put_HolidayTreatment(5), S_OK);
    EXPECT_EQ(description(interval.get()), u"Every 0 days, with the unknown holiday treatment 5");

    auto list = newListCriterion();
    // The text of a list criterion whose collection is still empty.
    EXPECT_EQ(description(list.get()), u"No days");
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(list->get_DaySpecifications(specs.put()), S_OK);
    ASSERT_EQ(specs->Add(makeDay({KindDaysOfMonth, kAllMonths, bits({1})}).get()), S_OK);
    ASSERT_EQ(specs->Add(makeDay({KindWeekdays, kAllMonths, 0, bits({2, 4})}).get()), S_OK);
    auto times = newTimeList();
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(17, 15))), S_OK);
    ASSERT_EQ(list->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);
    // A list criterion joins its parts with semicolons, because each part may contain "and" or
    // commas itself; the interval criterion above uses commas.
    EXPECT_EQ(description(list.get()),
              u"Day 1 of every month; every Monday and Wednesday; at 8:00 AM and 5:15 PM");
    // The end of the active range closes the sentence; the start is not mentioned.
    ASSERT_EQ(list->put_HolidayTreatment(kHolidaysOnly), S_OK);
    // Day number 47848 is December 31, 2030, and time(17, 0) adds the 5:00 PM.
    ASSERT_EQ(list->put_ActiveEnd(com::Variant::fromDate(47848.0 + time(17, 0))), S_OK);
    EXPECT_EQ(description(list.get()),
              u"Day 1 of every month; every Monday and Wednesday; at 8:00 AM and 5:15 PM; only on "
              u"holidays; until December 31, 2030 at 5:00 PM");
    // A whole day number means midnight, so 37043.0 reads as June 1, 2001 at 12:00 AM. The
    // criterion still has the odd values set earlier, and the end date follows them after a comma.
    ASSERT_EQ(interval->put_ActiveEnd(com::Variant::fromDate(37043.0)), S_OK);
    EXPECT_EQ(
        description(interval.get()),
        u"Every 0 days, with the unknown holiday treatment 5, until June 1, 2001 at 12:00 AM");
}

} // namespace
} // namespace enginetest
