// SPDX-License-Identifier: MIT
// The engine's objects: defaults, interfaces, indexed flags, flag words, dates, time parts,
// collections, argument checks, the apartment rule and late binding.
#include "enginetest.h"

#include <com/dispatch.h>
#include <testsupport/apartment.h>

#include <QDate>

#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace enginetest {
namespace {

using namespace zelvane;

// Adds nothing to the fixture, but gives these tests a suite name and registry setup of their own.
class ObjectsTest : public EngineTest
{
};

// Day 0 of the date format is 30 December 1899, so 1 January 1900 gives 2. The result is a whole
// number, meaning midnight.
DATE oleDate(const QDate& d)
{
    return static_cast<DATE>(QDate(1899, 12, 30).daysTo(d));
}

TEST_F(ObjectsTest, NewObjectsCarryUsableDefaultsEveryTime)
{
    // The second round catches defaults that only the first object of a class would get.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The default start is today. The date is read before and after creation, and either is
        // accepted, so a run across midnight does not fail.
        const DATE before = oleDate(QDate::currentDate());
        for (com::Ptr<IDateTimeCriterion> c : {newIntervalCriterion().as<IDateTimeCriterion>(),
                                               newListCriterion().as<IDateTimeCriterion>()}) {
            ASSERT_TRUE(c);
            com::Variant start, end;
            ASSERT_EQ(c->get_ActiveStart(start.put()), S_OK);
            ASSERT_EQ(c->get_ActiveEnd(end.put()), S_OK);
            ASSERT_EQ(start.vt, VT_DATE);
            const DATE after = oleDate(QDate::currentDate());
            EXPECT_TRUE(start.date == before || start.date == after) << start.date;
            // A Null end means the criterion has no end date.
            EXPECT_EQ(end.vt, VT_NULL);
            com::Ptr<ITimeSpecification> part;
            ASSERT_EQ(c->get_TimePart(part.put()), S_OK);
            EXPECT_FALSE(part);
            // Starts at a value other than the expected 0, so a getter that writes nothing is
            // noticed.
            LONG holidays = -1;
            ASSERT_EQ(c->get_HolidayTreatment(&holidays), S_OK);
            EXPECT_EQ(holidays, 0);
        }
        LONG interval = 0;
        ASSERT_EQ(newIntervalCriterion()->get_DayInterval(&interval), S_OK);
        EXPECT_EQ(interval, 1);
        com::Ptr<IDaySpecifications> specs;
        // The criterion is a temporary and its pointer is released at the end of this statement;
        // the collection has to remain usable without it.
        ASSERT_EQ(newListCriterion()->get_DaySpecifications(specs.put()), S_OK);
        LONG count = -1;
        ASSERT_EQ(specs->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0);

        auto times = newTimeInterval();
        LONG unit = 0, every = 0;
        com::Variant from, to;
        ASSERT_EQ(times->get_IntervalUnit(&unit), S_OK);
        ASSERT_EQ(times->get_Interval(&every), S_OK);
        ASSERT_EQ(times->get_RangeStart(from.put()), S_OK);
        ASSERT_EQ(times->get_RangeEnd(to.put()), S_OK);
        EXPECT_EQ(unit, kUnitHours);
        EXPECT_EQ(every, 1);
        ASSERT_EQ(from.vt, VT_DATE);
        ASSERT_EQ(to.vt, VT_DATE);
        EXPECT_EQ(from.date, 0.0);
        // The default end is 23:59, stored as the fraction 1439/1440. It is compared in minutes
        // with a tolerance, because that fraction has no exact binary form.
        EXPECT_NEAR(to.date * 1440.0, 23 * 60 + 59, 1e-6);
        ASSERT_EQ(newTimeList()->get_Count(&count), S_OK);
        EXPECT_EQ(count, 0);

        auto day = newDay();
        EXPECT_EQ(readDay(day.get()), (Day{KindDaysOfMonth, kAllMonths, 0, 0, 0, 1}));
        EXPECT_FALSE(baseOf(day.get()));
    }
}

