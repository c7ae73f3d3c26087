// SPDX-License-Identifier: MIT
// Clone and CopyFrom: deep copies that share nothing with their source, loops cut.
#include "enginetest.h"

namespace enginetest {
namespace {

using namespace zelvane;

// Checks that copies of day specifications and criteria have equal values but separate objects. A
// test usually builds a source, copies it, compares the two, then changes the copy and reads the
// source's description again. chainOf lists a day and its bases, and expectIndependentCopy
// compares two such lists. Tests that build a loop of bases clear one reference at the end, since
// objects that hold counted references to each other would never be released.
class CopyTest : public EngineTest
{
protected:
    // The chain of daySpec, daySpec's base, ... (at most `limit` long, so a loop cannot hang a
    // test).
    static std::vector<com::Ptr<IDaySpecification>> chainOf(IDaySpecification* daySpec,
                                                            std::size_t limit = 16)
    {
        std::vector<com::Ptr<IDaySpecification>> chain;
        // Ends at the first empty base or at the limit. A day that is its own base would fill all
        // 16 places, so a size below that shows that the chain really ends.
        for (com::Ptr<IDaySpecification> p(daySpec); p && chain.size() < limit; p = baseOf(p.get()))
            chain.push_back(p);
        return chain;
    }

    // Compares two chains level by level: equal length, equal fields, and a different object at
    // each level.
    static void expectIndependentCopy(IDaySpecification* source, IDaySpecification* copy)
    {
        const auto from = chainOf(source);
        const auto to = chainOf(copy);
        // With unequal lengths, to[i] could run past the end. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(to.size(), from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FALSE(com::sameObject(from[i].get(), to[i].get()));
            EXPECT_EQ(readDay(to[i].get()), readDay(from[i].get()));
        }
    }

    // A day specification counted from two levels of bases, every field set.
    static com::Ptr<IDaySpecification> deepSpec()
    {
        // Built from the innermost base outwards, because makeDay needs the base to exist already.
        // The result is a chain of three days: floating, floating, Easter.
        auto easter = makeDay({KindEaster, bits({4}), bits({9}), bits({1}), 3, 7});
        auto friday = makeDay({KindFloating, bits({2, 3}), 0, bits({6}), 0, 1}, easter.get());
        return makeDay({KindFloating, bits({1, 12}), bits({31}), bits({2}), -2, 2}, friday.get());
    }
};

TEST_F(CopyTest, CloneOfADaySpecificationCopiesTheWholeChain)
{
    auto source = deepSpec();
    const std::u16string before = description(source.get());
    com::Ptr<IDaySpecification> clone;
    ASSERT_EQ(source->Clone(clone.put()), S_OK);
    expectIndependentCopy(source.get(), clone.get());
    EXPECT_EQ(description(clone.get()), before);

    // Changing every level of the clone leaves the source alone.
    for (auto& p : chainOf(clone.get())) {
        // chainOf has collected all three levels before the first change, so no change can cut the
        // walk short.
        ASSERT_EQ(p->put_Kind(KindDaysOfMonth), S_OK);
        ASSERT_EQ(p->put_FlagWordA(0), S_OK);
        ASSERT_EQ(p->put_Offset(99), S_OK);
    }
    EXPECT_EQ(description(source.get()), before);
    // The source must still have its own two bases below it, not just an unchanged text.
    EXPECT_EQ(chainOf(source.get()).size(), 3u);
}

TEST_F(CopyTest, CopyFromCopiesEveryFieldAndADeepBaseChain)
{
    struct Case
    {
        const char* name;
        Day day;
    };
    // The second row holds a kind without a name and the extreme LONG values: copying must carry
    // values over as they are, without checking or narrowing them.
    const Case cases[] = {
        {"days of the month", {KindDaysOfMonth, bits({1, 7}), bits({1, 15, 31}), bits({3}), 12, 5}},
        {"unknown kind, odd numbers", {77, 0, 0x7FFFFFFF, 0x7FF, INT32_MIN, INT32_MAX}},
        {"Easter", {KindEaster, 0, 0, 0, -1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same base is used for each row, even for kinds whose description does not use a
        // base; the copy has to bring it along anyway.
        auto base = makeDay({KindWeekdays, bits({5}), 0, bits({3})});
        auto source = makeDay(c.day, base.get());
        // The target starts with a base of its own and with values that differ from each row in
        // all six fields, so anything CopyFrom failed to overwrite would show.
        auto target = makeDay({KindFloating, bits({2}), bits({2}), bits({2}), 2, 2},
                              makeDay({KindEaster}).get());
        ASSERT_EQ(target->CopyFrom(source.get()), S_OK);
        EXPECT_EQ(readDay(target.get()), c.day);
        expectIndependentCopy(source.get(), target.get());

        // The working-copy pattern: changing the copy's base never reaches the source.
        ASSERT_EQ(baseOf(target.get())->put_Weekday(3, VARIANT_FALSE), S_OK);
        // Starts as VARIANT_FALSE, so the check below passes only if the getter really reports
        // Tuesday as still set in the source's base.
        VARIANT_BOOL tuesday = VARIANT_FALSE;
        ASSERT_EQ(base->get_Weekday(3, &tuesday), S_OK);
        EXPECT_EQ(tuesday, VARIANT_TRUE);
    }
}

TEST_F(CopyTest, CopyFromWithoutBaseDropsTheTargetsBase)
{
    auto target =
        makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2}, makeDay({KindEaster}).get());
    // Offset -1 at the end of June gives the text expected below. No base is passed, and that
    // absence has to replace the target's Easter base.
    auto source = makeDay({KindEndOfMonth, bits({6}), 0, 0, -1});
    ASSERT_EQ(target->CopyFrom(source.get()), S_OK);
    EXPECT_FALSE(baseOf(target.get()));
    EXPECT_EQ(description(target.get()), u"1 day before the last day of June");
}

TEST_F(CopyTest, CopyFromRefusesNothingAndIgnoresItself)
{
    auto target = deepSpec();
    const std::u16string before = description(target.get());
    // Kept to compare identity later: copying an object onto itself must leave the same base
    // object in place, not put an equal copy there.
    const auto baseBefore = baseOf(target.get());

    EXPECT_EQ(target->CopyFrom(nullptr), E_POINTER);
    ASSERT_EQ(target->CopyFrom(target.get()), S_OK);
    // Covers both calls above: neither the refused null source nor the copy onto itself may change
    // a value.
    EXPECT_EQ(description(target.get()), before);
    EXPECT_TRUE(com::sameObject(baseOf(target.get()).get(), baseBefore.get()));
}

TEST_F(CopyTest, CopyFromASourceCountedFromTheTarget)
{
    // source's base is the target itself: the copy must read the target's old values.
    auto target = makeDay({KindEaster, kAllMonths, 0, 0, 4});
    auto source = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 1}, target.get());
    ASSERT_EQ(target->CopyFrom(source.get()), S_OK);
    EXPECT_EQ(description(target.get()), u"The nearest Monday to 4 days after Easter");
    auto base = baseOf(target.get());
    ASSERT_TRUE(base);
    // The new base has to be a copy of the old target. Taking over the source's reference as it is
    // would make the target its own base.
    EXPECT_FALSE(com::sameObject(base.get(), target.get()));
    EXPECT_FALSE(baseOf(base.get()));
}

