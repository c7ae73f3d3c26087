// SPDX-License-Identifier: MIT
// When criteria and day specifications fire, through IOccurrences and IDayOccurrences: the
// days of each kind on hand-checked calendars, base chains, times to the second, the active
// range, holidays, and the arguments a host may get wrong.
#include "enginetest.h"

#include <com/object.h>
#include <faultkit/faultkit.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace enginetest;
using namespace zelvane;

namespace {

class OccurrencesTest : public EngineTest
{
protected:
    static std::vector<std::string> nextDays(IDaySpecification* daySpec, DATE after, LONG count)
    {
        auto occurrences = com::Ptr<IDaySpecification>(daySpec).as<IDayOccurrences>();
        EXPECT_TRUE(occurrences);
        com::Variant result;
        EXPECT_EQ(occurrences->NextOccurrences(after, count, result.put()), S_OK);
        return dateTexts(result);
    }
    static std::vector<std::string> next(IUnknown* criterion, DATE after, LONG count)
    {
        auto occurrences = com::Ptr<IUnknown>(criterion).as<IOccurrences>();
        EXPECT_TRUE(occurrences);
        com::Variant result;
        EXPECT_EQ(occurrences->NextOccurrences(after, count, result.put()), S_OK);
        return dateTexts(result);
    }
    static com::Ptr<IHolidayCalendar> calendar(std::initializer_list<DATE> days)
    {
        auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
        for (DATE d : days)
            EXPECT_EQ(list->Add(d, com::Bstr(u"Holiday").get()), S_OK);
        return list.as<IHolidayCalendar>();
    }
};

TEST_F(OccurrencesTest, DaysOfEachKind)
{
    const DATE after = ymd(2024, 1, 1);
    struct Case
    {
        const char* name;
        Day day;
        DATE after;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        // "31 / Last Day" is the last day of each selected month, whatever its length.
        {"last day of February and April",
         {KindDaysOfMonth, bits({2, 4}), bits({31})},
         after,
         {"2024-02-29 00:00:00", "2024-04-30 00:00:00", "2025-02-28 00:00:00"}},
        // A month without day 30 has no day 30.
        {"day 30",
         {KindDaysOfMonth, kAllMonths, bits({30})},
         ymd(2024, 1, 31),
         {"2024-03-30 00:00:00", "2024-04-30 00:00:00"}},
        {"29 February",
         {KindDaysOfMonth, bits({2}), bits({29})},
         after,
         {"2024-02-29 00:00:00", "2028-02-29 00:00:00", "2032-02-29 00:00:00"}},
        {"weekend days of March",
         {KindWeekdays, bits({3}), 0, bits({AnyWeekendDay})},
         after,
         {"2024-03-02 00:00:00", "2024-03-03 00:00:00", "2024-03-09 00:00:00"}},
        // Thursdays of 2024: January has four, February (4 weeks and a day) five, March and
        // April four, May five.
        {"5th Thursday",
         {KindFloating, kAllMonths, 0, bits({Thursday}), 0, 6},
         after,
         {"2024-02-29 00:00:00", "2024-05-30 00:00:00", "2024-08-29 00:00:00"}},
        // Every month has fewer than six Mondays: none ever.
        {"6th Monday", {KindFloating, kAllMonths, 0, bits({Monday}), 0, 7}, after, {}},
        {"last Friday of June",
         {KindFloating, bits({6}), 0, bits({Friday}), 0, 32},
         after,
         {"2024-06-28 00:00:00", "2025-06-27 00:00:00"}},
        // 1 Sep 2024 is a Sunday: the Thursday before (3 days) is nearer than the one after
        // (4 days), so the nearest lies in August.
        {"nearest Thursday to September",
         {KindFloating, bits({9}), 0, bits({Thursday}), 0, 1},
         after,
         {"2024-08-29 00:00:00", "2025-09-04 00:00:00"}},
        // 1 May 2024 is a Wednesday: Sunday 28 April and Saturday 4 May are 3 days away; the
        // tie goes to the later day.
        {"nearest weekend day to May",
         {KindFloating, bits({5}), 0, bits({AnyWeekendDay}), 0, 1},
         after,
         {"2024-05-04 00:00:00"}},
        {"2 days after the 1st Monday",
         {KindFloating, bits({1}), 0, bits({Monday}), 2, 2},
         after,
         {"2024-01-03 00:00:00", "2025-01-08 00:00:00"}},
        {"2 days before the last day of February",
         {KindEndOfMonth, bits({2}), 0, 0, -2},
         after,
         {"2024-02-27 00:00:00", "2025-02-26 00:00:00"}},
        // 3 days after the last day of December falls in January.
        {"3 days after the end of December",
         {KindEndOfMonth, bits({12}), 0, 0, 3},
         after,
         {"2024-01-03 00:00:00", "2025-01-03 00:00:00"}},
        // Easter 2024 is 31 March, 2025 20 April; the months do not restrict it.
        {"Easter Monday",
         {KindEaster, 0, 0, 0, 1},
         after,
         {"2024-04-01 00:00:00", "2025-04-21 00:00:00"}},
        // 100 days before Easter 2024 is 22 December 2023; Easter 2023 (9 April) gives 30
        // December 2022, before `after`.
        {"100 days before Easter",
         {KindEaster, kAllMonths, 0, 0, -100},
         ymd(2023, 1, 1),
         {"2023-12-22 00:00:00", "2025-01-10 00:00:00"}},
        // The earliest and latest Easter of the Gregorian computus.
        {"Easter 2285",
         {KindEaster, kAllMonths, 0, 0, 0},
         ymd(2285, 1, 1),
         {"2285-03-22 00:00:00"}},
        {"Easter 1943",
         {KindEaster, kAllMonths, 0, 0, 0},
         ymd(1943, 1, 1),
         {"1943-04-25 00:00:00"}},
        {"no month", {KindDaysOfMonth, 0, bits({1})}, after, {}},
        {"day 30 of February only", {KindDaysOfMonth, bits({2}), bits({30})}, after, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto daySpec = makeDay(c.day);
        EXPECT_EQ(nextDays(daySpec.get(), c.after,
                           static_cast<LONG>(c.want.size()) + (c.want.empty() ? 1 : 0)),
                  c.want);
    }
}

TEST_F(OccurrencesTest, BaseChainsCountFromEachBaseDay)
{
    // Easter 2024 is Sunday 31 March: the 1st Monday on or after it is 1 April, the last
    // Friday on or before that is 29 March, and 2 days after it is Easter Sunday again.
    // Easter 2025 is 20 April: Monday 21 April, Friday 18 April, then 20 April.
    auto easter = makeDay({KindEaster, 0, 0, 0, 0});
    auto monday = makeDay({KindFloating, kAllMonths, 0, bits({Monday}), 0, 2}, easter.get());
    auto friday = makeDay({KindFloating, kAllMonths, 0, bits({Friday}), 2, 32}, monday.get());
    EXPECT_EQ(nextDays(friday.get(), ymd(2024, 1, 1), 2),
              (std::vector<std::string>{"2024-03-31 00:00:00", "2025-04-20 00:00:00"}));

    // The 2nd Tuesday of 2024: 9 January, 13 February, 12 March. The 1st Monday on or after
    // each: 15 January, 19 February, 18 March. Only February's counts.
    auto tuesday = makeDay({KindFloating, kAllMonths, 0, bits({Tuesday}), 0, 3});
    auto mondayAfter = makeDay({KindFloating, bits({2}), 0, bits({Monday}), 0, 2}, tuesday.get());
    EXPECT_EQ(nextDays(mondayAfter.get(), ymd(2024, 1, 1), 1),
              (std::vector<std::string>{"2024-02-19 00:00:00"}));

    // Nearest Friday to the last day of each month: 31 January 2024 is a Wednesday, Friday 2
    // February (2 days) beats Friday 26 January (5 days); 29 February (Thursday) gives 1 March.
    auto endOfMonth = makeDay({KindEndOfMonth, kAllMonths, 0, 0, 0});
    auto nearest = makeDay({KindFloating, kAllMonths, 0, bits({Friday}), 0, 1}, endOfMonth.get());
    EXPECT_EQ(nextDays(nearest.get(), ymd(2024, 1, 1), 2),
              (std::vector<std::string>{"2024-02-02 00:00:00", "2024-03-01 00:00:00"}));

    // A base that never occurs, and a loop, give nothing.
    auto never = makeDay({KindDaysOfMonth, bits({2}), bits({30})});
    auto counted = makeDay({KindFloating, kAllMonths, 0, bits({Monday}), 0, 2}, never.get());
    EXPECT_TRUE(nextDays(counted.get(), ymd(2024, 1, 1), 1).empty());
    auto a = makeDay({KindFloating, kAllMonths, 0, bits({Monday}), 0, 2});
    auto b = makeDay({KindFloating, kAllMonths, 0, bits({Friday}), 0, 2}, a.get());
    ASSERT_EQ(a->putref_Base(b.get()), S_OK);
    EXPECT_TRUE(nextDays(a.get(), ymd(2024, 1, 1), 1).empty());
    ASSERT_EQ(a->putref_Base(nullptr), S_OK); // no cycle of references left behind
}

// Days are counted only from reference days inside the years 100 to 9999: a last day of a
// month or an n-th weekday outside them counts nothing, as Easter outside them does.
TEST_F(OccurrencesTest, ReferenceDaysOutsideTheRangeCountNothing)
{
    struct Case
    {
        const char* name;
        Day day;
        DATE after;
        std::vector<std::string> want;
        bool all = false; // no further day follows
    };
    const Case cases[] = {
        // From the last day of January 100 on, 2147483647 days after lies beyond 9999.
        {"2147483647 days after the last day of January",
         {KindEndOfMonth, bits({1}), 0, 0, 2147483647},
         ymd(100, 1, 1),
         {}},
        // 0099-12-31 lies outside: the first reference day is 0100-12-31.
        {"40 days after the last day of December",
         {KindEndOfMonth, bits({12}), 0, 0, 40},
         ymd(100, 1, 1),
         {"0101-02-09 00:00:00"}},
        {"40 days before the last day of January 100",
         {KindEndOfMonth, bits({1}), 0, 0, -40},
         ymd(100, 1, 1),
         {"0100-12-22 00:00:00", "0101-12-22 00:00:00"}},
        // January 10000 lies outside: the last day is counted from January 9999.
        {"40 days before the 1st Monday of January",
         {KindFloating, bits({1}), 0, bits({Monday}), -40, 2},
         ymd(9999, 1, 1),
         {}},
        // December 9998 gives 9999-01-16; December 9999 gives nothing.
        {"40 days after the 1st Monday of December",
         {KindFloating, bits({12}), 0, bits({Monday}), 40, 2},
         ymd(9999, 1, 1),
         {"9999-01-16 00:00:00"},
         true},
        // The nearest Friday to 1 January 101 (a Saturday) is 31 December 100, to 1 January
        // 102 (a Sunday) 30 December 101.
        {"nearest Friday to January",
         {KindFloating, bits({1}), 0, bits({Friday}), 0, 1},
         ymd(100, 1, 1),
         {"0100-12-31 00:00:00", "0101-12-30 00:00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto daySpec = makeDay(c.day);
        EXPECT_EQ(nextDays(daySpec.get(), c.after,
                           static_cast<LONG>(c.want.size()) + (c.want.empty() || c.all ? 1 : 0)),
                  c.want);
    }

    // A base day chain counts from base days inside the range only: the last Friday on or
    // before the last day of December 99 would be 0099-12-27.
    auto endOfDecember = makeDay({KindEndOfMonth, bits({12}), 0, 0, 0});
    auto lastFriday =
        makeDay({KindFloating, kAllMonths, 0, bits({Friday}), 10, 32}, endOfDecember.get());
    EXPECT_EQ(nextDays(lastFriday.get(), ymd(100, 1, 1), 1),
              (std::vector<std::string>{"0101-01-10 00:00:00"}));
}

TEST_F(OccurrencesTest, TimesAreExactToTheSecond)
{
    auto criterion = newIntervalCriterion();
    ASSERT_EQ(criterion->put_DayInterval(3), S_OK);
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1, 8, 0))), S_OK);
    auto interval = newTimeInterval();
    ASSERT_EQ(interval->put_IntervalUnit(kUnitMinutes), S_OK);
    ASSERT_EQ(interval->put_Interval(5), S_OK);
    ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(time(9, 0))), S_OK);
    ASSERT_EQ(criterion->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);

    EXPECT_EQ(next(criterion.get(), ymd(2024, 1, 1, 8, 58), 4),
              (std::vector<std::string>{"2024-01-01 09:00:00", "2024-01-04 08:00:00",
                                        "2024-01-04 08:05:00", "2024-01-04 08:10:00"}));
    // Every 7 hours starts again at 00:00 each day instead of running on into the next.
    ASSERT_EQ(criterion->put_DayInterval(1), S_OK);
    ASSERT_EQ(interval->put_IntervalUnit(kUnitHours), S_OK);
    ASSERT_EQ(interval->put_Interval(7), S_OK);
    ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(time(0, 0))), S_OK);
    ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(time(23, 59))), S_OK);
    EXPECT_EQ(next(criterion.get(), ymd(2024, 1, 1, 22, 0), 5),
              (std::vector<std::string>{"2024-01-02 00:00:00", "2024-01-02 07:00:00",
                                        "2024-01-02 14:00:00", "2024-01-02 21:00:00",
                                        "2024-01-03 00:00:00"}));
    ASSERT_EQ(interval->put_IntervalUnit(kUnitMinutes), S_OK);
    ASSERT_EQ(interval->put_Interval(5), S_OK);
    ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(time(9, 0))), S_OK);

    // The value itself is the exact second, not a day fraction a hair before it, in every year.
    auto occurrences = criterion.as<IOccurrences>();
    for (int year : {1900, 2024, 5000, 9999}) {
        SCOPED_TRACE(year);
        com::Variant t;
        ASSERT_EQ(occurrences->NextOccurrence(ymd(year, 6, 1, 8, 2), t.put()), S_OK);
        ASSERT_EQ(t.vt, VT_DATE);
        SYSTEMTIME st{};
        ASSERT_TRUE(VariantTimeToSystemTime(t.date, &st));
        const double seconds = (t.date - std::trunc(t.date)) * 86400.0;
        EXPECT_EQ(std::llround(seconds) % 300, 0) << dateText(t.date);
        EXPECT_NEAR(seconds, std::llround(seconds), 1e-4);
    }
    // After the last one of 9999-12-31 there is none.
    com::Variant none;
    ASSERT_EQ(occurrences->NextOccurrence(ymd(9999, 12, 31, 23, 59, 59), none.put()), S_OK);
    EXPECT_EQ(none.vt, VT_NULL);
}