// Checks COM's identity rules: any interface of an object leads to all its others, and asking for
// IUnknown gives the same answer from each of them. The refusals matter as much, since callers
// such as description() tell objects apart by which interface they answer to.
TEST_F(ObjectsTest, ObjectsAnswerToTheirInterfacesWithOneIdentity)
{
    struct Case
    {
        const char* name;
        com::Ptr<IUnknown> object;
        std::vector<IID> answers;
        std::vector<IID> refuses;
    };
    // The list criterion refuses IDaySpecifications because its collection is an object of its
    // own, reached through get_DaySpecifications.
    const std::vector<Case> cases = {
        {"DayIntervalCriterion",
         newIntervalCriterion().as<IUnknown>(),
         {IDayIntervalCriterion::iid, IDateTimeCriterion::iid, ICriterion::iid, ICriterionBase::iid,
          ISelfValidating::iid, IDispatch::iid, ISupportErrorInfo::iid},
         {IDayListCriterion::iid, ITimeSpecification::iid, IDaySpecification::iid}},
        {"DayListCriterion",
         newListCriterion().as<IUnknown>(),
         {IDayListCriterion::iid, IDateTimeCriterion::iid, ICriterion::iid, ICriterionBase::iid,
          ISelfValidating::iid, IDispatch::iid},
         {IDayIntervalCriterion::iid, IDaySpecifications::iid}},
        {"TimeIntervalSpecification",
         newTimeInterval().as<IUnknown>(),
         {ITimeInterval::iid, ITimeSpecification::iid, IDispatch::iid},
         {ITimeList::iid, ISelfValidating::iid, ICriterion::iid}},
        {"TimeListSpecification",
         newTimeList().as<IUnknown>(),
         {ITimeList::iid, ITimeSpecification::iid, IDispatch::iid},
         {ITimeInterval::iid, ISelfValidating::iid}},
        {"DaySpecification",
         newDay().as<IUnknown>(),
         {IDaySpecification::iid, ISelfValidating::iid, IDispatch::iid},
         {ICriterion::iid, ITimeSpecification::iid, IDaySpecifications::iid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.object);
        for (const IID& iid : c.answers) {
            com::Ptr<IUnknown> p;
            ASSERT_EQ(c.object->QueryInterface(iid, p.putVoid()), S_OK);
            // Back to IUnknown from every interface: the same object.
            EXPECT_TRUE(com::sameObject(p.get(), c.object.get()));
            // And from there to every other interface it answers to.
            for (const IID& other : c.answers) {
                com::Ptr<IUnknown> q;
                EXPECT_EQ(p->QueryInterface(other, q.putVoid()), S_OK);
            }
        }
        // A refused request must also leave the out pointer null, so a caller that tests only the
        // pointer is not misled.
        for (const IID& iid : c.refuses) {
            com::Ptr<IUnknown> p;
            EXPECT_EQ(c.object->QueryInterface(iid, p.putVoid()), E_NOINTERFACE);
            EXPECT_FALSE(p);
        }
    }
}

TEST_F(ObjectsTest, IndexesOutsideTheirRangeAreRefused)
{
    auto day = newDay();
    auto times = newTimeList();
    // Both collections get exactly one element, which makes 0 and 2 the nearest invalid indexes on
    // either side.
    ASSERT_EQ(times->Add(com::Variant::fromDate(time(8, 0))), S_OK);
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(newListCriterion()->get_DaySpecifications(specs.put()), S_OK);
    ASSERT_EQ(specs->Add(newDay().get()), S_OK);

    // Starts true, so finding it false after the loop shows that refused getters cleared their
    // output.
    VARIANT_BOOL flag = VARIANT_TRUE;
    com::Variant item;
    com::Ptr<IDaySpecification> daySpec;
    struct Case
    {
        const char* name;
        std::function<HRESULT()> call;
    };
    // The bounds are 12 months, 31 days and 11 weekday classes, tried just outside on the reading
    // and writing side. INT_MIN and INT_MAX are there because index arithmetic done before the
    // range check could overflow: INT_MIN - 1 does not fit a LONG.
    const Case cases[] = {
        {"Month(0)", [&] { return day->get_Month(0, &flag); }},
        {"Month(13)", [&] { return day->get_Month(13, &flag); }},
        {"let Month(13)", [&] { return day->put_Month(13, VARIANT_TRUE); }},
        {"let Month(-1)", [&] { return day->put_Month(-1, VARIANT_TRUE); }},
        {"DayOfMonth(0)", [&] { return day->get_DayOfMonth(0, &flag); }},
        {"DayOfMonth(32)", [&] { return day->get_DayOfMonth(32, &flag); }},
        {"let DayOfMonth(32)", [&] { return day->put_DayOfMonth(32, VARIANT_TRUE); }},
        {"Weekday(0)", [&] { return day->get_Weekday(0, &flag); }},
        {"Weekday(12)", [&] { return day->get_Weekday(12, &flag); }},
        {"let Weekday(12)", [&] { return day->put_Weekday(12, VARIANT_TRUE); }},
        {"let Weekday(INT_MIN)", [&] { return day->put_Weekday(INT32_MIN, VARIANT_TRUE); }},
        {"time Item(0)", [&] { return times->get_Item(0, item.put()); }},
        {"time Item(2)", [&] { return times->get_Item(2, item.put()); }},
        {"time Remove(2)", [&] { return times->Remove(2); }},
        {"daySpec Item(0)", [&] { return specs->get_Item(0, daySpec.put()); }},
        {"daySpec Item(2)", [&] { return specs->get_Item(2, daySpec.put()); }},
        {"daySpec Remove(0)", [&] { return specs->Remove(0); }},
        {"daySpec Remove(INT_MAX)", [&] { return specs->Remove(INT32_MAX); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), DISP_E_BADINDEX);
        // Reading the error object also clears it, so each refused call has to supply a fresh one
        // to pass.
        com::Ptr<IErrorInfo> info;
        EXPECT_EQ(GetErrorInfo(0, info.put()), S_OK);
    }
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_FALSE(daySpec);
    // Nothing changed.
    EXPECT_EQ(readDay(day.get()), Day{});
    // The refused Remove calls must have left both single elements in place.
    LONG count = 0;
    ASSERT_EQ(times->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(specs->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(ObjectsTest, FlagWordsHoldTheFlagSets)
{
    // Each row names a word by its setter and getter and, in `set`, the Day field where its bits
    // must turn up when read through the indexed flags.
    struct Case
    {
        const char* name;
        HRESULT (IDaySpecification::*putWord)(LONG);
        HRESULT (IDaySpecification::*getWord)(LONG*);
        LONG written;
        LONG read;
        std::uint32_t Day::*set;
    };
    // The first three rows round-trip valid bits: 0b1000'0000'0101 is January, March and December,
    // and 0x40000001 is the 1st and the 31st. The others write too much. -1 has all 32 bits set
    // and is cut to 12 or 31 of them. 0x1801 has bits 0, 11 and 12, but the classes end at bit 10,
    // so only bit 0 survives.
    const Case cases[] = {
        {"FlagWordA is the months", &IDaySpecification::put_FlagWordA,
         &IDaySpecification::get_FlagWordA, 0b1000'0000'0101, 0b1000'0000'0101, &Day::months},
        {"EditMark is the days", &IDaySpecification::put_EditMark, &IDaySpecification::get_EditMark,
         0x40000001, 0x40000001, &Day::days},
        {"FlagWordB is the weekday classes", &IDaySpecification::put_FlagWordB,
         &IDaySpecification::get_FlagWordB, 0b100'0000'0010, 0b100'0000'0010, &Day::weekdays},
        {"bits beyond the months are dropped", &IDaySpecification::put_FlagWordA,
         &IDaySpecification::get_FlagWordA, -1, 0xFFF, &Day::months},
        {"bits beyond the days are dropped", &IDaySpecification::put_EditMark,
         &IDaySpecification::get_EditMark, -1, 0x7FFFFFFF, &Day::days},
        {"bits beyond the classes are dropped", &IDaySpecification::put_FlagWordB,
         &IDaySpecification::get_FlagWordB, 0x1801, 0x001, &Day::weekdays},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All three sets start empty, so a word that wrote into the wrong set would break the
        // comparison with `expected`, where just one set is filled.
        auto day = makeDay({KindDaysOfMonth, 0, 0, 0});
        ASSERT_EQ((day.get()->*c.putWord)(c.written), S_OK);
        LONG word = 0;
        ASSERT_EQ((day.get()->*c.getWord)(&word), S_OK);
        EXPECT_EQ(word, c.read);
        Day expected{KindDaysOfMonth, 0, 0, 0};
        expected.*c.set = static_cast<std::uint32_t>(c.read);
        EXPECT_EQ(readDay(day.get()), expected);
    }

    // The reset before writing a confirmed day specification empties all three sets and
    // leaves the other fields.
    auto day = makeDay({KindFloating, bits({1, 2, 12}), bits({1, 31}), bits({2, 11}), -4, 5});
    ASSERT_EQ(day->put_EditMark(0), S_OK);
    ASSERT_EQ(day->put_FlagWordA(0), S_OK);
    ASSERT_EQ(day->put_FlagWordB(0), S_OK);
    EXPECT_EQ(readDay(day.get()), (Day{KindFloating, 0, 0, 0, -4, 5}));
    ASSERT_EQ(day->put_Month(12, VARIANT_TRUE), S_OK);
    ASSERT_EQ(day->put_Month(12, static_cast<VARIANT_BOOL>(1)), S_OK); // any non-zero is true
    ASSERT_EQ(day->put_DayOfMonth(31, VARIANT_TRUE), S_OK);
    LONG months = 0, days = 0;
    ASSERT_EQ(day->get_FlagWordA(&months), S_OK);
    ASSERT_EQ(day->get_EditMark(&days), S_OK);
    // Index 12 is bit 11, or 0x800, and day 31 is bit 30, or 0x40000000. The second write of
    // December left its bit set.
    EXPECT_EQ(months, 0x800);
    EXPECT_EQ(days, 0x40000000);
    ASSERT_EQ(day->put_Month(12, VARIANT_FALSE), S_OK);
    ASSERT_EQ(day->get_FlagWordA(&months), S_OK);
    EXPECT_EQ(months, 0);
}

// The setters do not judge a number: even values without a meaning are stored and read back.
// Judging is left to Validate, so an object can hold an invalid state in between.
TEST_F(ObjectsTest, NumbersAreStoredAsWritten)
{
    auto day = newDay();
    auto criterion = newIntervalCriterion();
    auto interval = newTimeInterval();
    struct Case
    {
        const char* name;
        std::function<HRESULT(LONG)> put;
        std::function<HRESULT(LONG*)> get;
    };
    const Case cases[] = {
        {"Kind", [&](LONG v) { return day->put_Kind(v); },
         [&](LONG* v) { return day->get_Kind(v); }},
        {"Offset", [&](LONG v) { return day->put_Offset(v); },
         [&](LONG* v) { return day->get_Offset(v); }},
        {"Occurrence", [&](LONG v) { return day->put_Occurrence(v); },
         [&](LONG* v) { return day->get_Occurrence(v); }},
        {"DayInterval", [&](LONG v) { return criterion->put_DayInterval(v); },
         [&](LONG* v) { return criterion->get_DayInterval(v); }},
        {"HolidayTreatment", [&](LONG v) { return criterion->put_HolidayTreatment(v); },
         [&](LONG* v) { return criterion->get_HolidayTreatment(v); }},
        {"Interval", [&](LONG v) { return interval->put_Interval(v); },
         [&](LONG* v) { return interval->get_Interval(v); }},
        {"IntervalUnit", [&](LONG v) { return interval->put_IntervalUnit(v); },
         [&](LONG* v) { return interval->get_IntervalUnit(v); }},
    };
    for (const auto& c : cases) {
        // Includes both ends of the 32-bit range, so any clamping, masking or narrowing on the way
        // would show.
        for (LONG value : {0, 6, -1, INT32_MIN, INT32_MAX}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(value));
            ASSERT_EQ(c.put(value), S_OK);
            // A value not among those written, so a getter that leaves it untouched cannot pass.
            LONG read = 12345;
            ASSERT_EQ(c.get(&read), S_OK);
            EXPECT_EQ(read, value);
        }
    }
}

TEST_F(ObjectsTest, DatesAcceptWhatConvertsToADate)
{
    auto criterion = newIntervalCriterion();
    auto interval = newTimeInterval();
    auto times = newTimeList();
    // `hr` is what the setter must return; `date` is what must be read back, and counts only when
    // the value is accepted.
    struct Case
    {
        const char* name;
        com::Variant value;
        HRESULT hr;
        DATE date; // when accepted
    };
    com::Variant nan = com::Variant::fromDate(std::numeric_limits<double>::quiet_NaN());
    // Numbers are taken as day counts, fractions and negative values included. What has no date
    // meaning is a type mismatch. What is numeric but outside the date range is an overflow: 1e9
    // days lies far beyond the year 9999, and NaN is in no range at all.
    const Case cases[] = {
        {"date", com::Variant::fromDate(37050.5), S_OK, 37050.5},
        {"double", com::Variant::fromDouble(37050.25), S_OK, 37050.25},
        {"long", com::Variant::fromLong(37050), S_OK, 37050.0},
        {"negative date", com::Variant::fromDate(-1.25), S_OK, -1.25},
        {"word", com::Variant::fromString(u"not a date"), DISP_E_TYPEMISMATCH, 0},
        {"null", com::Variant::null(), DISP_E_TYPEMISMATCH, 0},
        {"object", com::Variant::fromUnknown(newDay().get()), DISP_E_TYPEMISMATCH, 0},
        {"far future", com::Variant::fromDouble(1e9), DISP_E_OVERFLOW, 0},
        {"not a number", nan, DISP_E_OVERFLOW, 0},
    };
    struct Target
    {
        const char* name;
        std::function<HRESULT(const VARIANT&)> put;
        std::function<HRESULT(VARIANT*)> get;
    };
    // One put and one get per place that takes a date, so all five can run through the same
    // values.
    const Target targets[] = {
        {"ActiveStart", [&](const VARIANT& v) { return criterion->put_ActiveStart(v); },
         [&](VARIANT* v) { return criterion->get_ActiveStart(v); }},
        {"ActiveEnd", [&](const VARIANT& v) { return criterion->put_ActiveEnd(v); },
         [&](VARIANT* v) { return criterion->get_ActiveEnd(v); }},
        {"RangeStart", [&](const VARIANT& v) { return interval->put_RangeStart(v); },
         [&](VARIANT* v) { return interval->get_RangeStart(v); }},
        {"RangeEnd", [&](const VARIANT& v) { return interval->put_RangeEnd(v); },
         [&](VARIANT* v) { return interval->get_RangeEnd(v); }},
        {"time list", [&](const VARIANT& v) { return times->Add(v); },
         [&](VARIANT* v) {
             // Add appends, so the last item is the one just written. After a refused Add it is
             // still the 1.5 added before.
             LONG n = 0;
             times->get_Count(&n);
             return times->get_Item(n, v);
         }},
    };
    for (const auto& t : targets) {
        ASSERT_EQ(t.put(com::Variant::fromDate(1.5)), S_OK);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(t.name) + ": " + c.name);
            // For ActiveEnd alone Null is a valid value, so the type mismatch in the table does
            // not apply.
            if (std::string(t.name) == "ActiveEnd" && c.value.vt == VT_NULL)
                continue; // no end: below
            EXPECT_EQ(t.put(c.value), c.hr);
            com::Variant read;
            ASSERT_EQ(t.get(read.put()), S_OK);
            ASSERT_EQ(read.vt, VT_DATE);
            // After a refusal the earlier 1.5 must still be there, already converted to VT_DATE
            // like any accepted value.
            EXPECT_EQ(read.date, c.hr == S_OK ? c.date : 1.5);
            // Puts the known value back, so the next case does not see what this one stored. For
            // the time list this adds another item.
            ASSERT_EQ(t.put(com::Variant::fromDate(1.5)), S_OK);
        }
    }

    ASSERT_EQ(criterion->put_ActiveEnd(com::Variant::null()), S_OK);
    com::Variant end;
    ASSERT_EQ(criterion->get_ActiveEnd(end.put()), S_OK);
    EXPECT_EQ(end.vt, VT_NULL);
    // A reference to a variant holding Null is Null too.
    com::Variant date = com::Variant::fromDate(2.0), null = com::Variant::null();
    // A plain VARIANT that only points at `date` or `null` and owns neither. Both must outlive the
    // calls, and nothing needs to be cleared afterwards.
    VARIANT byRef;
    VariantInit(&byRef);
    byRef.vt = VT_BYREF | VT_VARIANT;
    byRef.pvarVal = &date;
    // The setter has to follow the reference before it tests for Null; the first call passes a
    // real date to show that the inner value is what counts.
    ASSERT_EQ(criterion->put_ActiveEnd(byRef), S_OK);
    ASSERT_EQ(criterion->get_ActiveEnd(end.put()), S_OK);
    EXPECT_EQ(end.date, 2.0);
    byRef.pvarVal = &null;
    ASSERT_EQ(criterion->put_ActiveEnd(byRef), S_OK);
    ASSERT_EQ(criterion->get_ActiveEnd(end.put()), S_OK);
    EXPECT_EQ(end.vt, VT_NULL);
}

// An object of another implementation that is only an ITimeSpecification.
class BareTimeSpecification final : public com::Object<BareTimeSpecification, ITimeSpecification>
{
public:
    COM_DISPATCH_MEMBERS(BareTimeSpecification)
    static std::span<const com::disp::Entry> dispatchEntries() { return {}; }
};

// The criterion keeps a reference to the time part it is given and no copy, which is why the
// checks compare identity and not content. Changing the part later therefore affects the criterion
// too.
TEST_F(ObjectsTest, TimePartHoldsAnIntervalOrAListItself)
{
    auto criterion = newListCriterion();
    auto interval = newTimeInterval().as<ITimeSpecification>();
    auto list = newTimeList().as<ITimeSpecification>();
    ASSERT_TRUE(interval);
    ASSERT_TRUE(list);

    com::Ptr<ITimeSpecification> part;
    ASSERT_EQ(criterion->putref_TimePart(interval.get()), S_OK);
    ASSERT_EQ(criterion->get_TimePart(part.put()), S_OK);
    EXPECT_TRUE(com::sameObject(part.get(), interval.get()));
    ASSERT_EQ(criterion->putref_TimePart(list.get()), S_OK);
    ASSERT_EQ(criterion->get_TimePart(part.put()), S_OK);
    EXPECT_TRUE(com::sameObject(part.get(), list.get()));

    // This object does answer to ITimeSpecification, so the parameter type alone lets it through;
    // the setter has to refuse it itself for being neither an interval nor a list.
    auto bare = BareTimeSpecification::create();
    EXPECT_EQ(criterion->putref_TimePart(bare.get()), E_INVALIDARG);
    com::Ptr<IErrorInfo> info;
    EXPECT_EQ(GetErrorInfo(0, info.put()), S_OK);
    ASSERT_EQ(criterion->get_TimePart(part.put()), S_OK);
    EXPECT_TRUE(com::sameObject(part.get(), list.get())) << "a refused write changes nothing";

    // Late bound: an object that is not a time specification at all does not even convert.
    auto dispatch = criterion.as<IDispatch>();
    // The two calls fail at different stages. An error collection cannot be converted to the
    // parameter type, so Invoke returns the mismatch and the setter never runs. The bare object
    // converts, the setter refuses it, and Invoke reports an exception with the setter's code in
    // scode.
    EXCEPINFO excep{};
    EXPECT_EQ(invoke(dispatch.get(), u"TimePart", DISPATCH_PROPERTYPUTREF,
                     {com::Variant::fromDispatch(newErrors().get())}, nullptr, &excep),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(invoke(dispatch.get(), u"TimePart", DISPATCH_PROPERTYPUTREF,
                     {com::Variant::fromDispatch(bare.get())}, nullptr, &excep),
              DISP_E_EXCEPTION);
    EXPECT_EQ(excep.scode, E_INVALIDARG);
    // The strings of an EXCEPINFO belong to the caller. SysFreeString accepts null, so fields left
    // empty need no test.
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);

    // Null is a valid argument here and removes the time part.
    ASSERT_EQ(criterion->putref_TimePart(nullptr), S_OK);
    ASSERT_EQ(criterion->get_TimePart(part.put()), S_OK);
    EXPECT_FALSE(part);
}

TEST_F(ObjectsTest, CollectionsKeepOrderAndCloseGaps)
{
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(newListCriterion()->get_DaySpecifications(specs.put()), S_OK);
    std::vector<com::Ptr<IDaySpecification>> added;
    for (int i = 0; i < 4; ++i) {
        added.push_back(newDay());
        ASSERT_EQ(specs->Add(added.back().get()), S_OK);
    }
    // Must be refused without taking a place, or the indexes and the count below would be off.
    EXPECT_EQ(specs->Add(nullptr), E_POINTER);
    ASSERT_EQ(specs->Remove(1), S_OK);
    // After the first removal the elements are the former 2nd, 3rd and 4th, so index 2 is the 3rd.
    // The 2nd and 4th remain, which are added[1] and added[3] in the loop below.
    ASSERT_EQ(specs->Remove(2), S_OK); // the former third
    LONG count = 0;
    ASSERT_EQ(specs->get_Count(&count), S_OK);
    ASSERT_EQ(count, 2);
    for (LONG i = 1; i <= 2; ++i) {
        com::Ptr<IDaySpecification> daySpec;
        ASSERT_EQ(specs->get_Item(i, daySpec.put()), S_OK);
        EXPECT_TRUE(com::sameObject(daySpec.get(), added[i == 1 ? 1 : 3].get())) << i;
    }

    auto times = newTimeList();
    // Unsorted and with 9:00 twice, to show that the list neither sorts nor drops duplicates.
    // Removing the second item, 7:00, leaves 9:00, 9:00 and 12:00.
    for (int h : {9, 7, 9, 12})
        ASSERT_EQ(times->Add(com::Variant::fromDate(time(h, 0))), S_OK);
    ASSERT_EQ(times->Remove(2), S_OK);
    std::vector<DATE> left;
    ASSERT_EQ(times->get_Count(&count), S_OK);
    for (LONG i = 1; i <= count; ++i) {
        com::Variant item;
        ASSERT_EQ(times->get_Item(i, item.put()), S_OK);
        ASSERT_EQ(item.vt, VT_DATE);
        left.push_back(item.date);
    }
    // Exact comparison works because both sides come from the same time() calculation and the list
    // stores the value unchanged.
    EXPECT_EQ(left, (std::vector<DATE>{time(9, 0), time(9, 0), time(12, 0)}));
}

TEST_F(ObjectsTest, NullOutParametersAreRefused)
{
    auto day = newDay();
    auto interval = newIntervalCriterion();
    auto list = newListCriterion();
    auto times = newTimeInterval();
    auto timeList = newTimeList();
    struct Case
    {
        const char* name;
        std::function<HRESULT()> call;
    };
    // "Month" uses a valid index, so only the pointer can be at fault. "time Item" asks for item 1
    // of an empty list, which shows that the pointer is checked before the index; otherwise the
    // answer would be DISP_E_BADINDEX.
    const Case cases[] = {
        {"Kind", [&] { return day->get_Kind(nullptr); }},
        {"Month", [&] { return day->get_Month(1, nullptr); }},
        {"Base", [&] { return day->get_Base(nullptr); }},
        {"Description", [&] { return day->get_Description(nullptr); }},
        {"FlagWordB", [&] { return day->get_FlagWordB(nullptr); }},
        {"day Clone", [&] { return day->Clone(nullptr); }},
        {"criterion Clone", [&] { return interval->Clone(nullptr); }},
        {"ActiveStart", [&] { return interval->get_ActiveStart(nullptr); }},
        {"ActiveEnd", [&] { return list->get_ActiveEnd(nullptr); }},
        {"TimePart", [&] { return list->get_TimePart(nullptr); }},
        {"DaySpecifications", [&] { return list->get_DaySpecifications(nullptr); }},
        {"list Description", [&] { return list->get_Description(nullptr); }},
        {"RangeEnd", [&] { return times->get_RangeEnd(nullptr); }},
        {"time Item", [&] { return timeList->get_Item(1, nullptr); }},
        {"time Count", [&] { return timeList->get_Count(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), E_POINTER);
    }
}

// The objects belong to the thread that created them. Their pointers are used directly in a second
// thread, without marshalling, and the calls must be turned away before they touch any state.
TEST_F(ObjectsTest, CallsFromAnotherThreadAreRefusedAndChangeNothing)
{
    auto day = makeDay({KindEaster, 0, 0, 0, 2});
    auto criterion = newListCriterion();
    auto errors = newErrors();
    // All start as S_OK, so a call that was skipped or wrongly succeeded fails the comparison at
    // the end.
    HRESULT kind = S_OK, month = S_OK, copy = S_OK, validate = S_OK, add = S_OK, invoked = S_OK;
    std::thread([&] {
        // The new thread needs an apartment of its own, so that the refusals are about the wrong
        // thread and not about COM not being initialised.
        testsupport::ApartmentScope apartment;
        kind = day->put_Kind(KindDaysOfMonth);
        month = day->put_Month(1, VARIANT_FALSE);
        // Null is no usable source, yet the expected answer is still the wrong-thread code: the
        // thread is checked before the argument.
        copy = day->CopyFrom(nullptr);
        LONG n = 0;
        // QueryInterface itself works from the other thread. The test for null keeps a missing
        // interface from turning into a crash inside the thread.
        validate = day.as<ISelfValidating>() ? S_OK : E_NOINTERFACE;
        if (SUCCEEDED(validate))
            validate = day.as<ISelfValidating>()->Validate(errors.get(), &n);
        com::Ptr<IDaySpecifications> specs;
        add = criterion->get_DaySpecifications(specs.put());
        com::Variant result;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        invoked = day.as<IDispatch>()->Invoke(DISPID_Kind, GUID_NULL, 0, DISPATCH_PROPERTYGET,
                                              &none, result.put(), nullptr, nullptr);
    }).join();
    // The join above has finished, so the results can be read here without a lock.
    for (HRESULT hr : {kind, month, copy, validate, add, invoked})
        EXPECT_EQ(hr, RPC_E_WRONG_THREAD);
    // Read from the owning thread again, where the calls are allowed. The error collection must be
    // empty as well, since the refused Validate may not add findings.
    EXPECT_EQ(readDay(day.get()), (Day{KindEaster, 0, 0, 0, 2}));
    LONG count = -1;
    ASSERT_EQ(errors->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(ObjectsTest, LateBoundRoundTripOnADaySpecification)
{
    auto day = newDay().as<IDispatch>();
    ASSERT_TRUE(day);
    // The lower-case spelling finds Kind too: late-bound names ignore case.
    EXPECT_EQ(dispidOf(day.get(), u"kind"), DISPID_Kind);
    EXPECT_EQ(dispidOf(day.get(), u"Validate"), DISPID_Validate);

    ASSERT_EQ(invoke(day.get(), u"Kind", DISPATCH_PROPERTYPUT, {com::Variant::fromLong(3)}), S_OK);
    // Clears the weekday classes first, so that Monday, class 2, is the only one set afterwards.
    ASSERT_EQ(invoke(day.get(), u"FlagWordB", DISPATCH_PROPERTYPUT, {com::Variant::fromLong(0)}),
              S_OK);
    ASSERT_EQ(invoke(day.get(), u"Weekday", DISPATCH_PROPERTYPUT,
                     {com::Variant::fromLong(2), com::Variant::fromBool(true)}),
              S_OK);
    // The string "2" and the short -2 are converted to LONG by the dispatch layer, as scripting
    // callers expect.
    ASSERT_EQ(
        invoke(day.get(), u"Occurrence", DISPATCH_PROPERTYPUT, {com::Variant::fromString(u"2")}),
        S_OK);
    ASSERT_EQ(invoke(day.get(), u"Offset", DISPATCH_PROPERTYPUT, {com::Variant::fromShort(-2)}),
              S_OK);
    com::Variant monday, text;
    ASSERT_EQ(invoke(day.get(), u"Weekday", DISPATCH_PROPERTYGET, {com::Variant::fromLong(2)},
                     monday.put()),
              S_OK);
    ASSERT_EQ(monday.vt, VT_BOOL);
    EXPECT_EQ(monday.boolVal, VARIANT_TRUE);
    ASSERT_EQ(invoke(day.get(), u"Description", DISPATCH_PROPERTYGET, {}, text.put()), S_OK);
    ASSERT_EQ(text.vt, VT_BSTR);
    // The parts come from the writes above: Offset -2 gives "2 days before", Occurrence 2 gives
    // "the 1st", and class 2 gives "Monday".
    EXPECT_EQ(com::view(text.bstrVal), u"2 days before the 1st Monday of every month");

    // A base set by reference, a copy through CopyFrom, and the result of Validate.
    auto easter = makeDay({KindEaster, kAllMonths, 0, 0, 1});
    ASSERT_EQ(invoke(day.get(), u"Base", DISPATCH_PROPERTYPUTREF,
                     {com::Variant::fromDispatch(easter.as<IDispatch>().get())}),
              S_OK);
    auto copy = newDay().as<IDispatch>();
    // The source is passed as a plain IDispatch and has to be converted to a day specification.
    // The copy's description must name the base as well, so CopyFrom carries it over; the base's
    // Offset of 1 becomes "1 day after Easter".
    ASSERT_EQ(
        invoke(copy.get(), u"CopyFrom", DISPATCH_METHOD, {com::Variant::fromDispatch(day.get())}),
        S_OK);
    ASSERT_EQ(invoke(copy.get(), u"Description", DISPATCH_PROPERTYGET, {}, text.put()), S_OK);
    EXPECT_EQ(com::view(text.bstrVal),
              u"2 days before the 1st Monday counted from 1 day after Easter");
    // Takes January away from the copy, leaving eleven months, to see whether Validate objects.
    ASSERT_EQ(invoke(copy.get(), u"Month", DISPATCH_PROPERTYPUT,
                     {com::Variant::fromLong(1), com::Variant::fromBool(false)}),
              S_OK);
    com::Variant result;
    auto errors = newErrors();
    ASSERT_EQ(invoke(copy.get(), u"Validate", DISPATCH_METHOD,
                     {com::Variant::fromDispatch(errors.get())}, result.put()),
              S_OK);
    ASSERT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 0) << "January is not needed for the count";
    // Now no month is left at all, and Validate's answer changes from 0 to 1.
    ASSERT_EQ(invoke(copy.get(), u"FlagWordA", DISPATCH_PROPERTYPUT, {com::Variant::fromLong(0)}),
              S_OK);
    ASSERT_EQ(invoke(copy.get(), u"Validate", DISPATCH_METHOD,
                     {com::Variant::fromDispatch(errors.get())}, result.put()),
              S_OK);
    EXPECT_EQ(result.lVal, 1);

    // A direct call returns DISP_E_BADINDEX itself. Through Invoke the same error arrives wrapped:
    // the return value is DISP_E_EXCEPTION and the original code is in scode.
    EXCEPINFO info{};
    EXPECT_EQ(invoke(day.get(), u"Month", DISPATCH_PROPERTYGET, {com::Variant::fromLong(13)},
                     result.put(), &info),
              DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, DISP_E_BADINDEX);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
}

} // namespace
} // namespace enginetest