TEST_F(CopyTest, LoopingChainIsCopiedUpToTheLoop)
{
    auto a = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2});
    auto b = makeDay({KindFloating, kAllMonths, 0, bits({3}), 0, 3}, a.get());
    // Closes the loop: a is counted from b, and b from a.
    ASSERT_EQ(a->putref_Base(b.get()), S_OK);

    com::Ptr<IDaySpecification> clone;
    // S_FALSE is a success code, so the caller gets a usable clone and also learns that the chain
    // was cut.
    EXPECT_EQ(a->Clone(clone.put()), S_FALSE);
    ASSERT_TRUE(clone);
    const auto cloned = chainOf(clone.get());
    // The clone holds a and b once each; the step from b back to a is left out. An uncut loop
    // would give 16 entries here.
    ASSERT_EQ(cloned.size(), 2u);
    EXPECT_EQ(readDay(cloned[0].get()), readDay(a.get()));
    EXPECT_EQ(readDay(cloned[1].get()), readDay(b.get()));
    EXPECT_EQ(validate(clone.get()).size(), 0u);

    auto target = newDay();
    // Starting at b, the copy takes b and then a before it meets b again, so the text names
    // Tuesday first and Monday second.
    EXPECT_EQ(target->CopyFrom(b.get()), S_FALSE);
    EXPECT_EQ(description(target.get()),
              u"The 2nd Tuesday counted from the 1st Monday of every month");

    // A loop through a base that is not used still ends the copy.
    auto unused = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    ASSERT_EQ(unused->putref_Base(unused.get()), S_OK);
    com::Ptr<IDaySpecification> unusedClone;
    EXPECT_EQ(unused->Clone(unusedClone.put()), S_FALSE);
    // The first base is the day itself, so the cut comes at once and the clone has no base.
    EXPECT_FALSE(baseOf(unusedClone.get()));

    // Clearing one reference in each loop lets the counts fall to zero, so that the days can be
    // released.
    ASSERT_EQ(a->putref_Base(nullptr), S_OK);
    ASSERT_EQ(unused->putref_Base(nullptr), S_OK);
}