TEST_F(OccurrencesTest, TimeListsAndTheActiveRange)
{
    auto criterion = newListCriterion();
    com::Ptr<IDaySpecifications> days;
    ASSERT_EQ(criterion->get_DaySpecifications(days.put()), S_OK);
    // Day 1 chosen twice (by days of the month and as the 1st Monday of January 2024) fires
    // once.
    auto first = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    auto monday = makeDay({KindFloating, bits({1}), 0, bits({Monday}), 0, 2});
    ASSERT_EQ(days->Add(first.get()), S_OK);
    ASSERT_EQ(days->Add(monday.get()), S_OK);
    auto times = newTimeList();
    for (DATE t : {time(23, 59), time(0, 0), time(12, 0), time(0, 0)})
        ASSERT_EQ(times->Add(com::Variant::fromDate(t)), S_OK);
    ASSERT_EQ(criterion->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2023, 12, 31, 23, 59))), S_OK);
    ASSERT_EQ(criterion->put_ActiveEnd(com::Variant::fromDate(ymd(2024, 2, 1, 12, 0))), S_OK);

    EXPECT_EQ(next(criterion.get(), ymd(2023, 1, 1), 10),
              (std::vector<std::string>{"2024-01-01 00:00:00", "2024-01-01 12:00:00",
                                        "2024-01-01 23:59:00", "2024-02-01 00:00:00",
                                        "2024-02-01 12:00:00"}));
    auto occurrences = criterion.as<IOccurrences>();
    com::Variant between;
    ASSERT_EQ(occurrences->OccurrencesBetween(ymd(2024, 1, 1, 12, 0), ymd(2024, 2, 1, 0, 0), 10,
                                              between.put()),
              S_OK);
    EXPECT_EQ(dateTexts(between),
              (std::vector<std::string>{"2024-01-01 12:00:00", "2024-01-01 23:59:00",
                                        "2024-02-01 00:00:00"}));
    // An active range that ended before `after` answers at once.
    com::Variant none;
    ASSERT_EQ(occurrences->NextOccurrence(ymd(2030, 1, 1), none.put()), S_OK);
    EXPECT_EQ(none.vt, VT_NULL);
}

