// SPDX-License-Identifier: MIT
// ICalendarExchange: what a host sees of the export's text and of the import's refusals. The
// occurrences of the exported calendars are checked by independent readers (icalendar/).
#include "enginetest.h"

#include <com/variant.h>

#include <cmath>
#include <string>

using namespace enginetest;

namespace {

std::string utf8(const com::Bstr& b)
{
    return com::utf16ToUtf8(b.view());
}

std::u16string errorDescription()
{
    com::Ptr<IErrorInfo> info;
    com::Bstr why;
    if (GetErrorInfo(0, info.put()) == S_OK && info)
        info->GetDescription(why.put());
    return std::u16string(why.view());
}

DATE dateOf(int y, int m, int d)
{
    // Days since 1899-12-30, for dates after it.
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long days = 0;
    for (int year = 1900; year < y; ++year)
        days += (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
    days += before[m - 1] + (m > 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) + d - 1;
    return static_cast<DATE>(days + 2);
}

std::string calendar(const std::string& events)
{
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n" + events +
           "END:VCALENDAR\r\n";
}

std::string event(const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:x@test\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

} // namespace

class ICalendarTest : public EngineTest
{
protected:
    com::Ptr<ICalendarExchange> exchangeOf(IUnknown* criterion)
    {
        com::Ptr<ICalendarExchange> e;
        EXPECT_EQ(criterion->QueryInterface(ICalendarExchange::iid, e.putVoid()), S_OK);
        return e;
    }

    com::Ptr<IDayListCriterion> lastFridayAtEight()
    {
        auto c = newListCriterion();
        com::Ptr<IDaySpecifications> specs;
        EXPECT_EQ(c->get_DaySpecifications(specs.put()), S_OK);
        EXPECT_EQ(
            specs->Add(makeDay({zelvane::KindFloating, kAllMonths, 0, bits({6}), 0, 32}).get()),
            S_OK);
        EXPECT_EQ(c->put_ActiveStart(com::Variant::fromDate(dateOf(2027, 1, 1))), S_OK);
        auto times = newTimeList();
        EXPECT_EQ(times->Add(com::Variant::fromDate(8.0 / 24)), S_OK);
        com::Ptr<ITimeSpecification> part;
        times->QueryInterface(ITimeSpecification::iid, part.putVoid());
        EXPECT_EQ(c->putref_TimePart(part.get()), S_OK);
        return c;
    }

    // FromICalendar's answer and, on failure, the error info's text.
    HRESULT import(const std::string& text, com::Ptr<ICriterion>& out, std::u16string& why,
                   IHolidayCalendar* calendar = nullptr)
    {
        auto any = newListCriterion();
        const com::Bstr bstr(com::utf8ToUtf16(text));
        const HRESULT hr = exchangeOf(any.get())->FromICalendar(bstr.get(), calendar, out.put());
        why = FAILED(hr) ? errorDescription() : std::u16string();
        return hr;
    }
};

TEST_F(ICalendarTest, ExportIsACalendarOfOursWithOneStableEventPerRule)
{
    auto c = lastFridayAtEight();
    auto exchange = exchangeOf(c.get());
    com::Bstr text, again;
    const com::Bstr summary(u"Backups");
    ASSERT_EQ(exchange->ToICalendar(dateOf(2028, 12, 31), summary.get(), text.put()), S_OK);
    ASSERT_EQ(exchange->ToICalendar(dateOf(2028, 12, 31), summary.get(), again.put()), S_OK);
    const std::string ics = utf8(text);
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zelvane//", 0), 0u) << ics;
    EXPECT_NE(ics.find("DTSTART:20270129T080000\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("RRULE:FREQ=MONTHLY;UNTIL=20281231T000000;BYDAY=-1FR\r\n"),
              std::string::npos)
        << ics;
    EXPECT_NE(ics.find("SUMMARY:Backups\r\n"), std::string::npos);
    EXPECT_NE(ics.find("DESCRIPTION:The last Friday of every month\\; at 8:00 AM"),
              std::string::npos)
        << ics;
    EXPECT_NE(ics.find("X-ZELVANE-CRITERION:{"), std::string::npos);
    // A rule said in full needs no dates, and so no horizon of its own.
    EXPECT_EQ(ics.find("X-ZELVANE-EXPANDED-UNTIL"), std::string::npos);
    const auto uid = [](const std::string& s) {
        const auto at = s.find("UID:");
        return s.substr(at, s.find("\r\n", at) - at);
    };
    EXPECT_EQ(uid(ics), uid(utf8(again)));
    // Without a summary the description stands in.
    ASSERT_EQ(exchange->ToICalendar(dateOf(2028, 12, 31), nullptr, text.put()), S_OK);
    EXPECT_NE(utf8(text).find("SUMMARY:The last Friday of every month\\; at 8:00 AM"),
              std::string::npos);
}

TEST_F(ICalendarTest, DatesCarryTheHorizonTheyWereWrittenUpTo)
{
    auto c = newListCriterion();
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(c->get_DaySpecifications(specs.put()), S_OK);
    ASSERT_EQ(specs->Add(makeDay({zelvane::KindEaster, kAllMonths, 0, 0, 1, 1}).get()), S_OK);
    ASSERT_EQ(c->put_ActiveStart(com::Variant::fromDate(dateOf(2027, 1, 1))), S_OK);
    com::Bstr text;
    ASSERT_EQ(exchangeOf(c.get())->ToICalendar(dateOf(2029, 1, 1), nullptr, text.put()), S_OK);
    const std::string ics = utf8(text);
    EXPECT_NE(ics.find("DTSTART:20270329T000000\r\n"), std::string::npos) << ics; // Easter Monday
    EXPECT_NE(ics.find("RDATE:20280417T000000\r\n"), std::string::npos) << ics;
    EXPECT_EQ(ics.find("RRULE"), std::string::npos);
    EXPECT_NE(ics.find("X-ZELVANE-EXPANDED-UNTIL:20290101T000000\r\n"), std::string::npos) << ics;
}

TEST_F(ICalendarTest, ExportRefusesWhatCannotFireAndBadHorizons)
{
    auto c = newIntervalCriterion();
    ASSERT_EQ(c->put_DayInterval(0), S_OK);
    com::Bstr text;
    EXPECT_EQ(exchangeOf(c.get())->ToICalendar(dateOf(2029, 1, 1), nullptr, text.put()),
              E_INVALIDARG);
    EXPECT_NE(errorDescription().find(u"Validate"), std::u16string::npos);
    ASSERT_EQ(c->put_DayInterval(1), S_OK);
    EXPECT_EQ(exchangeOf(c.get())->ToICalendar(std::nan(""), nullptr, text.put()), E_INVALIDARG);
    EXPECT_EQ(exchangeOf(c.get())->ToICalendar(dateOf(2029, 1, 1), nullptr, nullptr), E_POINTER);
    // Every minute of every day to the year 9999 is one rule; every minute of every Easter
    // would be millions of dates.
    auto every = newTimeInterval();
    ASSERT_EQ(every->put_IntervalUnit(zelvane::kUnitMinutes), S_OK);
    com::Ptr<ITimeSpecification> part;
    every->QueryInterface(ITimeSpecification::iid, part.putVoid());
    ASSERT_EQ(c->putref_TimePart(part.get()), S_OK);
    EXPECT_EQ(exchangeOf(c.get())->ToICalendar(2958465.0, nullptr, text.put()), S_OK);
    EXPECT_NE(
        utf8(text).find("RRULE:FREQ=DAILY;UNTIL=99991231T000000;BYSECOND=0;\r\n BYMINUTE=0,1,2"),
        std::string::npos);
    auto easter = newListCriterion();
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(easter->get_DaySpecifications(specs.put()), S_OK);
    ASSERT_EQ(specs->Add(makeDay({zelvane::KindEaster, kAllMonths, 0, 0, 0, 1}).get()), S_OK);
    ASSERT_EQ(easter->putref_TimePart(part.get()), S_OK);
    EXPECT_EQ(exchangeOf(easter.get())->ToICalendar(2958465.0, nullptr, text.put()), E_INVALIDARG);
    EXPECT_NE(errorDescription().find(u"1,000,000 dates"), std::u16string::npos);
}

TEST_F(ICalendarTest, OurOwnExportComesBackAsTheSameCriterion)
{
    auto c = lastFridayAtEight();
    com::Bstr text;
    ASSERT_EQ(exchangeOf(c.get())->ToICalendar(dateOf(2028, 12, 31), nullptr, text.put()), S_OK);
    com::Ptr<ICriterion> back;
    std::u16string why;
    ASSERT_EQ(import(utf8(text), back, why), S_OK) << com::utf16ToUtf8(why);
    EXPECT_EQ(description(back.get()), description(c.get()));
    com::Ptr<IDayListCriterion> list;
    EXPECT_EQ(back->QueryInterface(IDayListCriterion::iid, list.putVoid()), S_OK);
    // A criterion file that was tampered with is refused, not half read.
    std::string damaged = utf8(text);
    const auto at = damaged.find("\"kind\":3");
    ASSERT_NE(at, std::string::npos);
    damaged.replace(at, 8, "\"kind\":9");
    EXPECT_EQ(import(damaged, back, why), E_INVALIDARG);
    EXPECT_FALSE(back);
}

TEST_F(ICalendarTest, ImportRefusesWhatNoCriterionSaysAndNamesThePart)
{
    const std::string start = "DTSTART:20270104T090000\r\n";
    struct Case
    {
        const char* name;
        std::string text;
        const char16_t* names;
    } cases[] = {
        {"damaged line", "BEGIN:VCALENDAR\r\nthis is no property\r\nEND:VCALENDAR\r\n", u"line 2"},
        {"not iCalendar", "hello\r\n", u"BEGIN:VCALENDAR"},
        {"unbalanced", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nEND:VCALENDAR\r\n", u"does not close"},
        {"several calendars", calendar(event(start)) + calendar(event(start)), u"several"},
        {"no event", calendar(""), u"no VEVENT"},
        {"no DTSTART", calendar(event("RRULE:FREQ=DAILY\r\n")), u"no DTSTART"},
        {"week numbers", calendar(event(start + "RRULE:FREQ=YEARLY;BYWEEKNO=20\r\n")),
         u"BYWEEKNO is not supported"},
        {"hourly", calendar(event(start + "RRULE:FREQ=HOURLY;INTERVAL=2\r\n")),
         u"FREQ=HOURLY does not restart each day"},
        {"minutely", calendar(event(start + "RRULE:FREQ=MINUTELY\r\n")),
         u"FREQ=MINUTELY does not restart each day"},
        {"two rules",
         calendar(event(start + "RRULE:FREQ=WEEKLY\r\n") + event(start + "RRULE:FREQ=MONTHLY\r\n")),
         u"two different rules in one calendar"},
        {"year days", calendar(event(start + "RRULE:FREQ=YEARLY;BYYEARDAY=100\r\n")),
         u"BYYEARDAY is not supported"},
        {"another calendar", calendar(event(start + "RRULE:RSCALE=HEBREW;FREQ=YEARLY\r\n")),
         u"RSCALE=HEBREW is not supported; rules count in the Gregorian calendar."},
        {"days moved",
         calendar(event("DTSTART:20270131T090000\r\n"
                        "RRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD\r\n")),
         u"SKIP=FORWARD is not supported; the days a month lacks are left out."},
        {"monthly interval", calendar(event(start + "RRULE:FREQ=MONTHLY;INTERVAL=2\r\n")),
         u"INTERVAL=2"},
        {"rdate", calendar(event(start + "RDATE:20270105T090000\r\n")), u"RDATE"},
        {"exdate without calendar",
         calendar(event(start + "RRULE:FREQ=DAILY\r\nEXDATE:20270105T090000\r\n")), u"EXDATE"},
        {"unknown zone",
         calendar(event("DTSTART;TZID=Mars/Olympus:20270104T090000\r\nRRULE:FREQ=DAILY\r\n")),
         u"TZID"},
        {"sixth monday", calendar(event(start + "RRULE:FREQ=MONTHLY;BYDAY=-2MO\r\n")),
         u"BYDAY=-2MO"},
        {"dtstart off the rule", calendar(event(start + "RRULE:FREQ=MONTHLY;BYMONTHDAY=15\r\n")),
         u"DTSTART"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        com::Ptr<ICriterion> out;
        std::u16string why;
        EXPECT_EQ(import(c.text, out, why), E_INVALIDARG);
        EXPECT_FALSE(out);
        EXPECT_NE(why.find(c.names), std::u16string::npos) << com::utf16ToUtf8(why);
    }
}

TEST_F(ICalendarTest, ExdateOnExactlyTheHolidaysBecomesTheHolidayTreatment)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    ASSERT_EQ(list->Add(dateOf(2027, 1, 6), com::Bstr(u"Epiphany").get()), S_OK);
    com::Ptr<IHolidayCalendar> holidays;
    list->QueryInterface(IHolidayCalendar::iid, holidays.putVoid());
    const std::string rule =
        "DTSTART:20270104T090000\r\nRRULE:FREQ=DAILY;UNTIL=20270110T235959\r\n";
    com::Ptr<ICriterion> out;
    std::u16string why;
    ASSERT_EQ(
        import(calendar(event(rule + "EXDATE:20270106T090000\r\n")), out, why, holidays.get()),
        S_OK)
        << com::utf16ToUtf8(why);
    com::Ptr<IDateTimeCriterion> dt;
    out->QueryInterface(IDateTimeCriterion::iid, dt.putVoid());
    LONG treatment = -1;
    ASSERT_EQ(dt->get_HolidayTreatment(&treatment), S_OK);
    EXPECT_EQ(treatment, zelvane::kHolidaysSkip);
    // Another day, or a holiday left in, is not the holiday treatment.
    EXPECT_EQ(
        import(calendar(event(rule + "EXDATE:20270107T090000\r\n")), out, why, holidays.get()),
        E_INVALIDARG);
    EXPECT_NE(why.find(u"2027-01-07"), std::u16string::npos) << com::utf16ToUtf8(why);
    EXPECT_EQ(import(calendar(event(rule + "EXDATE:20270106T090000,20270107T090000\r\n")), out, why,
                     holidays.get()),
              E_INVALIDARG);
}