TEST_F(CopyTest, CloneOfAListCriterionSharesNothing)
{
    auto source = newListCriterion();
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(source->get_DaySpecifications(specs.put()), S_OK);
    // The collection belongs to the criterion, so days added here become part of what Clone has to
    // copy.
    ASSERT_EQ(specs->Add(deepSpec().get()), S_OK);
    ASSERT_EQ(specs->Add(makeDay({KindWeekdays, kAllMonths, 0, bits({2, 4})}).get()), S_OK);
    auto times = newTimeList();
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    ASSERT_EQ(source->putref_TimePart(times.as<ITimeSpecification>().get()), S_OK);
    // Quarters of a day are exact in binary, so the clone's dates can be compared with plain
    // equality further down.
    ASSERT_EQ(source->put_ActiveStart(com::Variant::fromDate(37050.25)), S_OK);
    ASSERT_EQ(source->put_ActiveEnd(com::Variant::fromDate(37100.75)), S_OK);
    ASSERT_EQ(source->put_HolidayTreatment(kHolidaysOnly), S_OK);
    const std::u16string before = description(source.get());

    com::Ptr<ICriterionBase> cloneBase;
    ASSERT_EQ(source->Clone(cloneBase.put()), S_OK);
    // Clone returns the common base interface; the query succeeds only if the copy is a list
    // criterion too.
    auto clone = cloneBase.as<IDayListCriterion>();
    ASSERT_TRUE(clone);
    EXPECT_FALSE(com::sameObject(clone.get(), source.get()));
    EXPECT_EQ(description(clone.get()), before);

    com::Variant start, end;
    ASSERT_EQ(clone->get_ActiveStart(start.put()), S_OK);
    ASSERT_EQ(clone->get_ActiveEnd(end.put()), S_OK);
    EXPECT_EQ(start.date, 37050.25);
    EXPECT_EQ(end.date, 37100.75);
    LONG holidays = -1;
    ASSERT_EQ(clone->get_HolidayTreatment(&holidays), S_OK);
    EXPECT_EQ(holidays, kHolidaysOnly);

    com::Ptr<IDaySpecifications> cloneSpecs;
    ASSERT_EQ(clone->get_DaySpecifications(cloneSpecs.put()), S_OK);
    EXPECT_FALSE(com::sameObject(cloneSpecs.get(), specs.get()));
    for (LONG i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        com::Ptr<IDaySpecification> from, to;
        ASSERT_EQ(specs->get_Item(i, from.put()), S_OK);
        ASSERT_EQ(cloneSpecs->get_Item(i, to.put()), S_OK);
        // The first item is a chain of three, so this also covers the bases of days inside the
        // collection.
        expectIndependentCopy(from.get(), to.get());
    }
    com::Ptr<ITimeSpecification> cloneTimes;
    ASSERT_EQ(clone->get_TimePart(cloneTimes.put()), S_OK);
    ASSERT_TRUE(cloneTimes.as<ITimeList>());
    EXPECT_FALSE(com::sameObject(cloneTimes.get(), times.get()));

    // Every change to the clone stays in the clone.
    com::Ptr<IDaySpecification> first;
    ASSERT_EQ(cloneSpecs->get_Item(1, first.put()), S_OK);
    // Reaches the innermost day, the Easter base whose offset is 3 in the source. A base shared at
    // any level would carry the change back.
    ASSERT_EQ(baseOf(baseOf(first.get()).get())->put_Offset(-30), S_OK);
    ASSERT_EQ(cloneSpecs->Remove(2), S_OK);
    ASSERT_EQ(cloneSpecs->Add(newDay().get()), S_OK);
    ASSERT_EQ(cloneTimes.as<ITimeList>()->Add(com::Variant::fromDate(time(9, 0))), S_OK);
    ASSERT_EQ(clone->put_HolidayTreatment(kHolidaysNormal), S_OK);
    // Shows that the edits really took effect; without this, an unchanged source description would
    // prove nothing.
    EXPECT_NE(description(clone.get()), before);
    EXPECT_EQ(description(source.get()), before);
}

