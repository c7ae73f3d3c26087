// SPDX-License-Identifier: MIT
// Zelvane.HolidayCalendar: the list, its coverage, iCalendar files (recurrences, exclusions,
// damaged and foreign files), and a host's own IHolidayCalendar in the occurrence rules.
#include "enginetest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <list>

using namespace enginetest;
using namespace zelvane;

namespace {

class HolidaysTest : public EngineTest
{
protected:
    void SetUp() override
    {
        m_dir =
            std::filesystem::temp_directory_path() /
            ("zelvane-ical-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    com::Bstr file(const char* name, const std::string& content)
    {
        const auto path = m_dir / name;
        std::ofstream(path, std::ios::binary) << content;
        return com::Bstr::fromUtf8(path.string());
    }
    static std::vector<DATE> days(IHolidayList* list)
    {
        LONG n = 0;
        EXPECT_EQ(list->get_Count(&n), S_OK);
        std::vector<DATE> out;
        for (LONG i = 1; i <= n; ++i) {
            DATE d = 0;
            EXPECT_EQ(list->get_Item(i, &d), S_OK);
            out.push_back(d);
        }
        return out;
    }

    std::filesystem::path m_dir;
};

TEST_F(HolidaysTest, ListKeepsDaysInOrderAndCoversTheirYears)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    auto calendar = list.as<IHolidayCalendar>();
    ASSERT_TRUE(calendar);
    DATE start = 0, end = 0;
    ASSERT_EQ(calendar->get_CoverageStart(&start), S_OK);
    ASSERT_EQ(calendar->get_CoverageEnd(&end), S_OK);
    EXPECT_GT(start, end) << "an empty list covers nothing";

    ASSERT_EQ(list->Add(ymd(2024, 12, 25) + 0.75, com::Bstr(u"Christmas").get()), S_OK);
    ASSERT_EQ(list->Add(ymd(2023, 1, 1), com::Bstr(u"New Year").get()), S_OK);
    ASSERT_EQ(list->Add(ymd(2024, 12, 25), com::Bstr(u"Christmas Day").get()), S_OK);
    EXPECT_EQ(days(list.get()), (std::vector<DATE>{ymd(2023, 1, 1), ymd(2024, 12, 25)}));
    VARIANT_BOOL is = VARIANT_FALSE;
    ASSERT_EQ(calendar->IsHoliday(ymd(2024, 12, 25) + 0.5, &is), S_OK);
    EXPECT_EQ(is, VARIANT_TRUE);
    com::Bstr name;
    ASSERT_EQ(calendar->HolidayName(ymd(2024, 12, 25), name.put()), S_OK);
    EXPECT_EQ(name.view(), u"Christmas Day");
    ASSERT_EQ(calendar->HolidayName(ymd(2024, 12, 24), name.put()), S_OK);
    EXPECT_EQ(name.view(), u"");
    ASSERT_EQ(calendar->get_CoverageStart(&start), S_OK);
    ASSERT_EQ(calendar->get_CoverageEnd(&end), S_OK);
    EXPECT_EQ(start, ymd(2023, 1, 1));
    EXPECT_EQ(end, ymd(2024, 12, 31));

    EXPECT_EQ(list->Remove(ymd(2023, 1, 1)), S_OK);
    EXPECT_EQ(list->Remove(ymd(2023, 1, 1)), E_INVALIDARG);
    DATE d = 0;
    EXPECT_EQ(list->get_Item(2, &d), DISP_E_BADINDEX);
    EXPECT_EQ(calendar->IsHoliday(std::nan(""), &is), E_INVALIDARG);

    // Late bound, the second interface's members are reachable too.
    com::Variant count;
    ASSERT_EQ(
        invoke(calendar.as<IDispatch>().get(), u"Count", DISPATCH_PROPERTYGET, {}, count.put()),
        S_OK);
    EXPECT_EQ(count.lVal, 1);
}

TEST_F(HolidaysTest, ICalendarRecurrencesAndExclusions)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    const com::Bstr path = file("holidays.ics", "BEGIN:VCALENDAR\r\n"
                                                "VERSION:2.0\r\n"
                                                "PRODID:-//test//holidays//EN\r\n"
                                                "BEGIN:VEVENT\r\n"
                                                "UID:1\r\n"
                                                "DTSTART;VALUE=DATE:20200101\r\n"
                                                "RRULE:FREQ=YEARLY;COUNT=5\r\n"
                                                "EXDATE;VALUE=DATE:20220101\r\n"
                                                "SUMMARY:New \r\n"
                                                " Year\r\n"
                                                "END:VEVENT\r\n"
                                                "BEGIN:VEVENT\r\n"
                                                "UID:2\r\n"
                                                "DTSTART;VALUE=DATE:20210405\r\n"
                                                "RDATE;VALUE=DATE:20220418,20190422\r\n"
                                                "SUMMARY:Easter Monday\r\n"
                                                "END:VEVENT\r\n"
                                                "BEGIN:VEVENT\r\n"
                                                "UID:3\r\n"
                                                "DTSTART:20210601T090000Z\r\n"
                                                "SUMMARY:A meeting, not a holiday\r\n"
                                                "END:VEVENT\r\n"
                                                "END:VCALENDAR\r\n");
    ASSERT_EQ(list->LoadICalendar(path.get()), S_OK) << com::utf16ToUtf8(errorText());
    EXPECT_EQ(
        days(list.get()),
        (std::vector<DATE>{ymd(2019, 4, 22), ymd(2020, 1, 1), ymd(2021, 1, 1), ymd(2021, 4, 5),
                           ymd(2022, 4, 18), ymd(2023, 1, 1), ymd(2024, 1, 1)}));
    auto calendar = list.as<IHolidayCalendar>();
    // An RDATE before its event's DTSTART is a holiday too: the coverage begins in its year.
    VARIANT_BOOL holiday = VARIANT_FALSE;
    ASSERT_EQ(calendar->IsHoliday(ymd(2019, 4, 22), &holiday), S_OK);
    EXPECT_EQ(holiday, VARIANT_TRUE);
    com::Bstr name;
    ASSERT_EQ(calendar->HolidayName(ymd(2023, 1, 1), name.put()), S_OK);
    EXPECT_EQ(name.view(), u"New Year");
    DATE start = 0, end = 0;
    calendar->get_CoverageStart(&start);
    calendar->get_CoverageEnd(&end);
    EXPECT_EQ(start, ymd(2019, 1, 1));
    EXPECT_EQ(end, ymd(2024, 12, 31));
}

// Every form of DURATION (RFC 5545, 3.3.6) gives whole days, a part of a day none; a file whose
// events give no day at all (each one excluded) covers nothing, like a file without events.
TEST_F(HolidaysTest, EventLengthsAndFilesThatGiveNoDay)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    auto calendar = list.as<IHolidayCalendar>();
    struct Case
    {
        const char* properties;
        HRESULT result;
        std::vector<DATE> days;
        std::pair<DATE, DATE> coverage;
    };
    const DATE day = ymd(2027, 5, 3);
    const std::pair<DATE, DATE> year{ymd(2027, 1, 1), ymd(2027, 12, 31)};
    const std::pair<DATE, DATE> nothing{1, 0};
    const Case cases[] = {
        {"DURATION:PT5H", S_OK, {day}, year},
        {"DURATION:PT1H30M", S_OK, {day}, year},
        {"DURATION:P1DT12H", S_OK, {day}, year},
        {"DURATION:P0D", S_OK, {day}, year},
        {"DURATION:P2D", S_OK, {day, day + 1}, year},
        {"DURATION:+P1W", S_OK, {day, day + 1, day + 2, day + 3, day + 4, day + 5, day + 6}, year},
        {"DURATION:PT", E_INVALIDARG, {}, nothing},
        {"DURATION:P1H", E_INVALIDARG, {}, nothing},
        {"DURATION:PT5M1H", E_INVALIDARG, {}, nothing},
        {"DURATION:P1W2D", E_INVALIDARG, {}, nothing},
        {"EXDATE;VALUE=DATE:20270503", S_OK, {}, nothing},
        {"RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30\r\nEXDATE;VALUE=DATE:20270503",
         S_OK,
         {},
         nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties);
        // A list of its own each time, so that a refused file shows what it left.
        list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
        calendar = list.as<IHolidayCalendar>();
        const com::Bstr path =
            file("lengths.ics", std::string("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"
                                            "DTSTART;VALUE=DATE:20270503\r\n") +
                                    c.properties + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        ASSERT_EQ(list->LoadICalendar(path.get()), c.result) << com::utf16ToUtf8(errorText());
        if (FAILED(c.result)) {
            EXPECT_NE(errorText().find(u"its DURATION cannot be read."), std::u16string::npos);
            continue;
        }
        EXPECT_EQ(days(list.get()), c.days);
        DATE start = 0, end = 0;
        calendar->get_CoverageStart(&start);
        calendar->get_CoverageEnd(&end);
        EXPECT_EQ(std::make_pair(start, end), c.coverage);
    }
}

TEST_F(HolidaysTest, DamagedFilesChangeNothingAndSayWhere)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    ASSERT_EQ(list->Add(ymd(2024, 5, 1), com::Bstr(u"Labour Day").get()), S_OK);
    struct Case
    {
        const char* name;
        std::string content;
        std::u16string message;
    };
    const Case cases[] = {
        {"damaged line",
         "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nDTSTART;VALUE=DATE20240101\nEND:VEVENT\n"
         "END:VCALENDAR\n",
         u"is damaged at line 4: the property has no value."},
        {"not a property",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240101\nthis is no line\nEND:VEVENT\n"
         "END:VCALENDAR\n",
         u"is damaged at line 4: it is not a property (NAME:value)."},
        {"unended", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240101\nEND:VCALENDAR\n",
         u"is damaged at line 4: END:VCALENDAR does not close what was begun."},
        {"not iCalendar", "Name,Date\nNew Year,2024-01-01\n",
         u"is not an iCalendar file: it does not begin with BEGIN:VCALENDAR."},
        {"bad date",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:2024AB01\nEND:VEVENT\nEND:VCALENDAR\n",
         u"is damaged at line 2 (the event there)"},
        {"days moved",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240131\n"
         "RRULE:RSCALE=GREGORIAN;FREQ=MONTHLY;SKIP=FORWARD\nEND:VEVENT\nEND:VCALENDAR\n",
         u"is damaged at line 2 (the event there): its RRULE moves the days a month lacks "
         u"(SKIP=FORWARD); holidays are read with SKIP=OMIT only."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const com::Bstr path = file("bad.ics", c.content);
        EXPECT_EQ(list->LoadICalendar(path.get()), E_INVALIDARG);
        const std::u16string text = errorText();
        EXPECT_NE(text.find(c.message), std::u16string::npos) << com::utf16ToUtf8(text);
        EXPECT_EQ(days(list.get()), std::vector<DATE>{ymd(2024, 5, 1)});
    }
    EXPECT_EQ(list->LoadICalendar(com::Bstr::fromUtf8((m_dir / "missing.ics").string()).get()),
              E_INVALIDARG);
    EXPECT_NE(errorText().find(u"cannot be read"), std::u16string::npos);
}

// A host's calendar: every Monday of 2024 is a holiday.
class HostCalendar final : public IHolidayCalendar
{
public:
    HRESULT QueryInterface(REFIID iid, void** ppv) override
    {
        *ppv = nullptr;
        if (iid == IUnknown::iid || iid == IDispatch::iid || iid == IHolidayCalendar::iid) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT IsHoliday(DATE day, VARIANT_BOOL* result) override
    {
        ++asked;
        if (failing)
            return E_ACCESSDENIED;
        if (onAsked)
            onAsked();
        *result = toVariantBool(everyDay || static_cast<long long>(day) % 7 == 2); // Mondays
        return S_OK;
    }
    HRESULT HolidayName(DATE, BSTR* name) override
    {
        *name = nullptr;
        return S_OK;
    }
    HRESULT get_CoverageStart(DATE* value) override
    {
        *value = start;
        return S_OK;
    }
    HRESULT get_CoverageEnd(DATE* value) override
    {
        *value = end;
        return S_OK;
    }
    DATE start = ymd(2024, 1, 1);
    DATE end = ymd(2024, 12, 31);
    std::function<void()> onAsked;
    bool everyDay = false;
    ULONG refs = 1;
    int asked = 0;
    bool failing = false;
};

TEST_F(HolidaysTest, AHostCalendarIsAskedAndItsFailuresPassedOn)
{
    HostCalendar host;
    // Business days of January: 1 January 2024 is a Monday, so a holiday here; the 1st
    // business day is Tuesday 2 January. In 2025 Mondays are no holidays any more (beyond the
    // coverage): 1 January 2025 is a Wednesday.
    auto daySpec = makeDay({KindFloating, bits({1}), 0, bits({AnyBusinessDay}), 0, 2});
    auto occurrences = daySpec.as<IDayOccurrences>();
    ASSERT_EQ(occurrences->putref_Holidays(&host), S_OK);
    com::Variant v;
    ASSERT_EQ(occurrences->NextOccurrences(ymd(2023, 12, 31), 2, v.put()), S_OK);
    ASSERT_EQ(v.vt, VT_ARRAY | VT_DATE);
    DATE* data = nullptr;
    // Locks the array for direct reading. It must be unlocked again before v is reused or
    // destroyed, since a locked array cannot be freed.
    SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
    EXPECT_EQ(data[0], ymd(2024, 1, 2));
    EXPECT_EQ(data[1], ymd(2025, 1, 1));
    SafeArrayUnaccessData(v.parray);
    // Shows that the dates came from asking the calendar and not from a weekday rule alone.
    EXPECT_GT(host.asked, 0);

    host.failing = true;
    // The host's own error code reaches the caller unchanged.
    EXPECT_EQ(occurrences->NextOccurrence(ymd(2023, 12, 31), v.put()), E_ACCESSDENIED);
    // Clearing the calendar must give back every reference, including those taken during the
    // failed call.
    ASSERT_EQ(occurrences->putref_Holidays(nullptr), S_OK);
    EXPECT_EQ(host.refs, 1u);
}

TEST_F(HolidaysTest, AHostCalendarsCoverageIsClampedAndNanCoversNothing)
{
    // The criterion may keep what it asked a calendar until it is asked again: the calendars
    // outlive it.
    std::list<HostCalendar> hosts;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        DATE start, end;
        bool covers2024;
    };
    const Case cases[] = {
        {"far beyond both ends, reversed", 1e300, -1e300, false},
        {"far beyond both ends", -1e300, 1e300, true},
        {"infinite", -inf, inf, true},
        {"NaN start", nan, ymd(2024, 12, 31), false},
        {"NaN end", ymd(2024, 1, 1), nan, false},
    };
    // Only holidays: the Mondays of the host, when they are covered.
    auto criterion = create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    ASSERT_EQ(criterion->put_HolidayTreatment(2), S_OK);
    auto occurrences = criterion.as<IOccurrences>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostCalendar& host = hosts.emplace_back();
        host.start = c.start;
        host.end = c.end;
        ASSERT_EQ(occurrences->putref_Holidays(&host), S_OK);
        com::Variant v;
        ASSERT_EQ(occurrences->NextOccurrence(ymd(2024, 1, 1), v.put()), S_OK);
        if (c.covers2024) {
            ASSERT_EQ(v.vt, VT_DATE);
            EXPECT_EQ(v.date, ymd(2024, 1, 8));
        } else {
            EXPECT_EQ(v.vt, VT_NULL);
        }
        ASSERT_EQ(occurrences->putref_Holidays(nullptr), S_OK);
    }
}

