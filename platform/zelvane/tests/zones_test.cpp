// SPDX-License-Identifier: MIT
// Instants through IZonedOccurrences: the zone and the clock-change policy as a host sets them,
// the answers in UTC for both kinds of criterion, clones, late binding and the names and dates
// a host may get wrong. The instants of many zones and years are checked against Python's
// zoneinfo by oracle/zones.py.
#include "enginetest.h"

#include <cmath>

using namespace enginetest;
using namespace zelvane;

namespace {

class ZonesTest : public EngineTest
{
protected:
    // Every day from 2027-03-01 at the given times.
    static com::Ptr<IDayIntervalCriterion> daily(std::initializer_list<DATE> times)
    {
        auto criterion = newIntervalCriterion();
        EXPECT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2027, 3, 1))), S_OK);
        auto list = newTimeList();
        for (DATE t : times)
            EXPECT_EQ(list->Add(com::Variant::fromDate(t)), S_OK);
        EXPECT_EQ(criterion->putref_TimePart(list.as<ITimeSpecification>().get()), S_OK);
        return criterion;
    }
    static void setZone(IUnknown* criterion, const char16_t* zone, LONG policy = kClockChangesMove)
    {
        auto zoned = com::Ptr<IUnknown>(criterion).as<IZonedOccurrences>();
        ASSERT_TRUE(zoned);
        ASSERT_EQ(zoned->put_TimeZone(com::Bstr(zone).get()), S_OK);
        ASSERT_EQ(zoned->put_ClockChanges(policy), S_OK);
    }
    static std::vector<std::string> instants(IUnknown* criterion, DATE afterUtc, LONG count)
    {
        auto zoned = com::Ptr<IUnknown>(criterion).as<IZonedOccurrences>();
        com::Variant result;
        EXPECT_EQ(zoned->NextInstants(afterUtc, count, result.put()), S_OK);
        return dateTexts(result);
    }
};