TEST_F(OccurrencesTest, UnusableFieldsHaveNoOccurrences)
{
    auto criterion = newIntervalCriterion();
    auto occurrences = criterion.as<IOccurrences>();
    auto expectNone = [&](const char* what) {
        SCOPED_TRACE(what);
        com::Variant v;
        ASSERT_EQ(occurrences->NextOccurrence(ymd(2024, 1, 1), v.put()), S_OK);
        EXPECT_EQ(v.vt, VT_NULL);
    };
    ASSERT_EQ(criterion->put_DayInterval(0), S_OK);
    expectNone("day interval 0");
    ASSERT_EQ(criterion->put_DayInterval(1), S_OK);
    auto interval = newTimeInterval();
    ASSERT_EQ(interval->put_IntervalUnit(7), S_OK);
    ASSERT_EQ(criterion->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);
    expectNone("unknown unit");
    ASSERT_EQ(interval->put_IntervalUnit(kUnitHours), S_OK);
    ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(time(10, 0))), S_OK);
    ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(time(9, 0))), S_OK);
    expectNone("time range reversed");

    auto list = newListCriterion();
    com::Ptr<IDaySpecifications> days;
    ASSERT_EQ(list->get_DaySpecifications(days.put()), S_OK);
    ASSERT_EQ(days->Add(makeDay({KindDaysOfMonth, kAllMonths, bits({1})}).get()), S_OK);
    ASSERT_EQ(days->Add(makeDay({KindFloating, kAllMonths, 0, bits({Monday, Friday}), 0, 2}).get()),
              S_OK);
    com::Variant v;
    ASSERT_EQ(list.as<IOccurrences>()->NextOccurrence(ymd(2024, 1, 1), v.put()), S_OK);
    EXPECT_EQ(v.vt, VT_NULL) << "an n-th weekday of two classes";
}