TEST_F(HolidaysTest, AHostCalendarThatCallsBackIntoTheCriterionFailsTheCall)
{
    HostCalendar host;
    auto criterion = create<IDayIntervalCriterion>(u"Zelvane.DayIntervalCriterion");
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    ASSERT_EQ(criterion->put_HolidayTreatment(1), S_OK);
    auto occurrences = criterion.as<IOccurrences>();
    ASSERT_EQ(occurrences->putref_Holidays(&host), S_OK);
    for (const bool hostPassesFailuresOn : {false, true}) {
        SCOPED_TRACE(hostPassesFailuresOn ? "the host passes failures on"
                                          : "the host swallows them");
        int depth = 0;
        HRESULT inner = S_OK;
        host.onAsked = [&] {
            // Each call would ask the host again, without end.
            if (++depth > 50)
                return;
            com::Variant v;
            inner = occurrences->NextOccurrence(ymd(2024, 1, 1), v.put());
            if (hostPassesFailuresOn && FAILED(inner))
                host.failing = true;
        };
        com::Variant v;
        const HRESULT hr = occurrences->NextOccurrence(ymd(2024, 1, 1), v.put());
        host.failing = false;
        EXPECT_TRUE(FAILED(hr));
        EXPECT_TRUE(FAILED(inner));
        EXPECT_LE(depth, 2);
        if (hr == E_FAIL)
            EXPECT_NE(errorText().find(u"called back into the engine"), std::u16string::npos);
    }
    host.onAsked = nullptr;
    ASSERT_EQ(occurrences->putref_Holidays(nullptr), S_OK);
}

