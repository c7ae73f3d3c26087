// SPDX-License-Identifier: MIT
// iCalendar export and import of the engine, through ICalendarExchange as a host calls it, on one
// criterion fixed here: 10 day specifications of mixed kinds, every 30 minutes from 8:00 AM to
// 6:00 PM, except on holidays, with a two-year horizon. Each run starts on another day, so no run
// repeats the one before; the baseline is libical parsing the same text, which any reader of
// the calendar has to do.
#include "bench_icalendar.h"

#include <com/com.h>
#include <ui/comstring.h>

#include <criterionfile.h>
#include <testsupport/scratchregistry.h>

#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const char* kCriterion = R"({"kind": "dayList", "days": [
  {"kind": 1, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "daysOfMonth": [1, 15]},
  {"kind": 2, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "weekdays": [2, 4]},
  {"kind": 3, "months": [1, 4, 7, 10], "weekdays": [3], "occurrence": 3},
  {"kind": 3, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "weekdays": [6], "occurrence": 32},
  {"kind": 3, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "weekdays": [8], "occurrence": 2},
  {"kind": 3, "months": [3, 6, 9, 12], "weekdays": [10], "occurrence": 32, "offset": -2},
  {"kind": 4, "months": [1,2,3,4,5,6,7,8,9,10,11,12], "offset": -3},
  {"kind": 5, "offset": 1},
  {"kind": 3, "months": [9], "weekdays": [5], "occurrence": 1},
  {"kind": 1, "months": [2, 5, 8, 11], "daysOfMonth": [31]}],
 "activeStart": "%04d-%02d-%02dT00:00:00", "activeEnd": null, "holidayTreatment": 1,
 "time": {"interval": 30, "unit": "minutes", "from": "08:00", "to": "18:00"}})";

constexpr int kRuns = 40;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

void printICalendarFigures()
{
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"zelvane", "faultkit"}, &error)) {
        std::fprintf(stderr, "bench_occurrences: %s\n", error.c_str());
        return;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        com::Ptr<IHolidayList> list;
        com::check(com::createInstance(CLSID_HolidayCalendar, list));
        for (int year = 2026; year <= 2032; ++year)
            for (const char* day : {"-01-01", "-05-01", "-10-03", "-12-25", "-12-26"}) {
                DATE d = 0;
                zelvane_edit::dateFromIso(QString::number(year) + day, d);
                com::check(list->Add(d, com::Bstr(u"Holiday").get()));
            }
        com::Ptr<IHolidayCalendar> holidays;
        com::check(list->QueryInterface(IHolidayCalendar::iid, holidays.putVoid()));

        std::vector<double> exports, imports, parses;
        std::size_t bytes = 0, events = 0;
        for (int run = 0; run < kRuns; ++run) {
            const int month = 1 + run % 12, day = 1 + (run * 7) % 28;
            char json[4096];
            std::snprintf(json, sizeof json, kCriterion, 2027 + run / 12, month, day);
            com::Ptr<ICriterion> criterion = zelvane_edit::criterionFromJson(json);
            com::check(criterion.as<IOccurrences>()->putref_Holidays(holidays.get()));
            com::Ptr<ICalendarExchange> exchange = criterion.as<ICalendarExchange>();
            DATE start = 0;
            char iso[32];
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", 2029 + run / 12, month, day);
            zelvane_edit::dateFromIso(QString::fromLatin1(iso), start);
            const DATE horizon = start + 86399.0 / 86400.0;

            com::Bstr text;
            const com::Bstr summary;
            auto t0 = std::chrono::steady_clock::now();
            com::check(exchange->ToICalendar(horizon, summary.get(), text.put()));
            exports.push_back(msSince(t0));

            com::Ptr<ICriterion> back;
            t0 = std::chrono::steady_clock::now();
            com::check(exchange->FromICalendar(text.get(), holidays.get(), back.put()));
            imports.push_back(msSince(t0));

            const std::string utf8 = com::utf16ToUtf8(text.view());
            bytes = utf8.size();
            t0 = std::chrono::steady_clock::now();
            icalcomponent* parsed = icalparser_parse_string(utf8.c_str());
            parses.push_back(msSince(t0));
            events = static_cast<std::size_t>(
                icalcomponent_count_components(parsed, ICAL_VEVENT_COMPONENT));
            icalcomponent_free(parsed);
        }
        std::printf("ratio import_vs_libical_parse %.3f\n", median(imports) / median(parses));
        std::printf("figure export_ms %.3f ms\n", median(exports));
        std::printf("figure import_ms %.3f ms\n", median(imports));
        std::printf("figure export_events %zu events\n", events);
        std::printf("figure export_bytes %zu bytes\n", bytes);
    } catch (const com::Error& e) {
        std::fprintf(stderr, "bench_occurrences: iCalendar: %s\n",
                     com::utf16ToUtf8(e.description()).c_str());
    }
    CoUninitialize();
}