TEST_F(OccurrencesTest, NumbersWithoutAMeaningAreKeptReportedAndGiveNoOccurrences)
{
    // Each case sets one number the interfaces give no meaning to on a criterion that fires
    // daily at 08:00 from 2024 on; `stored` reads it back.
    struct Case
    {
        const char* name;
        LONG value;
        std::function<void(IDayListCriterion*, IDaySpecification*, ITimeInterval*, LONG)> set;
        std::function<LONG(IDayListCriterion*, IDaySpecification*, ITimeInterval*)> stored;
    };
    auto setKind = [](IDayListCriterion*, IDaySpecification* d, ITimeInterval*, LONG v) {
        ASSERT_EQ(d->put_Kind(v), S_OK);
    };
    auto kind = [](IDayListCriterion*, IDaySpecification* d, ITimeInterval*) {
        LONG v = 0;
        EXPECT_EQ(d->get_Kind(&v), S_OK);
        return v;
    };
    auto setOccurrence = [](IDayListCriterion*, IDaySpecification* d, ITimeInterval*, LONG v) {
        ASSERT_EQ(d->put_Kind(KindFloating), S_OK);
        ASSERT_EQ(d->put_Weekday(Monday, VARIANT_TRUE), S_OK);
        ASSERT_EQ(d->put_Occurrence(v), S_OK);
    };
    auto occurrence = [](IDayListCriterion*, IDaySpecification* d, ITimeInterval*) {
        LONG v = 0;
        EXPECT_EQ(d->get_Occurrence(&v), S_OK);
        return v;
    };
    auto setTreatment = [](IDayListCriterion* c, IDaySpecification*, ITimeInterval*, LONG v) {
        ASSERT_EQ(c->put_HolidayTreatment(v), S_OK);
    };
    auto treatment = [](IDayListCriterion* c, IDaySpecification*, ITimeInterval*) {
        LONG v = 0;
        EXPECT_EQ(c->get_HolidayTreatment(&v), S_OK);
        return v;
    };
    auto setUnit = [](IDayListCriterion*, IDaySpecification*, ITimeInterval* t, LONG v) {
        ASSERT_EQ(t->put_IntervalUnit(v), S_OK);
    };
    auto unit = [](IDayListCriterion*, IDaySpecification*, ITimeInterval* t) {
        LONG v = 0;
        EXPECT_EQ(t->get_IntervalUnit(&v), S_OK);
        return v;
    };
    const Case cases[] = {
        {"kind 0", 0, setKind, kind},
        {"kind 6", 6, setKind, kind},
        {"kind -1", -1, setKind, kind},
        {"occurrence 0", 0, setOccurrence, occurrence},
        {"occurrence 33", 33, setOccurrence, occurrence},
        {"occurrence -2", -2, setOccurrence, occurrence},
        {"holiday treatment 3", 3, setTreatment, treatment},
        {"holiday treatment -1", -1, setTreatment, treatment},
        {"interval unit 0", 0, setUnit, unit},
        {"interval unit 1", 1, setUnit, unit},
        {"interval unit 4", 4, setUnit, unit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = newListCriterion();
        auto day = makeDay({KindDaysOfMonth, kAllMonths, 0xFFFFFFFFu >> 1});
        com::Ptr<IDaySpecifications> days;
        ASSERT_EQ(criterion->get_DaySpecifications(days.put()), S_OK);
        ASSERT_EQ(days->Add(day.get()), S_OK);
        auto interval = newTimeInterval();
        ASSERT_EQ(interval->put_Interval(24), S_OK);
        ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(time(8, 0))), S_OK);
        ASSERT_EQ(criterion->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);
        com::Variant before;
        ASSERT_EQ(criterion.as<IOccurrences>()->NextOccurrence(ymd(2024, 1, 1), before.put()),
                  S_OK);
        ASSERT_EQ(before.vt, VT_DATE) << "the criterion fires before the number is set";

        c.set(criterion.get(), day.get(), interval.get(), c.value);
        EXPECT_EQ(c.stored(criterion.get(), day.get(), interval.get()), c.value);
        LONG result = 0;
        const std::vector<Found> found = validate(criterion.get(), &result);
        EXPECT_TRUE(std::any_of(found.begin(), found.end(),
                                [](const Found& f) { return f.severity == faultkit::kError; }))
            << found.size() << " findings";
        com::Variant next;
        ASSERT_EQ(criterion.as<IOccurrences>()->NextOccurrence(ymd(2024, 1, 1), next.put()), S_OK);
        EXPECT_EQ(next.vt, VT_NULL);
    }
}