// Files as outside input: whatever a file holds, it is read or refused quickly, naming the line.
TEST_F(HolidaysTest, HostileFilesAreRefusedQuicklyNamingTheLine)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    ASSERT_EQ(list->Add(ymd(2024, 5, 1), com::Bstr(u"Labour Day").get()), S_OK);
    const std::string head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const std::string event = "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240101\r\n";
    const std::string tail = "END:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string nested = head + event;
    for (int i = 0; i < 300000; ++i)
        nested += "BEGIN:VALARM\r\n";
    for (int i = 0; i < 300000; ++i)
        nested += "END:VALARM\r\n";
    nested += tail;
    std::string parameters = head + event + "SUMMARY";
    for (int i = 0; i < 4000000; ++i)
        parameters += ";X=1";
    parameters += ":x\r\n" + tail;
    std::string properties = head + event;
    for (int i = 0; i < 10001; ++i)
        properties += "X-A:1\r\n";
    properties += tail;
    struct Case
    {
        const char* name;
        std::string content;
        std::u16string message;
    };
    const Case cases[] = {
        {"300,000 nested components", nested,
         u"is damaged at line 19: components are nested more than 16 deep."},
        {"a second-by-second rule that finds nothing",
         head + event + "RRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\r\n" + tail,
         u"is damaged at line 3 (the event there): its RRULE repeats more often than daily"},
        {"an hourly rule", head + event + "RRULE:FREQ=HOURLY\r\n" + tail,
         u"repeats more often than daily"},
        {"another calendar's rule", head + event + "RRULE:RSCALE=CHINESE;FREQ=DAILY\r\n" + tail,
         u"its RRULE counts in the calendar CHINESE"},
        {"a 30 MB line", head + event + "SUMMARY:" + std::string(30000000, 'x') + "\r\n" + tail,
         u"is damaged at line 5: the line is longer than 1 MiB."},
        {"a line folded beyond 1 MiB",
         head + event + "SUMMARY:" +
             [] {
                 std::string folded;
                 for (int i = 0; i < 20000; ++i)
                     folded += std::string(70, 'y') + "\r\n ";
                 return folded;
             }() +
             "z\r\n" + tail,
         u"is damaged at line 5: the line is longer than 1 MiB."},
        {"4 million parameters", parameters,
         u"is damaged at line 5: the line is longer than 1 MiB."},
        {"101 parameters",
         head + event + "SUMMARY" +
             [] {
                 std::string list;
                 for (int i = 0; i < 101; ++i)
                     list += ";X-P=\"a:b;c\",d";
                 return list;
             }() +
             ":x\r\n" + tail,
         u"is damaged at line 5: the property has more than 100 parameters."},
        {"10,001 properties", properties,
         u"is damaged at line 10004: the component has more than 10000 properties."},
        {"lines ended by CR alone",
         "BEGIN:VCALENDAR\rVERSION:2.0\rBEGIN:VEVENT\rDTSTART;VALUE=DATE:20240101\rEND:VEVENT\r"
         "END:VCALENDAR\r",
         u"is damaged at line 1: a line ends in a carriage return alone (CR)"},
        {"a property outside the calendar", head + "END:VCALENDAR\r\nSUMMARY:x\r\n",
         u"is damaged at line 4: the property stands outside BEGIN:VCALENDAR and END:VCALENDAR."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const com::Bstr path = file("hostile.ics", c.content);
        EXPECT_EQ(list->LoadICalendar(path.get()), E_INVALIDARG);
        const std::u16string text = errorText();
        EXPECT_NE(text.find(c.message), std::u16string::npos) << com::utf16ToUtf8(text);
        EXPECT_EQ(days(list.get()), std::vector<DATE>{ymd(2024, 5, 1)});
    }
}