TEST_F(ZonesTest, BothCriteriaAnswerInUtcByEitherPolicy)
{
    struct Case
    {
        const char* name;
        const char16_t* zone;
        LONG policy;
        DATE after;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"floating is read as UTC",
         u"",
         kClockChangesMove,
         ymd(2027, 3, 13, 12),
         {"2027-03-14 02:30:00", "2027-03-15 02:30:00"}},
        {"New York, moved",
         u"America/New_York",
         kClockChangesMove,
         ymd(2027, 3, 13, 12),
         {"2027-03-14 07:30:00", "2027-03-15 06:30:00"}},
        {"New York, skipped",
         u"America/New_York",
         kClockChangesSkip,
         ymd(2027, 3, 13, 12),
         {"2027-03-15 06:30:00", "2027-03-16 06:30:00"}},
        {"Berlin",
         u"Europe/Berlin",
         kClockChangesMove,
         ymd(2027, 3, 27, 12),
         {"2027-03-28 01:30:00", "2027-03-29 00:30:00"}},
        {"Kathmandu",
         u"Asia/Kathmandu",
         kClockChangesMove,
         ymd(2027, 3, 13, 12),
         {"2027-03-13 20:45:00", "2027-03-14 20:45:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto interval = daily({time(2, 30)});
        setZone(interval.get(), c.zone, c.policy);
        EXPECT_EQ(instants(interval.get(), c.after, 2), c.want);

        auto list = newListCriterion();
        ASSERT_EQ(list->put_ActiveStart(com::Variant::fromDate(ymd(2027, 3, 1))), S_OK);
        com::Ptr<IDaySpecifications> specs;
        ASSERT_EQ(list->get_DaySpecifications(specs.put()), S_OK);
        Day all;
        all.days = 0x7FFFFFFF;
        ASSERT_EQ(specs->Add(makeDay(all).get()), S_OK);
        com::Ptr<ITimeSpecification> part;
        ASSERT_EQ(interval->get_TimePart(part.put()), S_OK);
        ASSERT_EQ(list->putref_TimePart(part.get()), S_OK);
        setZone(list.get(), c.zone, c.policy);
        EXPECT_EQ(instants(list.get(), c.after, 2), c.want);
    }
}

TEST_F(ZonesTest, NextInstantBetweenAndOffsets)
{
    auto criterion = daily({time(1, 30), time(2, 30)});
    setZone(criterion.get(), u"America/New_York");
    auto zoned = criterion.as<IZonedOccurrences>();
    com::Variant next;
    ASSERT_EQ(zoned->NextInstant(ymd(2027, 3, 14, 6, 30), next.put()), S_OK);
    ASSERT_EQ(next.vt, VT_DATE);
    EXPECT_EQ(dateText(next.date), "2027-03-14 07:30:00");
    com::Variant between;
    ASSERT_EQ(
        zoned->InstantsBetween(ymd(2027, 11, 7, 5, 30), ymd(2027, 11, 7, 7, 30), 10, between.put()),
        S_OK);
    // 1:30 EDT is the first 1:30; 2:30 EST comes an hour after the second.
    EXPECT_EQ(dateTexts(between),
              (std::vector<std::string>{"2027-11-07 05:30:00", "2027-11-07 07:30:00"}));
    LONG minutes = 0;
    EXPECT_EQ(zoned->UtcOffsetAt(ymd(2027, 1, 1), &minutes), S_OK);
    EXPECT_EQ(minutes, -300);
    EXPECT_EQ(zoned->UtcOffsetAt(ymd(2027, 7, 1), &minutes), S_OK);
    EXPECT_EQ(minutes, -240);
    // Local mean time before the zone's first change, -4:56:02.
    EXPECT_EQ(zoned->UtcOffsetAt(ymd(1850, 1, 1), &minutes), S_OK);
    EXPECT_EQ(minutes, -296);
    // Beyond the zone's explicit data its final rule goes on.
    EXPECT_EQ(zoned->UtcOffsetAt(ymd(9999, 7, 1), &minutes), S_OK);
    EXPECT_EQ(minutes, -240);
    EXPECT_EQ(zoned->UtcOffsetAt(ymd(2027, 1, 1), nullptr), E_POINTER);
}

TEST_F(ZonesTest, BadNamesAreRefusedWithWhatToWrite)
{
    auto criterion = daily({time(2, 30)});
    auto zoned = criterion.as<IZonedOccurrences>();
    ASSERT_EQ(zoned->put_TimeZone(com::Bstr(u"Europe/Berlin").get()), S_OK);
    struct Case
    {
        const char16_t* name;
        std::u16string says;
    };
    const Case cases[] = {
        {u"Europe/Berln", u"“Europe/Berln” is not in the system's time zone database"},
        {u"europe/berlin", u"did you mean Europe/Berlin?"},
        {u"Bogus", u"“Bogus” is not"},
        {u"../../etc/passwd", u"is not in the system's time zone database"},
        {u"zone.tab", u"is not in the system's time zone database"},
        {u"+02:00", u"use Etc/GMT-2"},
        {u"UTC-05", u"use Etc/GMT+5"},
        {u"+05:45", u"a city such as Asia/Kathmandu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(zoned->put_TimeZone(com::Bstr(c.name).get()), E_INVALIDARG);
        const std::u16string said = errorText();
        EXPECT_NE(said.find(c.says), std::u16string::npos) << std::string(said.begin(), said.end());
    }
    // Nothing lost: the zone stays as it was.
    com::Bstr zone;
    ASSERT_EQ(zoned->get_TimeZone(zone.put()), S_OK);
    EXPECT_EQ(zone.view(), u"Europe/Berlin");
    EXPECT_EQ(zoned->put_ClockChanges(2), E_INVALIDARG);
    EXPECT_EQ(zoned->put_ClockChanges(-1), E_INVALIDARG);
    LONG policy = -1;
    ASSERT_EQ(zoned->get_ClockChanges(&policy), S_OK);
    EXPECT_EQ(policy, kClockChangesMove);
    // Links of the database are zones too.
    EXPECT_EQ(zoned->put_TimeZone(com::Bstr(u"US/Eastern").get()), S_OK);
    EXPECT_EQ(zoned->put_TimeZone(com::Bstr(u"Etc/GMT-2").get()), S_OK);
    EXPECT_EQ(zoned->put_TimeZone(nullptr), S_OK);
    ASSERT_EQ(zoned->get_TimeZone(zone.put()), S_OK);
    EXPECT_EQ(zone.view(), u"");

    com::Variant v;
    for (DATE bad : {std::nan(""), DATE_MAX + 3, DATE_MIN - 3}) {
        EXPECT_EQ(zoned->NextInstant(bad, v.put()), E_INVALIDARG);
        EXPECT_EQ(errorText(), u"The date is not a date between the years 100 and 9999.");
        LONG minutes = 0;
        EXPECT_EQ(zoned->UtcOffsetAt(bad, &minutes), E_INVALIDARG);
    }
    EXPECT_EQ(zoned->NextInstants(0, -1, v.put()), E_INVALIDARG);
    EXPECT_EQ(zoned->InstantsBetween(ymd(2028, 1, 1), ymd(2027, 1, 1), 5, v.put()), S_OK);
    EXPECT_TRUE(dateTexts(v).empty());
}

TEST_F(ZonesTest, ClonesCarryTheZoneAndThePolicy)
{
    auto criterion = daily({time(2, 30)});
    setZone(criterion.get(), u"America/New_York", kClockChangesSkip);
    com::Ptr<ICriterionBase> copy;
    ASSERT_EQ(criterion->Clone(copy.put()), S_OK);
    auto zoned = copy.as<IZonedOccurrences>();
    ASSERT_TRUE(zoned);
    com::Bstr zone;
    LONG policy = 0;
    ASSERT_EQ(zoned->get_TimeZone(zone.put()), S_OK);
    ASSERT_EQ(zoned->get_ClockChanges(&policy), S_OK);
    EXPECT_EQ(zone.view(), u"America/New_York");
    EXPECT_EQ(policy, kClockChangesSkip);
    EXPECT_EQ(instants(copy.get(), ymd(2027, 3, 13, 12), 1),
              (std::vector<std::string>{"2027-03-15 06:30:00"}));

    auto list = newListCriterion();
    setZone(list.get(), u"Europe/Berlin", kClockChangesSkip);
    ASSERT_EQ(list->Clone(copy.put()), S_OK);
    ASSERT_EQ(copy.as<IZonedOccurrences>()->get_TimeZone(zone.put()), S_OK);
    EXPECT_EQ(zone.view(), u"Europe/Berlin");
}

TEST_F(ZonesTest, LateBindingReachesTheMembers)
{
    auto criterion = daily({time(2, 30)});
    auto dispatch = criterion.as<IDispatch>();
    ASSERT_EQ(invoke(dispatch.get(), u"TimeZone", DISPATCH_PROPERTYPUT,
                     {com::Variant::fromString(u"America/New_York")}),
              S_OK);
    ASSERT_EQ(
        invoke(dispatch.get(), u"ClockChanges", DISPATCH_PROPERTYPUT, {com::Variant::fromLong(1)}),
        S_OK);
    com::Variant result;
    ASSERT_EQ(invoke(dispatch.get(), u"NextInstant", DISPATCH_METHOD,
                     {com::Variant::fromDate(ymd(2027, 3, 13, 12))}, result.put()),
              S_OK);
    ASSERT_EQ(result.vt, VT_DATE);
    EXPECT_EQ(dateText(result.date), "2027-03-15 06:30:00");
    ASSERT_EQ(invoke(dispatch.get(), u"UtcOffsetAt", DISPATCH_METHOD,
                     {com::Variant::fromDate(ymd(2027, 7, 1))}, result.put()),
              S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, -240);
    EXCEPINFO info{};
    EXPECT_EQ(invoke(dispatch.get(), u"TimeZone", DISPATCH_PROPERTYPUT,
                     {com::Variant::fromString(u"Mars/Olympus")}, nullptr, &info),
              DISP_E_EXCEPTION);
    EXPECT_NE(std::u16string_view(info.bstrDescription ? info.bstrDescription : u"")
                  .find(u"Mars/Olympus"),
              std::u16string_view::npos);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    EXPECT_EQ(dispidOf(dispatch.get(), u"InstantsBetween"), DISPID_InstantsBetween);
}

} // namespace

namespace {

TEST_F(ZonesTest, DescriptionNamesTheZone)
{
    auto criterion = daily({time(2, 30)});
    EXPECT_EQ(description(criterion.get()), u"Every day, at 2:30 AM");
    setZone(criterion.get(), u"America/New_York");
    EXPECT_EQ(description(criterion.get()), u"Every day, at 2:30 AM, New York time");
    setZone(criterion.get(), u"America/Argentina/Buenos_Aires");
    EXPECT_EQ(description(criterion.get()), u"Every day, at 2:30 AM, Buenos Aires time");
    setZone(criterion.get(), u"UTC");
    EXPECT_EQ(description(criterion.get()), u"Every day, at 2:30 AM, UTC time");
}

TEST_F(ZonesTest, ValidateWarnsOfTimesAtClockChanges)
{
    struct Case
    {
        const char* name;
        LONG policy;
        std::vector<DATE> times;
        std::vector<std::pair<LONG, std::u16string>> want;
    };
    const Case cases[] = {
        {"a time in the gap, moved",
         kClockChangesMove,
         {time(2, 30)},
         {{findings::ClockChangeGap,
           u"2:30 AM does not exist on March 14, 2027 in New York (the clocks go forward); it "
           u"fires at 3:30 AM that day. With ClockChanges 1 it would be skipped that day."}}},
        {"a time in the gap, skipped",
         kClockChangesSkip,
         {time(2, 30)},
         {{findings::ClockChangeGap,
           u"2:30 AM does not exist on March 14, 2027 in New York (the clocks go forward); it "
           u"is skipped that day. With ClockChanges 0 it would fire at 3:30 AM that day."}}},
        {"a time in the repeated hour",
         kClockChangesMove,
         {time(1, 30)},
         {{findings::ClockChangeRepeat,
           u"1:30 AM happens twice on November 7, 2027 in New York (the clocks go back); it "
           u"fires once, at the first 1:30 AM (EDT)."}}},
        {"both",
         kClockChangesMove,
         {time(1, 15), time(2, 15)},
         {{findings::ClockChangeGap, u""}, {findings::ClockChangeRepeat, u""}}},
        {"noon never meets a change", kClockChangesMove, {time(12, 0)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto criterion = newIntervalCriterion();
        // Later than today, so the ten years start here.
        ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2027, 3, 1))), S_OK);
        auto list = newTimeList();
        for (DATE t : c.times)
            ASSERT_EQ(list->Add(com::Variant::fromDate(t)), S_OK);
        ASSERT_EQ(criterion->putref_TimePart(list.as<ITimeSpecification>().get()), S_OK);
        setZone(criterion.get(), u"America/New_York", c.policy);
        LONG result = -1;
        const std::vector<Found> found = validate(criterion.get(), &result);
        ASSERT_EQ(found.size(), c.want.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].severity, faultkit::kWarning);
            EXPECT_EQ(found[i].code, c.want[i].first);
            EXPECT_EQ(found[i].detail, u"TimeZone");
            if (!c.want[i].second.empty())
                EXPECT_EQ(found[i].message, c.want[i].second);
        }
    }
}

} // namespace