TEST_F(OccurrencesTest, HolidaysRemoveOrSelectDays)
{
    // Every day in January 2024 that is the 1st business day: 1 January is a holiday, so the
    // 1st business day is Tuesday 2 January.
    auto daySpec = makeDay({KindFloating, bits({1}), 0, bits({AnyBusinessDay}), 0, 2});
    auto holidays = calendar({ymd(2024, 1, 1), ymd(2024, 12, 25), ymd(2024, 12, 26)});
    auto occurrences = daySpec.as<IDayOccurrences>();
    ASSERT_EQ(occurrences->putref_Holidays(holidays.get()), S_OK);
    EXPECT_EQ(nextDays(daySpec.get(), ymd(2023, 12, 1), 2),
              (std::vector<std::string>{"2024-01-02 00:00:00", "2025-01-01 00:00:00"}));

    // 2 days before the last business day of March, June, September and December 2024, with
    // Good Friday (29 March), Easter Monday (1 April) and 31 December as holidays:
    //   March: the 31st is a Sunday, Friday 29 a holiday, so Thursday 28; 2 days before: 26.
    //   June: the 30th is a Sunday, Friday 28; 2 days before: Wednesday 26.
    //   September: the 30th is a Monday; 2 days before: Saturday 28 (the offset counts days).
    //   December: Tuesday 31 a holiday, so Monday 30; 2 days before: Saturday 28.
    auto quarterly =
        makeDay({KindFloating, bits({3, 6, 9, 12}), 0, bits({AnyBusinessDay}), -2, 32});
    ASSERT_EQ(quarterly.as<IDayOccurrences>()->putref_Holidays(
                  calendar({ymd(2024, 3, 29), ymd(2024, 4, 1), ymd(2024, 12, 31)}).get()),
              S_OK);
    EXPECT_EQ(nextDays(quarterly.get(), ymd(2024, 1, 1), 4),
              (std::vector<std::string>{"2024-03-26 00:00:00", "2024-06-26 00:00:00",
                                        "2024-09-28 00:00:00", "2024-12-28 00:00:00"}));

    auto criterion = newListCriterion();
    com::Ptr<IDaySpecifications> days;
    ASSERT_EQ(criterion->get_DaySpecifications(days.put()), S_OK);
    // 24 to 27 December 2024: Tuesday to Friday.
    auto christmas = makeDay({KindDaysOfMonth, bits({12}), bits({24, 25, 26, 27})});
    ASSERT_EQ(days->Add(christmas.get()), S_OK);
    auto crit = criterion.as<IOccurrences>();
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);

    // Only on holidays without a calendar: no holiday, no occurrence.
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysOnly), S_OK);
    EXPECT_TRUE(next(criterion.get(), ymd(2024, 1, 1), 3).empty());
    ASSERT_EQ(crit->putref_Holidays(holidays.get()), S_OK);
    EXPECT_EQ(next(criterion.get(), ymd(2024, 1, 1), 3),
              (std::vector<std::string>{"2024-12-25 00:00:00", "2024-12-26 00:00:00"}));
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysSkip), S_OK);
    EXPECT_EQ(next(criterion.get(), ymd(2024, 1, 1), 3),
              (std::vector<std::string>{"2024-12-24 00:00:00", "2024-12-27 00:00:00",
                                        "2025-12-24 00:00:00"}));

    // The calendar is shared by clones, and a day specification without its own calendar uses
    // the criterion's.
    com::Ptr<ICriterionBase> clone;
    ASSERT_EQ(criterion->Clone(clone.put()), S_OK);
    com::Ptr<IHolidayCalendar> shared;
    ASSERT_EQ(clone.as<IOccurrences>()->get_Holidays(shared.put()), S_OK);
    EXPECT_TRUE(com::sameObject(shared.get(), holidays.get()));
    com::Ptr<IDaySpecification> copy;
    ASSERT_EQ(daySpec->Clone(copy.put()), S_OK);
    shared = nullptr;
    ASSERT_EQ(copy.as<IDayOccurrences>()->get_Holidays(shared.put()), S_OK);
    EXPECT_TRUE(com::sameObject(shared.get(), holidays.get()));

    auto business = makeDay({KindWeekdays, bits({12}), 0, bits({AnyBusinessDay})});
    ASSERT_EQ(days->Remove(1), S_OK);
    ASSERT_EQ(days->Add(business.get()), S_OK);
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysNormal), S_OK);
    EXPECT_EQ(next(criterion.get(), ymd(2024, 12, 23), 3),
              (std::vector<std::string>{"2024-12-24 00:00:00", "2024-12-27 00:00:00",
                                        "2024-12-30 00:00:00"}));
    // A day specification's own calendar comes before the criterion's: here 24 December is
    // the holiday, Christmas is not.
    ASSERT_EQ(business.as<IDayOccurrences>()->putref_Holidays(calendar({ymd(2024, 12, 24)}).get()),
              S_OK);
    EXPECT_EQ(next(criterion.get(), ymd(2024, 12, 23), 3),
              (std::vector<std::string>{"2024-12-25 00:00:00", "2024-12-26 00:00:00",
                                        "2024-12-27 00:00:00"}));
}

TEST_F(OccurrencesTest, ArgumentsAreChecked)
{
    auto criterion = newIntervalCriterion();
    auto occurrences = criterion.as<IOccurrences>();
    auto daySpec = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    auto dayOccurrences = daySpec.as<IDayOccurrences>();
    com::Variant v;
    for (DATE bad : {std::nan(""), DATE_MAX + 1, DATE_MIN - 1, HUGE_VAL}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(occurrences->NextOccurrence(bad, v.put()), E_INVALIDARG);
        com::Ptr<IErrorInfo> info;
        ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK);
        com::Bstr description;
        info->GetDescription(description.put());
        EXPECT_EQ(description.view(), u"The date is not a date between the years 100 and 9999.");
        EXPECT_EQ(dayOccurrences->OccurrencesBetween(0, bad, 5, v.put()), E_INVALIDARG);
    }
    EXPECT_EQ(occurrences->NextOccurrences(ymd(2024, 1, 1), -1, v.put()), E_INVALIDARG);
    EXPECT_EQ(dayOccurrences->NextOccurrences(ymd(2024, 1, 1), -1, v.put()), E_INVALIDARG);
    EXPECT_EQ(occurrences->NextOccurrences(ymd(2024, 1, 1), 0, nullptr), E_POINTER);
    EXPECT_EQ(occurrences->NextOccurrences(ymd(2024, 1, 1), 0, v.put()), S_OK);
    EXPECT_TRUE(dateTexts(v).empty());

    // A million at once, every minute: about 694 days.
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    auto interval = newTimeInterval();
    ASSERT_EQ(interval->put_IntervalUnit(kUnitMinutes), S_OK);
    ASSERT_EQ(interval->put_RangeEnd(com::Variant::fromDate(time(23, 59))), S_OK);
    ASSERT_EQ(criterion->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);
    ASSERT_EQ(occurrences->NextOccurrences(ymd(2023, 1, 1), 1000000, v.put()), S_OK);
    LONG hi = 0;
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(hi, 999999);
    DATE last = 0;
    SafeArrayGetElement(v.parray, &hi, &last);
    // 1,000,000 minutes = 694 days and 640 minutes.
    EXPECT_EQ(dateText(last), "2025-11-25 10:39:00");

    // "All of them" in one array: day 1 of every month from 100 to 9999 fits; every minute of
    // those years does not, and says so instead of running out of memory.
    ASSERT_EQ(dayOccurrences->OccurrencesBetween(DATE_MIN, DATE_MAX,
                                                 std::numeric_limits<LONG>::max(), v.put()),
              S_OK);
    SafeArrayGetUBound(v.parray, 1, &hi);
    EXPECT_EQ(hi + 1, 9900 * 12);
    EXPECT_EQ(occurrences->OccurrencesBetween(DATE_MIN, DATE_MAX, std::numeric_limits<LONG>::max(),
                                              v.put()),
              E_OUTOFMEMORY);

    // Before 1900 and at the ends of the range; the first day's later times are more negative
    // dates than its midnight.
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(DATE_MIN - 0.5)), S_OK);
    ASSERT_EQ(occurrences->NextOccurrences(DATE_MIN - 0.75, 2, v.put()), S_OK);
    EXPECT_EQ(dateTexts(v),
              (std::vector<std::string>{"0100-01-01 18:01:00", "0100-01-01 18:02:00"}));
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    EXPECT_EQ(dayOccurrences->NextOccurrences(ymd(1752, 9, 1), 2, v.put()), S_OK);
    EXPECT_EQ(dateTexts(v),
              (std::vector<std::string>{"1752-10-01 00:00:00", "1752-11-01 00:00:00"}));
    EXPECT_EQ(dayOccurrences->NextOccurrence(ymd(9999, 12, 31), v.put()), S_OK);
    EXPECT_EQ(v.vt, VT_NULL);
}