// LoadICalendar checks what a host checks before it reads: a regular file within 64 MiB.
TEST_F(HolidaysTest, TheEngineChecksTheFileItselfBeforeReadingIt)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    const auto fifo = m_dir / "fifo.ics";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto large = m_dir / "large.ics";
    std::ofstream(large) << "BEGIN:VCALENDAR\r\n";
    std::filesystem::resize_file(large, (std::uintmax_t(64) << 20) + 1);
    const auto zero = m_dir / "zero.ics";
    std::filesystem::create_symlink("/dev/zero", zero);
    struct Case
    {
        const char* name;
        std::filesystem::path path;
        std::u16string message;
    };
    const Case cases[] = {
        {"a FIFO nobody writes to", fifo, u"is not a regular file."},
        {"a link to a device without end", zero, u"is not a regular file."},
        {"/dev/zero", "/dev/zero", u"is not a regular file."},
        {"a file above the limit", large, u"is larger than 64 MiB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list->LoadICalendar(com::Bstr::fromUtf8(c.path.string()).get()), E_INVALIDARG);
        const std::u16string text = errorText();
        EXPECT_NE(text.find(c.message), std::u16string::npos) << com::utf16ToUtf8(text);
    }
    // A name that is not UTF-8 names its own bytes (U+DC80..U+DCFF carry them).
    const std::string odd = (m_dir / "h\xff.ics").string();
    std::ofstream(odd, std::ios::binary) << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n"
                                            "DTSTART;VALUE=DATE:20240102\r\nEND:VEVENT\r\n"
                                            "END:VCALENDAR\r\n";
    std::u16string name = com::utf8ToUtf16((m_dir / "h").string());
    name += char16_t(0xDCFF);
    name += u".ics";
    ASSERT_EQ(list->LoadICalendar(com::Bstr(name).get()), S_OK) << com::utf16ToUtf8(errorText());
    EXPECT_EQ(days(list.get()), std::vector<DATE>{ymd(2024, 1, 2)});
}

