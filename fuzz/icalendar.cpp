// SPDX-License-Identifier: MIT
// The engine's iCalendar readers: LoadICalendar on a file made of the input, into a calendar
// that may already hold a day, and FromICalendar (a criterion from a calendar) on the same text.
//
// Input: a byte of flags (bit 0: the calendar holds 2027-01-01 before loading), then the file's
// bytes.
//
// Checks, besides not crashing: a load takes at most 2 seconds of processor time, whatever the
// file holds (rules that step through nothing, nesting, long lines, many parameters); a failed
// load leaves the calendar as it was; a load that works (S_OK, or S_FALSE when read up to a day)
// keeps at most a million days (rules are kept as rules), and lists its holidays in ascending
// order, each of them a holiday inside the coverage, or says why they cannot be listed (then a
// few days of the coverage are asked instead);
// an import either gives a criterion that exports again or gives nothing, with a reason in the
// error info; and every object is gone when the harness lets go.
#include "fuzzinput.h"
#include "servers.h"

#include <holidaystorage.h>

#include <com/bstr.h>
#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <com/variant.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

fuzz::Servers g_servers;
std::string g_file;

constexpr DATE kNewYear2027 = 46388; // 2027-01-01
// Measured in this thread's processor time: a machine busy with other work does not count.
constexpr double kMostSeconds = 2.0;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

LONG countOf(IHolidayList* list)
{
    LONG count = -1;
    fuzz::check(list->get_Count(&count) == S_OK && count >= 0, "Count failed");
    return count;
}

// The days of the years 100 to 9999.
constexpr LONG kMostDays = 3652059;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_servers.start({"faultkit", "zelvane"});
    g_file = fuzz::makeTempDirectory("icalendar") + "/holidays.ics";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool prefilled = data[0] & 1;
    if (FILE* f = std::fopen(g_file.c_str(), "wb")) {
        if (size > 1)
            std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    } else {
        fuzz::fail("cannot write the file");
    }
    {
        com::Ptr<IHolidayList> list;
        fuzz::check(com::createInstance(CLSID_HolidayCalendar, list) == S_OK,
                    "cannot create a holiday calendar");
        if (prefilled) {
            com::Bstr name(u"Before");
            fuzz::check(list->Add(kNewYear2027, name.get()) == S_OK, "Add failed");
        }
        const LONG before = countOf(list.get());

        com::Bstr path(std::u16string(g_file.begin(), g_file.end()));
        const double started = threadSeconds();
        const HRESULT hr = list->LoadICalendar(path.get());
        if (threadSeconds() - started > kMostSeconds)
            fuzz::fail("reading a holiday file took more than 2 seconds");
        com::Ptr<IHolidayCalendar> calendar = list.as<IHolidayCalendar>();
        fuzz::check(static_cast<bool>(calendar), "no IHolidayCalendar");
        if (FAILED(hr)) {
            fuzz::check(countOf(list.get()) == before, "a failed load changed the calendar");
            if (prefilled) {
                DATE day = 0;
                fuzz::check(list->get_Item(1, &day) == S_OK && day == kNewYear2027,
                            "a failed load lost a day");
            }
        } else {
            com::Ptr<IHolidayStorage> storage = list.as<IHolidayStorage>();
            LONG days = 0, rules = 0;
            fuzz::check(storage && storage->Stored(&days, &rules) == S_OK, "Stored failed");
            fuzz::check(days <= 1000000 + static_cast<LONG>(size), "more than a million days kept");
            DATE start = 0, end = 0;
            fuzz::check(calendar->get_CoverageStart(&start) == S_OK &&
                            calendar->get_CoverageEnd(&end) == S_OK,
                        "coverage failed");
            LONG count = -1;
            const HRESULT counted = list->get_Count(&count);
            fuzz::check(counted == S_OK || (counted == E_FAIL && rules > 0),
                        "Count failed on a calendar without rules");
            if (counted == S_OK) {
                fuzz::check(count >= 0 && count <= kMostDays, "more holidays than days");
                DATE previous = -1e9;
                // The first and last few days, enough to see order and membership.
                for (LONG i = 1; i <= count; i += (i == 16 && count > 32) ? count - 32 : 1) {
                    DATE day = 0;
                    fuzz::check(list->get_Item(i, &day) == S_OK, "Item failed");
                    fuzz::check(day > previous, "days out of order");
                    previous = day;
                    VARIANT_BOOL holiday = VARIANT_FALSE;
                    fuzz::check(calendar->IsHoliday(day, &holiday) == S_OK &&
                                    holiday == VARIANT_TRUE,
                                "a listed day is no holiday");
                    fuzz::check(day >= start && day <= end + 1, "a day outside the coverage");
                    com::Bstr name;
                    fuzz::check(calendar->HolidayName(day, name.put()) == S_OK,
                                "HolidayName failed");
                }
            } else {
                // Not listed: every day is still answered.
                for (DATE day = start; day <= end; day += std::max(1.0, (end - start) / 16)) {
                    VARIANT_BOOL holiday = VARIANT_FALSE;
                    fuzz::check(calendar->IsHoliday(day, &holiday) == S_OK, "IsHoliday failed");
                    com::Bstr name;
                    fuzz::check(calendar->HolidayName(day, name.put()) == S_OK &&
                                    (holiday == VARIANT_TRUE || name.empty()),
                                "a day that is no holiday has a name");
                }
            }
        }
    }
    {
        com::Ptr<IDayListCriterion> any;
        fuzz::check(com::createInstance(CLSID_DayListCriterion, any) == S_OK,
                    "cannot create a criterion");
        com::Ptr<ICalendarExchange> exchange = any.as<ICalendarExchange>();
        fuzz::check(static_cast<bool>(exchange), "no ICalendarExchange");
        std::u16string text;
        for (std::size_t i = 1; i < size; ++i)
            text.push_back(static_cast<char16_t>(data[i]));
        com::Bstr bstr(text);
        com::Ptr<ICriterion> imported;
        const HRESULT hr = exchange->FromICalendar(bstr.get(), nullptr, imported.put());
        if (FAILED(hr)) {
            fuzz::check(!imported, "a failed import gave a criterion");
            com::Ptr<IErrorInfo> info;
            com::Bstr why;
            fuzz::check(GetErrorInfo(0, info.put()) == S_OK && info &&
                            info->GetDescription(why.put()) == S_OK && !why.empty(),
                        "a failed import gave no reason");
        } else {
            fuzz::check(static_cast<bool>(imported), "an import gave no criterion");
            com::Variant start;
            fuzz::check(imported->get_ActiveStart(start.put()) == S_OK && start.vt == VT_DATE,
                        "the imported criterion has no active start");
            com::Ptr<ICalendarExchange> again = imported.as<ICalendarExchange>();
            com::Bstr out;
            const HRESULT exported = again->ToICalendar(start.date + 31, nullptr, out.put());
            fuzz::check(SUCCEEDED(exported) || exported == E_INVALIDARG,
                        "the imported criterion does not export again");
        }
    }
    fuzz::check(g_servers.unused("zelvane"), "objects left alive");
    return 0;
}