TEST_F(OccurrencesTest, LateBoundCallersGetArrays)
{
    auto daySpec = makeDay({KindEndOfMonth, bits({1, 7}), 0, 0, 0});
    auto dispatch = daySpec.as<IDispatch>();
    com::Variant result;
    ASSERT_EQ(invoke(dispatch.get(), u"NextOccurrences", DISPATCH_METHOD,
                     {com::Variant::fromString(u"2024-01-01"), com::Variant::fromLong(3)},
                     result.put()),
              S_OK);
    EXPECT_EQ(dateTexts(result),
              (std::vector<std::string>{"2024-01-31 00:00:00", "2024-07-31 00:00:00",
                                        "2025-01-31 00:00:00"}));
    ASSERT_EQ(invoke(dispatch.get(), u"NextOccurrence", DISPATCH_METHOD,
                     {com::Variant::fromDate(ymd(2024, 1, 31))}, result.put()),
              S_OK);
    ASSERT_EQ(result.vt, VT_DATE);
    EXPECT_EQ(dateText(result.date), "2024-07-31 00:00:00");

    // Holidays set and read late bound.
    auto holidays = calendar({ymd(2024, 7, 31)});
    ASSERT_EQ(invoke(dispatch.get(), u"Holidays", DISPATCH_PROPERTYPUTREF,
                     {com::Variant::fromDispatch(holidays.as<IDispatch>().get())}),
              S_OK);
    ASSERT_EQ(invoke(dispatch.get(), u"Holidays", DISPATCH_PROPERTYGET, {}, result.put()), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_TRUE(com::sameObject(result.pdispVal, holidays.get()));

    auto criterion = newIntervalCriterion();
    ASSERT_EQ(invoke(criterion.as<IDispatch>().get(), u"OccurrencesBetween", DISPATCH_METHOD,
                     {com::Variant::fromDate(ymd(2024, 1, 1)),
                      com::Variant::fromDate(ymd(2024, 1, 3)), com::Variant::fromLong(10)},
                     result.put()),
              S_OK);
    EXPECT_EQ(result.vt, VT_ARRAY | VT_DATE);
    EXPECT_EQ(invoke(criterion.as<IDispatch>().get(), u"NextOccurrences", DISPATCH_METHOD,
                     {com::Variant::fromDate(ymd(2024, 1, 1)), com::Variant::fromLong(-5)},
                     result.put()),
              DISP_E_EXCEPTION);
}

} // namespace

namespace {

std::vector<LONG> codes(const std::vector<Found>& found)
{
    std::vector<LONG> out;
    for (const Found& f : found)
        out.push_back(f.code);
    return out;
}

TEST_F(OccurrencesTest, ValidateWarnsWhenValidFieldsNeverFire)
{
    // The 6th Monday: every field is valid, no month has six Mondays.
    auto sixth = makeDay({KindFloating, kAllMonths, 0, bits({Monday}), 0, 7});
    auto found = validate(sixth.get());
    ASSERT_EQ(codes(found), std::vector<LONG>{findings::NeverFires});
    EXPECT_EQ(found[0].severity, faultkit::kWarning);
    EXPECT_EQ(found[0].message, u"Each setting is valid, but together they select no day: these "
                                u"days never occur.");

    // The 1st Monday counted from Easter, restricted to January: Easter is in March or April.
    auto easter = makeDay({KindEaster, 0, 0, 0, 0});
    auto january = makeDay({KindFloating, bits({1}), 0, bits({Monday}), 0, 2}, easter.get());
    EXPECT_EQ(codes(validate(january.get())), std::vector<LONG>{findings::NeverFires});

    // In a criterion: the day specification and the criterion are both reported.
    auto criterion = newListCriterion();
    com::Ptr<IDaySpecifications> days;
    ASSERT_EQ(criterion->get_DaySpecifications(days.put()), S_OK);
    ASSERT_EQ(days->Add(sixth.get()), S_OK);
    found = validate(criterion.get());
    ASSERT_EQ(codes(found), (std::vector<LONG>{findings::NeverFires, findings::NeverFires}));
    EXPECT_EQ(found[0].message.rfind(u"Day specification 1: ", 0), 0u);
    // Another day that fires leaves only the day specification's warning.
    ASSERT_EQ(days->Add(makeDay({KindDaysOfMonth, kAllMonths, bits({1})}).get()), S_OK);
    EXPECT_EQ(codes(validate(criterion.get())), std::vector<LONG>{findings::NeverFires});

    // An error already says it never triggers; no warning is added to it.
    auto interval = newIntervalCriterion();
    ASSERT_EQ(interval->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 2))), S_OK);
    ASSERT_EQ(interval->put_ActiveEnd(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    EXPECT_EQ(codes(validate(interval.get())), std::vector<LONG>{findings::ActiveRangeReversed});
    // A range that starts and ends on one day but after its only time is valid field by field.
    ASSERT_EQ(interval->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1, 10, 0))), S_OK);
    ASSERT_EQ(interval->put_ActiveEnd(com::Variant::fromDate(ymd(2024, 1, 1, 11, 0))), S_OK);
    EXPECT_EQ(codes(validate(interval.get())), std::vector<LONG>{findings::NeverFires});
}