// Every day a file lists is covered, in the proleptic Gregorian calendar, up to 9999; a file
// that lists more than the list may hold is read up to a day, and says so.
TEST_F(HolidaysTest, FilesAreCoveredAsFarAsTheyListDays)
{
    auto list = create<IHolidayList>(u"Zelvane.HolidayCalendar");
    auto calendar = list.as<IHolidayCalendar>();
    auto load = [&](const std::string& events) {
        const com::Bstr path = file("holidays.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events +
                                                        "END:VCALENDAR\r\n");
        return list->LoadICalendar(path.get());
    };
    auto holiday = [&](DATE d) {
        VARIANT_BOOL answer = VARIANT_FALSE;
        EXPECT_EQ(calendar->IsHoliday(d, &answer), S_OK);
        return answer != VARIANT_FALSE;
    };
    auto coverage = [&] {
        DATE start = 0, end = 0;
        calendar->get_CoverageStart(&start);
        calendar->get_CoverageEnd(&end);
        return std::make_pair(start, end);
    };

    // RDATEs before the year of DTSTART.
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20240101\r\n"
                   "RDATE;VALUE=DATE:20200615,20221224\r\nEND:VEVENT\r\n"),
              S_OK)
        << com::utf16ToUtf8(errorText());
    EXPECT_TRUE(holiday(ymd(2020, 6, 15)));
    EXPECT_TRUE(holiday(ymd(2022, 12, 24)));
    EXPECT_EQ(coverage(), std::make_pair(ymd(2020, 1, 1), ymd(2024, 12, 31)));

    // Rules beyond 2582: starting later, counted across it, and without end.
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:26001225\r\nRRULE:FREQ=YEARLY;COUNT=3\r\n"
                   "END:VEVENT\r\n"),
              S_OK)
        << com::utf16ToUtf8(errorText());
    EXPECT_EQ(days(list.get()),
              (std::vector<DATE>{ymd(2600, 12, 25), ymd(2601, 12, 25), ymd(2602, 12, 25)}));
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:25781225\r\n"
                   "RRULE:FREQ=YEARLY;COUNT=10\r\nEND:VEVENT\r\n"),
              S_OK);
    EXPECT_EQ(days(list.get()).size(), 10u);
    EXPECT_EQ(days(list.get()).back(), ymd(2587, 12, 25));
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20241225\r\nRRULE:FREQ=YEARLY\r\n"
                   "END:VEVENT\r\n"),
              S_OK);
    EXPECT_TRUE(holiday(ymd(2583, 12, 25)));
    EXPECT_TRUE(holiday(ymd(9999, 12, 25)));
    EXPECT_FALSE(holiday(ymd(9999, 12, 24)));
    EXPECT_EQ(coverage(), std::make_pair(ymd(2024, 1, 1), ymd(9999, 12, 31)));

    // Before 15 October 1582 too, days are Gregorian: the first Mondays of January from 1579
    // (1 January 1579 was a Monday), and every day from 1 October 1582 without a gap.
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:15790101\r\n"
                   "RRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=1MO;COUNT=4\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:15821001\r\nRRULE:FREQ=DAILY;COUNT=20\r\n"
                   "END:VEVENT\r\n"),
              S_OK);
    std::vector<DATE> expected{ymd(1579, 1, 1), ymd(1580, 1, 7), ymd(1581, 1, 5), ymd(1582, 1, 4)};
    for (int i = 0; i < 20; ++i)
        expected.push_back(ymd(1582, 10, 1) + i);
    EXPECT_EQ(days(list.get()), expected);

    // An endless daily rule would list millions of days: read up to a day, and said so.
    ASSERT_EQ(load("BEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20000101\r\nRRULE:FREQ=DAILY\r\n"
                   "END:VEVENT\r\n"),
              S_FALSE);
    EXPECT_NE(errorText().find(u"is read up to 4737-11-27: it describes more than 1,000,000 "
                               u"holidays. Its holidays cover no day after that."),
              std::u16string::npos)
        << com::utf16ToUtf8(errorText());
    EXPECT_EQ(coverage(), std::make_pair(ymd(2000, 1, 1), ymd(4737, 11, 27)));
    EXPECT_TRUE(holiday(ymd(4737, 11, 27)));
    EXPECT_FALSE(holiday(ymd(4737, 11, 28)));
}