TEST_F(CopyTest, CloneOfAnIntervalCriterionCopiesItsTimeInterval)
{
    auto source = newIntervalCriterion();
    ASSERT_EQ(source->put_DayInterval(7), S_OK);
    auto interval = newTimeInterval();
    ASSERT_EQ(interval->put_IntervalUnit(kUnitMinutes), S_OK);
    ASSERT_EQ(interval->put_Interval(20), S_OK);
    // The date part 37000 is there on purpose: the description shows only the time, so the clone's
    // start is compared as a number below.
    ASSERT_EQ(interval->put_RangeStart(com::Variant::fromDate(37000.0 + time(6, 30))), S_OK);
    ASSERT_EQ(source->putref_TimePart(interval.as<ITimeSpecification>().get()), S_OK);
    const std::u16string before = description(source.get());

    com::Ptr<ICriterionBase> cloneBase;
    ASSERT_EQ(source->Clone(cloneBase.put()), S_OK);
    auto clone = cloneBase.as<IDayIntervalCriterion>();
    ASSERT_TRUE(clone);
    EXPECT_EQ(description(clone.get()), before);
    com::Variant end;
    ASSERT_EQ(clone->get_ActiveEnd(end.put()), S_OK);
    // The end was never set on the source, and the clone has to keep it as null instead of turning
    // it into a date.
    EXPECT_EQ(end.vt, VT_NULL);

    com::Ptr<ITimeSpecification> part;
    ASSERT_EQ(clone->get_TimePart(part.put()), S_OK);
    auto cloneInterval = part.as<ITimeInterval>();
    ASSERT_TRUE(cloneInterval);
    EXPECT_FALSE(com::sameObject(cloneInterval.get(), interval.get()));
    com::Variant start;
    ASSERT_EQ(cloneInterval->get_RangeStart(start.put()), S_OK);
    EXPECT_EQ(start.date, 37000.0 + time(6, 30)); // kept as given, date included
    // Both the time part and the criterion of the clone are changed, so sharing at either level
    // would alter the source's text.
    ASSERT_EQ(cloneInterval->put_Interval(5), S_OK);
    ASSERT_EQ(clone->put_DayInterval(1), S_OK);
    EXPECT_EQ(description(source.get()), before);
}

TEST_F(CopyTest, CloneOfAListCriterionWithALoopIsCut)
{
    auto criterion = newListCriterion();
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(criterion->get_DaySpecifications(specs.put()), S_OK);
    auto looping = makeDay({KindFloating, kAllMonths, 0, bits({2}), 0, 2});
    // The day is its own base, the shortest loop there is.
    ASSERT_EQ(looping->putref_Base(looping.get()), S_OK);
    ASSERT_EQ(specs->Add(looping.get()), S_OK);

    com::Ptr<ICriterionBase> clone;
    // A cut in one day of the collection shows in the result for the whole criterion.
    EXPECT_EQ(criterion->Clone(clone.put()), S_FALSE);
    ASSERT_TRUE(clone);
    EXPECT_EQ(validate(clone.get()).size(), 0u);
    // The loop is cut in the copy only: the source still has it, and validate reports it as one
    // problem.
    EXPECT_EQ(validate(criterion.get()).size(), 1u);
    ASSERT_EQ(looping->putref_Base(nullptr), S_OK);
}

} // namespace
} // namespace enginetest

namespace enginetest {
namespace {

// The engine's limit on the depth of a chain of base days.
constexpr std::size_t zelvaneChainLimit = 100000;

// Deep chains a host may build: releasing them must not recurse once per day, and walking a
// chain stops at a depth limit instead of running out of memory.
TEST_F(CopyTest, VeryLongChainsAreReleasedAndRefusedBeyondTheLimit)
{
    com::Ptr<IClassFactory> factory;
    // The factory is fetched once, so the loop below does not look up the class again for each of
    // its 200000 days.
    ASSERT_EQ(CoGetClassObject(CLSID_DaySpecification, CLSCTX_INPROC_SERVER, nullptr,
                               IClassFactory::iid, factory.putVoid()),
              S_OK);
    com::Ptr<IDaySpecification> top;
    for (std::size_t i = 0; i < zelvaneChainLimit + 100000; ++i) {
        com::Ptr<IDaySpecification> day;
        ASSERT_EQ(factory->CreateInstance(nullptr, IDaySpecification::iid, day.putVoid()), S_OK);
        // The first day gets an empty base. Each later one takes the previous top as its base, so
        // the chain grows outwards and has no loop.
        ASSERT_EQ(day->putref_Base(top.get()), S_OK);
        // From here the previous top is held only by the day above it, so releasing the last top
        // has to free the entire chain.
        top = std::move(day);
    }
    // Every base is followed by copies; the walk stops at the limit with a clear error.
    com::Ptr<IDaySpecification> copy;
    // Too deep is an error, unlike a loop, which gives S_FALSE and a shortened copy. No partial
    // copy is handed out.
    EXPECT_EQ(top->Clone(copy.put()), E_INVALIDARG);
    EXPECT_FALSE(copy);
    top = nullptr; // would overflow the stack if each day released the next from its destructor
}

} // namespace
} // namespace enginetest