TEST_F(OccurrencesTest, ValidateReportsHolidaysOnlyWhenTheyMatter)
{
    auto criterion = newIntervalCriterion();
    auto occurrences = criterion.as<IOccurrences>();
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    // Only on holidays without a calendar: nothing said, a host may set one later.
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysOnly), S_OK);
    EXPECT_TRUE(validate(criterion.get()).empty());
    // With an empty calendar it never fires.
    auto empty = calendar({});
    ASSERT_EQ(occurrences->putref_Holidays(empty.get()), S_OK);
    EXPECT_EQ(codes(validate(criterion.get())), std::vector<LONG>{findings::NeverFires});
    // With holidays it fires only within the coverage: nothing to say.
    auto holidays = calendar({ymd(2024, 1, 1), ymd(2025, 12, 25)});
    ASSERT_EQ(occurrences->putref_Holidays(holidays.get()), S_OK);
    EXPECT_TRUE(validate(criterion.get()).empty());
    // Except on holidays: it goes on after the calendar ends.
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysSkip), S_OK);
    auto found = validate(criterion.get());
    ASSERT_EQ(codes(found), std::vector<LONG>{findings::BeyondHolidayCoverage});
    EXPECT_EQ(found[0].message,
              u"The holiday calendar knows its holidays only up to 2025-12-31; after that no day "
              u"counts as a holiday, but the criterion goes on triggering.");
    EXPECT_EQ(found[0].detail, u"Holidays");
    // Not when the active range ends within the coverage.
    ASSERT_EQ(criterion->put_ActiveEnd(com::Variant::fromDate(ymd(2025, 6, 1))), S_OK);
    EXPECT_TRUE(validate(criterion.get()).empty());
    // Holiday treatment 0 does not use the calendar at all.
    ASSERT_EQ(criterion->put_ActiveEnd(com::Variant::null()), S_OK);
    ASSERT_EQ(criterion->put_HolidayTreatment(kHolidaysNormal), S_OK);
    EXPECT_TRUE(validate(criterion.get()).empty());

    // Business days of a day specification with its own calendar.
    auto business = makeDay({KindWeekdays, kAllMonths, 0, bits({AnyBusinessDay})});
    EXPECT_TRUE(validate(business.get()).empty());
    ASSERT_EQ(business.as<IDayOccurrences>()->putref_Holidays(holidays.get()), S_OK);
    EXPECT_EQ(codes(validate(business.get())), std::vector<LONG>{findings::BeyondHolidayCoverage});
}

} // namespace

// A host's calendar whose holidays the host changes at will: Mondays, or none.
class SwitchingCalendar final : public com::Object<SwitchingCalendar, IHolidayCalendar>
{
public:
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT IsHoliday(DATE day, VARIANT_BOOL* result) override
    {
        *result = toVariantBool(mondays && static_cast<long long>(day) % 7 == 2);
        return S_OK;
    }
    HRESULT HolidayName(DATE, BSTR* name) override
    {
        *name = nullptr;
        return S_OK;
    }
    HRESULT get_CoverageStart(DATE* value) override
    {
        *value = ymd(2000, 1, 1);
        return S_OK;
    }
    HRESULT get_CoverageEnd(DATE* value) override
    {
        *value = ymd(2099, 12, 31);
        return S_OK;
    }
    bool mondays = false;
};