// A query bounded in work: a deep chain over a calendar of nothing but holidays would search for
// minutes; it stops after kQuerySteps steps with what it found and says so.
TEST_F(HolidaysTest, AQueryThatNeedsTooMuchWorkStopsAndSaysSo)
{
    HostCalendar host;
    host.everyDay = true;
    host.end = ymd(2030, 12, 31);
    // Each link: the 1st business day counted from its base (2031-01-01, after the holidays),
    // then 2557 days back to 2024-01-01, where the next link searches again.
    com::Ptr<IDaySpecification> chain = makeDay({KindDaysOfMonth, kAllMonths, bits({1})});
    for (int i = 0; i < 999; ++i)
        chain = makeDay(
            {KindFloating, i == 998 ? bits({2}) : kAllMonths, 0, bits({AnyBusinessDay}), -2557, 2},
            chain.get());
    auto occurrences = chain.as<IDayOccurrences>();
    ASSERT_EQ(occurrences->putref_Holidays(&host), S_OK);
    com::Variant v;
    EXPECT_EQ(occurrences->NextOccurrence(ymd(2023, 12, 31), v.put()), SearchLimitReached);
    EXPECT_EQ(v.vt, VT_NULL);
    EXPECT_EQ(occurrences->NextOccurrences(ymd(2023, 12, 31), 3, v.put()), SearchLimitReached);
    EXPECT_EQ(v.vt, VT_ARRAY | VT_DATE);

    auto criterion = newListCriterion();
    com::Ptr<IDaySpecifications> specs;
    ASSERT_EQ(criterion->get_DaySpecifications(specs.put()), S_OK);
    ASSERT_EQ(specs->Add(chain.get()), S_OK);
    ASSERT_EQ(criterion->put_ActiveStart(com::Variant::fromDate(ymd(2024, 1, 1))), S_OK);
    auto criterionOccurrences = criterion.as<IOccurrences>();
    ASSERT_EQ(criterionOccurrences->putref_Holidays(&host), S_OK);
    EXPECT_EQ(
        criterionOccurrences->OccurrencesBetween(ymd(2024, 1, 1), ymd(2099, 1, 1), 10, v.put()),
        SearchLimitReached);
    ASSERT_EQ(occurrences->putref_Holidays(nullptr), S_OK);
    ASSERT_EQ(criterionOccurrences->putref_Holidays(nullptr), S_OK);
}

} // namespace
