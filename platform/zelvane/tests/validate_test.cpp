// SPDX-License-Identifier: MIT
// Validate: the findings of every rule, as ErrorItems of the error-handling library.
#include "enginetest.h"

#include <faultkit/faultkit.h>

#include <functional>

namespace enginetest {
namespace {

using namespace zelvane;
namespace codes = zelvane::findings;

// Builds day specifications, time parts and criteria through their COM interfaces, validates them,
// and compares the findings with a table of codes and severities in exact order. The table tests
// feed one field combination per row to the shared comparison in the fixture, which also checks
// the texts every finding must carry. The remaining tests cover what a table cannot show:
// appending to a collection, exact messages, base days and loops, and which object a finding
// names. Order matters throughout, since findings are matched by position and a new rule placed
// between two others shifts the rows that trigger both.
constexpr LONG E = faultkit::kError;
constexpr LONG W = faultkit::kWarning;

// Holds only what identifies a finding. The texts are left out because they depend on the object,
// so the tests compare them separately.
struct Expected
{
    LONG code;
    LONG severity;
};

class ValidateTest : public EngineTest
{
protected:
    // Matches by position, so a correct set of findings in another order fails. It must return
    // void because ASSERT_EQ leaves by a plain return, and that return ends only this helper: the
    // calling test goes on after a count mismatch and has to guard its own indexing.
    static void expectFindings(const std::vector<Found>& found, const std::vector<Expected>& want)
    {
        // Must come before the loop, which indexes found by the size of want and would read past
        // its end if there were fewer findings.
        ASSERT_EQ(found.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            // Puts the text of the finding in the failure output, so a wrong code can be
            // recognised without looking up its number.
            SCOPED_TRACE(com::utf16ToUtf8(found[i].message));
            EXPECT_EQ(found[i].code, want[i].code);
            EXPECT_EQ(found[i].severity, want[i].severity);
            EXPECT_FALSE(found[i].message.empty());
            EXPECT_FALSE(found[i].appliesTo.empty());
            EXPECT_FALSE(found[i].detail.empty());
            EXPECT_EQ(found[i].source, u"Zelvane");
        }
    }
};

TEST_F(ValidateTest, DaySpecificationRules)
{
    const LONG feb = 2;
    struct Case
    {
        const char* name;
        Day day;
        std::vector<Expected> want;
        const char16_t* detail = nullptr; // of the first finding
    };
    const std::vector<Case> cases = {
        {"new (no day)", Day{}, {{codes::NoDayOfMonth, E}}, u"DayOfMonth"},
        {"days of the month", {KindDaysOfMonth, bits({1, 7}), bits({1, 31})}, {}},
        {"no month", {KindDaysOfMonth, 0, bits({1})}, {{codes::NoMonth, E}}, u"Month"},
        {"no month, no day",
         {KindDaysOfMonth, 0, 0},
         {{codes::NoMonth, E}, {codes::NoDayOfMonth, E}}},
        {"29 and 30 with February",
         {KindDaysOfMonth, bits({1, feb}), bits({29, 30})},
         {{codes::DayMissingInFebruary, W}, {codes::DayMissingInFebruary, W}},
         u"DayOfMonth"},
        {"29 in February only",
         {KindDaysOfMonth, bits({feb}), bits({29})},
         {{codes::DayMissingInFebruary, W}}},
        {"30 in February only",
         {KindDaysOfMonth, bits({feb}), bits({30})},
         {{codes::DaysNeverOccur, E}}},
        {"last day of February", {KindDaysOfMonth, bits({feb}), bits({31})}, {}},
        {"30 without February", {KindDaysOfMonth, bits({4, 6}), bits({30})}, {}},
        {"unused offset", {KindDaysOfMonth, kAllMonths, bits({5}), 0, 1000}, {}},
        {"weekdays", {KindWeekdays, kAllMonths, 0, bits({2})}, {}},
        {"no weekday", {KindWeekdays, kAllMonths, 0, 0}, {{codes::NoWeekday, E}}, u"Weekday"},
        {"weekdays in no month", {KindWeekdays, 0, 0, bits({2})}, {{codes::NoMonth, E}}},
        {"n-th weekday", {KindFloating, kAllMonths, 0, bits({2}), -3, 32}, {}},
        {"n-th weekday, no class",
         {KindFloating, kAllMonths, 0, 0, 0, 2},
         {{codes::NotOneWeekday, E}},
         u"Weekday"},
        {"n-th weekday, two classes",
         {KindFloating, kAllMonths, 0, bits({2, 9}), 0, 2},
         {{codes::NotOneWeekday, E}}},
        {"occurrence 0",
         {KindFloating, kAllMonths, 0, bits({2}), 0, 0},
         {{codes::OccurrenceOutOfRange, E}},
         u"Occurrence"},
        {"occurrence 33",
         {KindFloating, kAllMonths, 0, bits({2}), 0, 33},
         {{codes::OccurrenceOutOfRange, E}}},
        {"n-th weekday, everything wrong",
         {KindFloating, 0, 0, 0, 400, -1},
         {{codes::NoMonth, E},
          {codes::NotOneWeekday, E},
          {codes::OccurrenceOutOfRange, E},
          {codes::OffsetBeyondYear, W}}},
        {"end of month, a year after", {KindEndOfMonth, kAllMonths, 0, 0, 366}, {}},
        {"end of month, beyond a year",
         {KindEndOfMonth, kAllMonths, 0, 0, 367},
         {{codes::OffsetBeyondYear, W}},
         u"Offset"},
        // Counted from last days after 9999, which do not count.
        {"end of month, far before",
         {KindEndOfMonth, kAllMonths, 0, 0, INT32_MIN},
         {{codes::OffsetBeyondYear, W}, {zelvane::findings::NeverFires, W}}},
        {"end of month, no month", {KindEndOfMonth, 0}, {{codes::NoMonth, E}}},
        {"Easter needs no month", {KindEaster, 0, 0, 0, -2}, {}},
        {"Easter, beyond a year", {KindEaster, 0, 0, 0, -400}, {{codes::OffsetBeyondYear, W}}},
        {"kind 0", {0}, {{codes::UnknownKind, E}}, u"Kind"},
        {"kind 6, nothing else checked", {6, 0, 0, 0, 5000, 99}, {{codes::UnknownKind, E}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto daySpec = makeDay(c.day);
        LONG result = -1;
        const auto found = validate(daySpec.get(), &result);
        expectFindings(found, c.want);
        EXPECT_EQ(result, static_cast<LONG>(c.want.size()));
        for (const auto& f : found)
            EXPECT_EQ(f.appliesTo, description(daySpec.get()));
        if (c.detail && !found.empty()) {
            EXPECT_EQ(found[0].detail, c.detail);
        }
    }
}

// The returned number counts only the new findings, while the collection also keeps what it held.
// No month and no day give two findings, so the result is 2 and the count becomes 1 + 2 = 3.
TEST_F(ValidateTest, FindingsAreAddedAfterWhatTheCollectionHolds)
{
    auto errors = newErrors();
    auto earlier = create<_ErrorItem>(u"Faultkit.ErrorItem");
    ASSERT_EQ(earlier->put_Message(com::Bstr(u"earlier").get()), S_OK);
    ASSERT_EQ(errors->Add(earlier.get()), S_OK);

    auto daySpec = makeDay({KindDaysOfMonth, 0, 0});
    LONG result = -1;
    ASSERT_EQ(daySpec.as<ISelfValidating>()->Validate(errors.get(), &result), S_OK);
    EXPECT_EQ(result, 2);
    LONG count = 0;
    ASSERT_EQ(errors->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // Items are numbered from 1, so item 1 must still be the object added before validation and
    // item 2 is the first new finding.
    com::Ptr<ErrorItem> first;
    ASSERT_EQ(errors->get_Item(1, first.put()), S_OK);
    EXPECT_TRUE(com::sameObject(first.get(), earlier.get()));
    // Each finding is an object of the library's own class.
    com::Ptr<ErrorItem> second;
    ASSERT_EQ(errors->get_Item(2, second.put()), S_OK);
    EXPECT_TRUE(second.as<_ErrorItem>());
    EXPECT_FALSE(com::sameObject(second.get(), earlier.get()));

    // A null collection or a null result must be refused before anything is added. The second call
    // passes a usable collection and a specification with two faults, so the count staying at 3
    // shows that it stopped in time.
    EXPECT_EQ(daySpec.as<ISelfValidating>()->Validate(nullptr, &result), E_POINTER);
    EXPECT_EQ(daySpec.as<ISelfValidating>()->Validate(errors.get(), nullptr), E_POINTER);
    ASSERT_EQ(errors->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
}

// Each row breaks exactly one rule, so the single finding is the message under test. The offset
// row shows that the sign becomes a word: -500 reads as 500 days before the day.
TEST_F(ValidateTest, MessagesTellTheUserWhatIsWrong)
{
    struct Case
    {
        const char* name;
        Day day;
        const char16_t* message;
    };
    const Case cases[] = {
        {"no month",
         {KindDaysOfMonth, 0, bits({1})},
         u"No month is selected, so these days never occur."},
        {"day 30",
         {KindDaysOfMonth, bits({1, 2}), bits({30})},
         u"Day 30 never occurs in February."},
        {"occurrence",
         {KindFloating, kAllMonths, 0, bits({2}), 0, 40},
         u"The occurrence 40 is outside the range from Nearest (1) to 31st / Last (32)."},
        {"two classes",
         {KindFloating, kAllMonths, 0, bits({2, 3}), 0, 2},
         u"2 days of the week are selected; exactly one is needed to count from."},
        {"offset",
         {KindEaster, 0, 0, 0, -500},
         u"The offset of 500 days before the day is more than a year."},
        {"kind",
         {7},
         u"The kind of day specification (7) is unknown, so these days can never be found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary pointer from makeDay lives until the end of this full expression, which
        // keeps the specification alive for the whole call.
        const auto found = validate(makeDay(c.day).get());
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, c.message);
    }
}

TEST_F(ValidateTest, BaseDaysAreValidatedAndNamed)
{
    // 1st Monday counted from (base day 1) the 2nd Tuesday of no month, counted from (base
    // day 2) a day of unknown kind.
    auto unknown = makeDay({8});
    auto middle = makeDay({KindFloating, 0, 0, bits({3}), 0, 3}, unknown.get());
    auto top = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2}, middle.get());

    const auto found = validate(top.get());
    expectFindings(found, {{codes::NoMonth, E}, {codes::UnknownKind, E}});
    EXPECT_EQ(found[0].message, u"Base day 1: No month is selected, so these days never occur.");
    EXPECT_EQ(found[0].appliesTo, u"The 2nd Tuesday (no month selected) counted from base day 2");
    EXPECT_EQ(found[1].message.rfind(u"Base day 2: The kind of day specification (8)", 0), 0u);
    EXPECT_EQ(found[1].appliesTo, u"A day of unknown kind 8");

    // A base on another kind is not used: a warning, and the base itself is not looked at.
    auto unusedBase = makeDay({KindDaysOfMonth, kAllMonths, bits({1})}, middle.get());
    const auto unused = validate(unusedBase.get());
    expectFindings(unused, {{codes::BaseNotUsed, W}});
    EXPECT_EQ(unused[0].detail, u"Base");
}

// Covers the shortest loop, a day counted from itself, and one that closes further down the chain.
// Both must end with a single loop error, so the walk has to notice a day it has already visited.
TEST_F(ValidateTest, LoopingBaseChainIsOneErrorAndValidationEnds)
{
    auto a = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2});
    // The loop can be closed only after creation, because makeDay needs the base to exist already.
    ASSERT_EQ(a->putref_Base(a.get()), S_OK);
    auto self = validate(a.get());
    expectFindings(self, {{codes::BaseLoop, E}});
    EXPECT_EQ(self[0].message, u"The base days loop back on themselves (the day specification is "
                               u"counted from itself), so the day can never be found.");
    EXPECT_EQ(self[0].detail, u"Base");

    // a -> b -> c -> b, with a finding of its own on b.
    auto b = makeDay({KindFloating, 0, 0, bits({3}), 0, 3});
    auto c = makeDay({KindFloating, kAllMonths, 0, bits({4}), 0, 4}, b.get());
    ASSERT_EQ(b->putref_Base(c.get()), S_OK);
    // Replaces the link from a to itself, so a now leads into the loop of b and c without being
    // part of it.
    ASSERT_EQ(a->putref_Base(b.get()), S_OK);
    auto loop = validate(a.get());
    // The walk goes a, b, c and then meets b again. The missing month of b is reported once, on
    // the first visit, and the loop error follows. That error applies to a, where validation
    // started, although a is not on the loop.
    expectFindings(loop, {{codes::NoMonth, E}, {codes::BaseLoop, E}});
    EXPECT_EQ(loop[1].message, u"The base days loop back on themselves (base day 2 is counted "
                               u"from base day 1), so the day can never be found.");
    EXPECT_EQ(loop[1].appliesTo, description(a.get()));
    // Opens the loop again before the local pointers go, since two objects holding counted
    // references to each other would never be released.
    ASSERT_EQ(b->putref_Base(nullptr), S_OK);
}

TEST_F(ValidateTest, CriterionRules)
{
    struct Case
    {
        const char* name;
        // A factory instead of a finished object, so that each criterion is built inside the loop,
        // under the trace that names its row.
        std::function<com::Ptr<IUnknown>()> make;
        std::vector<Expected> want;
    };
    // Wraps a change into a factory for a new interval criterion. The change is captured by copy
    // because the returned lambda outlives this parameter.
    auto intervalWith = [](std::function<void(IDayIntervalCriterion*)> change) {
        return [change] {
            auto c = newIntervalCriterion();
            change(c.get());
            return c.as<IUnknown>();
        };
    };
    // Turns a change to a time interval into a change to a criterion, so the result can be passed
    // to intervalWith. The inner lambda returns nothing, as ASSERT_EQ requires.
    auto withTimeInterval = [](std::function<void(ITimeInterval*)> change) {
        return [change](IDayIntervalCriterion* c) {
            auto t = newTimeInterval();
            change(t.get());
            ASSERT_EQ(c->putref_TimePart(t.as<ITimeSpecification>().get()), S_OK);
        };
    };
    auto withTimes = [](std::vector<DATE> times) {
        return [times](IDayIntervalCriterion* c) {
            auto t = newTimeList();
            for (DATE d : times)
                ASSERT_EQ(t->Add(com::Variant::fromDate(d)), S_OK);
            ASSERT_EQ(c->putref_TimePart(t.as<ITimeSpecification>().get()), S_OK);
        };
    };
    // Each range row tests a boundary: equal ends are accepted, while 37050.5 to 37050.25 is
    // reversed within one day, from noon back to 06:00. The repeated time row holds 08:00 three
    // times, once with a date in front, and expects one warning. Adding 37000 costs the fraction
    // some precision, so times cannot be compared bit for bit.
    const std::vector<Case> cases = {
        {"new", intervalWith([](auto*) {}), {}},
        {"interval 0",
         intervalWith([](auto* c) { ASSERT_EQ(c->put_DayInterval(0), S_OK); }),
         {{codes::DayIntervalTooSmall, E}}},
        {"active end before start",
         intervalWith([](auto* c) {
             ASSERT_EQ(c->put_ActiveStart(com::Variant::fromDate(37050.5)), S_OK);
             ASSERT_EQ(c->put_ActiveEnd(com::Variant::fromDate(37050.25)), S_OK);
         }),
         {{codes::ActiveRangeReversed, E}}},
        {"active end at start",
         intervalWith([](auto* c) {
             // At midnight, so that its one occurrence (00:00, no time part) lies in the range.
             ASSERT_EQ(c->put_ActiveStart(com::Variant::fromDate(37050.0)), S_OK);
             ASSERT_EQ(c->put_ActiveEnd(com::Variant::fromDate(37050.0)), S_OK);
         }),
         {}},
        {"holidays 3",
         intervalWith([](auto* c) { ASSERT_EQ(c->put_HolidayTreatment(3), S_OK); }),
         {{codes::UnknownHolidayTreatment, E}}},
        {"default time interval", intervalWith(withTimeInterval([](auto*) {})), {}},
        {"time interval 0",
         intervalWith(withTimeInterval([](auto* t) { ASSERT_EQ(t->put_Interval(0), S_OK); })),
         {{codes::TimeIntervalTooSmall, E}}},
        {"unit 0",
         intervalWith(withTimeInterval([](auto* t) { ASSERT_EQ(t->put_IntervalUnit(0), S_OK); })),
         {{codes::UnknownIntervalUnit, E}}},
        {"time range reversed",
         intervalWith(withTimeInterval([](auto* t) {
             // Dates differ, times of day count.
             ASSERT_EQ(t->put_RangeStart(com::Variant::fromDate(100.0 + time(17, 0))), S_OK);
             ASSERT_EQ(t->put_RangeEnd(com::Variant::fromDate(200.0 + time(8, 0))), S_OK);
         })),
         {{codes::TimeRangeReversed, E}}},
        {"empty time list", intervalWith(withTimes({})), {{codes::NoTimes, E}}},
        {"time listed three times",
         intervalWith(withTimes({time(8, 0), time(9, 0), 37000.0 + time(8, 0), time(8, 0)})),
         {{codes::DuplicateTime, W}}},
        {"everything",
         intervalWith([&](IDayIntervalCriterion* c) {
             ASSERT_EQ(c->put_DayInterval(-1), S_OK);
             // Sets only the end. Day 0 has to lie before the start that a new criterion already
             // has for the range to count as reversed.
             ASSERT_EQ(c->put_ActiveEnd(com::Variant::fromDate(0.0)), S_OK);
             ASSERT_EQ(c->put_HolidayTreatment(-1), S_OK);
             withTimeInterval([](ITimeInterval* t) {
                 ASSERT_EQ(t->put_Interval(0), S_OK);
                 ASSERT_EQ(t->put_IntervalUnit(1), S_OK);
                 ASSERT_EQ(t->put_RangeEnd(com::Variant::fromDate(0.0)), S_OK);
                 // Together with an end of 0.0, which is midnight, a start at 01:00 reverses the
                 // range.
                 ASSERT_EQ(t->put_RangeStart(com::Variant::fromDate(time(1, 0))), S_OK);
             })(c);
         }),
         {{codes::DayIntervalTooSmall, E},
          {codes::ActiveRangeReversed, E},
          {codes::UnknownHolidayTreatment, E},
          {codes::TimeIntervalTooSmall, E},
          {codes::UnknownIntervalUnit, E},
          {codes::TimeRangeReversed, E}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = c.make();
        LONG result = -1;
        const auto found = validate(object.get(), &result);
        expectFindings(found, c.want);
        EXPECT_EQ(result, static_cast<LONG>(c.want.size()));
    }
}

TEST_F(ValidateTest, FindingsNameTheObjectConcerned)
{
    auto criterion = newIntervalCriterion();
    ASSERT_EQ(criterion->put_DayInterval(0), S_OK);
    auto times = newTimeList();
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(criterion->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);

    const auto found = validate(criterion.get());
    expectFindings(found, {{codes::DayIntervalTooSmall, E}, {codes::DuplicateTime, W}});
    EXPECT_EQ(found[0].appliesTo, description(criterion.get()));
    EXPECT_EQ(found[0].detail, u"DayInterval");
    EXPECT_EQ(found[0].message, u"The day interval is 0; it must be at least 1.");
    EXPECT_EQ(found[1].appliesTo, u"At 8:00 AM and 8:00 AM");
    EXPECT_EQ(found[1].message, u"The time 8:00 AM is listed more than once.");
}

TEST_F(ValidateTest, ListCriterionValidatesEachDaySpecificationAndItsBases)
{
    auto criterion = newListCriterion();
    expectFindings(validate(criterion.get()), {{codes::NoDaySpecifications, E}});

    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(criterion->get_DaySpecifications(specs.put()), S_OK);
    auto good = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    auto noDay = makeDay({KindDaysOfMonth, kAllMonths, 0});
    auto baseWithoutMonth = makeDay({KindEndOfMonth, 0});
    auto counted = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2}, baseWithoutMonth.get());
    ASSERT_EQ(specs->Add(good.get()), S_OK);
    ASSERT_EQ(specs->Add(noDay.get()), S_OK);
    ASSERT_EQ(specs->Add(counted.get()), S_OK);
    auto times = newTimeList();
    ASSERT_EQ(criterion->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);

    const auto found = validate(criterion.get());
    expectFindings(found, {{codes::NoDayOfMonth, E}, {codes::NoMonth, E}, {codes::NoTimes, E}});
    EXPECT_EQ(found[0].message, u"Day specification 2: No day of the month is selected.");
    EXPECT_EQ(found[0].appliesTo, description(noDay.get()));
    EXPECT_EQ(found[1].message,
              u"Day specification 3, base day 1: No month is selected, so these days never occur.");
    EXPECT_EQ(found[1].appliesTo, u"The last day (no month selected)");
    EXPECT_EQ(found[2].appliesTo, u"At no time");
}

} // namespace
} // namespace enginetest
