// SPDX-License-Identifier: MIT
// Zelvane.HolidayCalendar: the list, its coverage, iCalendar files (recurrences, exclusions,
// damaged and foreign files), and a host's own IHolidayCalendar in the occurrence rules.
#include "enginetest.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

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
                                                "RDATE;VALUE=DATE:20220418\r\n"
                                                "SUMMARY:Easter Monday\r\n"
                                                "END:VEVENT\r\n"
                                                "BEGIN:VEVENT\r\n"
                                                "UID:3\r\n"
                                                "DTSTART:20210601T090000Z\r\n"
                                                "SUMMARY:A meeting, not a holiday\r\n"
                                                "END:VEVENT\r\n"
                                                "END:VCALENDAR\r\n");
    ASSERT_EQ(list->LoadICalendar(path.get()), S_OK) << com::utf16ToUtf8(errorText());
    EXPECT_EQ(days(list.get()),
              (std::vector<DATE>{ymd(2020, 1, 1), ymd(2021, 1, 1), ymd(2021, 4, 5),
                                 ymd(2022, 4, 18), ymd(2023, 1, 1), ymd(2024, 1, 1)}));
    auto calendar = list.as<IHolidayCalendar>();
    com::Bstr name;
    ASSERT_EQ(calendar->HolidayName(ymd(2023, 1, 1), name.put()), S_OK);
    EXPECT_EQ(name.view(), u"New Year");
    DATE start = 0, end = 0;
    calendar->get_CoverageStart(&start);
    calendar->get_CoverageEnd(&end);
    EXPECT_EQ(start, ymd(2020, 1, 1));
    EXPECT_EQ(end, ymd(2024, 12, 31));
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
        *result = toVariantBool(static_cast<long long>(day) % 7 == 2); // Mondays
        return S_OK;
    }
    HRESULT HolidayName(DATE, BSTR* name) override
    {
        *name = nullptr;
        return S_OK;
    }
    HRESULT get_CoverageStart(DATE* value) override
    {
        *value = ymd(2024, 1, 1);
        return S_OK;
    }
    HRESULT get_CoverageEnd(DATE* value) override
    {
        *value = ymd(2024, 12, 31);
        return S_OK;
    }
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
    SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
    EXPECT_EQ(data[0], ymd(2024, 1, 2));
    EXPECT_EQ(data[1], ymd(2025, 1, 1));
    SafeArrayUnaccessData(v.parray);
    EXPECT_GT(host.asked, 0);

    host.failing = true;
    EXPECT_EQ(occurrences->NextOccurrence(ymd(2023, 12, 31), v.put()), E_ACCESSDENIED);
    ASSERT_EQ(occurrences->putref_Holidays(nullptr), S_OK);
    EXPECT_EQ(host.refs, 1u);
}

} // namespace