TEST_F(OccurrencesTest, EachEditAfterAQueryShowsInTheNextAnswer)
{
    // The 1st Monday on or after the 1st Friday on or after Easter Monday (8 April 2024, 28
    // April 2025), at 9:00 and 17:30, not on the holidays of the engine's calendar (28 April
    // 2025). Each case asks, edits one field of one object the answer is read from, and asks
    // again: the answer must be a fresh copy's, and a new one.
    struct Objects
    {
        com::Ptr<IDayListCriterion> criterion;
        com::Ptr<IDaySpecifications> days;
        com::Ptr<IDaySpecification> easter, base, day, deeper;
        com::Ptr<ITimeList> times;
        com::Ptr<ITimeInterval> interval;
        com::Ptr<IHolidayList> holidays;
        com::Ptr<SwitchingCalendar> host;
        com::Ptr<IHolidayCalendar> own, ownEmpty; // of the engine, for the day itself
        com::Ptr<IHolidayList> ownEmptyList;
    };
    auto build = [&] {
        Objects o;
        o.criterion = newListCriterion();
        EXPECT_EQ(o.criterion->get_DaySpecifications(o.days.put()), S_OK);
        o.easter = makeDay({KindEaster, 0, 0, 0, 1});
        o.deeper = makeDay({KindEaster, 0, 0, 0, 10});
        o.base = makeDay({KindFloating, kAllMonths, 0, bits({Friday}), 0, 2}, o.easter.get());
        o.day = makeDay({KindFloating, kAllMonths, 0, bits({Monday}), 0, 2}, o.base.get());
        EXPECT_EQ(o.days->Add(o.day.get()), S_OK);
        o.times = newTimeList();
        for (DATE t : {time(9, 0), time(17, 30)})
            EXPECT_EQ(o.times->Add(com::Variant::fromDate(t)), S_OK);
        o.interval = newTimeInterval();
        EXPECT_EQ(o.criterion->putref_TimePart(o.times.as<ITimeSpecification>().get()), S_OK);
        EXPECT_EQ(o.criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
        EXPECT_EQ(o.criterion->put_HolidayTreatment(kHolidaysSkip), S_OK);
        o.holidays = create<IHolidayList>(u"Zelvane.HolidayCalendar");
        EXPECT_EQ(o.holidays->Add(ymd(2025, 4, 28), com::Bstr(u"Holiday").get()), S_OK);
        EXPECT_EQ(o.criterion.as<IOccurrences>()->putref_Holidays(
                      o.holidays.as<IHolidayCalendar>().get()),
                  S_OK);
        o.host = SwitchingCalendar::create();
        o.own = calendar({ymd(2024, 4, 5)});
        o.ownEmptyList = create<IHolidayList>(u"Zelvane.HolidayCalendar");
        o.ownEmpty = o.ownEmptyList.as<IHolidayCalendar>();
        return o;
    };
    auto answer = [](IUnknown* c) { return next(c, ymd(2024, 1, 1), 4); };
    auto attach = [](const Objects& o, IHolidayCalendar* calendar) {
        return o.day.as<IDayOccurrences>()->putref_Holidays(calendar);
    };
    // The 1st business day on or after the Friday: the Friday itself, 5 April 2024.
    auto businessDays = [](Objects& o) { return o.day->put_FlagWordB(bits({AnyBusinessDay})); };
    auto useInterval = [](const Objects& o) {
        return o.criterion->putref_TimePart(o.interval.as<ITimeSpecification>().get());
    };
    auto date = [](DATE d) { return com::Variant::fromDate(d); };
    using Step = std::function<HRESULT(Objects&)>;
    struct Case
    {
        const char* name;
        Step before; // made before the first answer
        Step edit;
    };
    const Case cases[] = {
        {"active start",
         {},
         [&](Objects& o) { return o.criterion->put_ActiveStart(date(ymd(2024, 4, 9))); }},
        {"active end",
         {},
         [&](Objects& o) { return o.criterion->put_ActiveEnd(date(ymd(2024, 12, 31))); }},
        {"holiday treatment",
         {},
         [](Objects& o) { return o.criterion->put_HolidayTreatment(kHolidaysNormal); }},
        {"a holiday added",
         {},
         [](Objects& o) { return o.holidays->Add(ymd(2024, 4, 8), nullptr); }},
        {"a holiday removed", {}, [](Objects& o) { return o.holidays->Remove(ymd(2025, 4, 28)); }},
        {"the criterion's calendar",
         {},
         [](Objects& o) { return o.criterion.as<IOccurrences>()->putref_Holidays(nullptr); }},
        {"a time added", {}, [&](Objects& o) { return o.times->Add(date(time(12, 0))); }},
        {"a time removed", {}, [](Objects& o) { return o.times->Remove(1); }},
        {"the time part", {}, useInterval},
        {"the interval", useInterval, [](Objects& o) { return o.interval->put_Interval(7); }},
        {"the interval's unit", useInterval,
         [](Objects& o) { return o.interval->put_IntervalUnit(2); }},
        {"the interval's start", useInterval,
         [&](Objects& o) { return o.interval->put_RangeStart(date(time(6, 0))); }},
        {"the day's weekday",
         {},
         [](Objects& o) { return o.day->put_Weekday(Monday, VARIANT_FALSE); }},
        {"the day's weekdays",
         {},
         [](Objects& o) { return o.day->put_FlagWordB(bits({Tuesday})); }},
        {"the day's occurrence", {}, [](Objects& o) { return o.day->put_Occurrence(3); }},
        {"the day's offset", {}, [](Objects& o) { return o.day->put_Offset(1); }},
        {"the day's kind", {}, [](Objects& o) { return o.day->put_Kind(KindDaysOfMonth); }},
        {"the day's days", [](Objects& o) { return o.day->put_Kind(KindDaysOfMonth); },
         [](Objects& o) { return o.day->put_DayOfMonth(3, VARIANT_TRUE); }},
        {"the day's months", [](Objects& o) { return o.day->put_Kind(KindWeekdays); },
         [](Objects& o) { return o.day->put_Month(1, VARIANT_FALSE); }},
        {"the base's weekdays",
         {},
         [](Objects& o) { return o.base->put_FlagWordB(bits({Monday})); }},
        {"the base's base", {}, [](Objects& o) { return o.easter->put_Offset(8); }},
        {"the base's base replaced",
         {},
         [](Objects& o) { return o.base->putref_Base(o.deeper.get()); }},
        {"the new base's base", [](Objects& o) { return o.base->putref_Base(o.deeper.get()); },
         [](Objects& o) { return o.deeper->put_Offset(-3); }},
        {"the day's own calendar", businessDays,
         [&](Objects& o) { return attach(o, o.own.get()); }},
        {"the day's own calendar's holidays",
         [&](Objects& o) {
             const HRESULT hr = businessDays(o);
             return FAILED(hr) ? hr : attach(o, o.ownEmpty.get());
         },
         [](Objects& o) { return o.ownEmptyList->Add(ymd(2024, 4, 5), nullptr); }},
        {"the host's holidays",
         [](Objects& o) { return o.criterion.as<IOccurrences>()->putref_Holidays(o.host.get()); },
         [](Objects& o) {
             o.host->mondays = true;
             return S_OK;
         }},
        {"a day added",
         {},
         [&](Objects& o) {
             return o.days->Add(makeDay({KindDaysOfMonth, kAllMonths, bits({1})}).get());
         }},
        {"a day removed", {}, [](Objects& o) { return o.days->Remove(1); }},
        {"a day copied over",
         {},
         [&](Objects& o) {
             return o.day->CopyFrom(
                 makeDay({KindFloating, kAllMonths, 0, bits({Tuesday}), 0, 2}, o.base.get()).get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Objects o = build();
        if (c.before)
            ASSERT_EQ(c.before(o), S_OK);
        const std::vector<std::string> before = answer(o.criterion.get());
        ASSERT_EQ(c.edit(o), S_OK);
        const std::vector<std::string> after = answer(o.criterion.get());
        com::Ptr<ICriterionBase> copy;
        ASSERT_EQ(o.criterion->Clone(copy.put()), S_OK);
        EXPECT_EQ(after, answer(copy.get()));
        EXPECT_NE(after, before) << "the edit changes nothing, so the case shows nothing";
    }

    // The zone and the clock-change policy of the instants: 2:30 AM on 10 March 2024 does not
    // exist in New York; moved, it fires at 3:30 EDT (7:30 UTC), skipped, a year later.
    {
        auto criterion = newListCriterion();
        com::Ptr<IDaySpecifications> days;
        ASSERT_EQ(criterion->get_DaySpecifications(days.put()), S_OK);
        ASSERT_EQ(days->Add(makeDay({KindDaysOfMonth, bits({3}), bits({10})}).get()), S_OK);
        auto times = newTimeList();
        ASSERT_EQ(times->Add(date(time(2, 30))), S_OK);
        ASSERT_EQ(criterion->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);
        ASSERT_EQ(criterion->put_ActiveStart(date(ymd(2024, 1, 1))), S_OK);
        auto zoned = criterion.as<IZonedOccurrences>();
        auto instant = [&] {
            com::Variant v;
            EXPECT_EQ(zoned->NextInstant(ymd(2024, 1, 1), v.put()), S_OK);
            return v.vt == VT_DATE ? dateText(v.date) : std::string("none");
        };
        EXPECT_EQ(instant(), "2024-03-10 02:30:00");
        ASSERT_EQ(zoned->put_TimeZone(com::Bstr(u"America/New_York").get()), S_OK);
        EXPECT_EQ(instant(), "2024-03-10 07:30:00");
        ASSERT_EQ(zoned->put_ClockChanges(kClockChangesSkip), S_OK);
        EXPECT_EQ(instant(), "2025-03-10 06:30:00");
    }

    // A day interval criterion's own field.
    auto every = newIntervalCriterion();
    ASSERT_EQ(every->put_ActiveStart(date(ymd(2024, 1, 1))), S_OK);
    EXPECT_EQ(answer(every.get()).front(), "2024-01-02 00:00:00");
    ASSERT_EQ(every->put_DayInterval(3), S_OK);
    EXPECT_EQ(answer(every.get()),
              (std::vector<std::string>{"2024-01-04 00:00:00", "2024-01-07 00:00:00",
                                        "2024-01-10 00:00:00", "2024-01-13 00:00:00"}));
}
