// SPDX-License-Identifier: MIT
// Answers holidayfiles.py about holiday calendars read from iCalendar files, through the
// engine's COM interfaces as a host has them. One question a line, one answer line each:
//
//   L path          a new Zelvane.HolidayCalendar loads the file: "HRESULT start end message",
//                   HRESULT in hex, the coverage in day numbers, the error info's description
//                   as hex UTF-8 ("-" when the load answered S_OK)
//   H from to       the days from..to that IsHoliday answers true for, each "day:name" with the
//                   name from HolidayName in hex UTF-8; "!day" for a day that is no holiday but
//                   has a name
//   C after count json
//                   the next count occurrences after `after` (seconds) of the criterion of the
//                   criterion file `json` (one line) with the loaded calendar, in seconds
//
// Days are day numbers (0 = 1899-12-30), times seconds from 1899-12-30 00:00.
#include <com/com.h>
#include <ui/comstring.h>

#include <criterionfile.h>
#include <testsupport/scratchregistry.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace {

std::string hex(const std::u16string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : com::utf16ToUtf8(text)) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::u16string lastError()
{
    com::Ptr<IErrorInfo> info;
    com::Bstr why;
    if (GetErrorInfo(0, info.put()) == S_OK && info)
        info->GetDescription(why.put());
    return std::u16string(why.view());
}

class Probe
{
public:
    std::string answer(std::istringstream& in)
    {
        std::string mode;
        in >> mode;
        if (mode == "L")
            return load(in);
        if (mode == "H")
            return holidays(in);
        if (mode == "C")
            return occurrences(in);
        in.setstate(std::ios::failbit);
        return {};
    }

private:
    std::string load(std::istringstream& in)
    {
        std::string path;
        std::getline(in >> std::ws, path);
        com::Ptr<IHolidayList> list;
        com::check(com::createInstance(CLSID_HolidayCalendar, list));
        m_calendar.reset();
        com::check(list->QueryInterface(IHolidayCalendar::iid, m_calendar.putVoid()));
        const HRESULT hr = list->LoadICalendar(com::Bstr(com::utf8ToUtf16(path)).get());
        const std::string message = hr == S_OK ? "-" : hex(lastError());
        DATE start = 0, end = 0;
        com::check(m_calendar->get_CoverageStart(&start));
        com::check(m_calendar->get_CoverageEnd(&end));
        char head[64];
        std::snprintf(head, sizeof head, "%08x %lld %lld ", static_cast<unsigned>(hr),
                      static_cast<long long>(start), static_cast<long long>(end));
        return head + message;
    }

    std::string holidays(std::istringstream& in)
    {
        long long from = 0, to = 0;
        in >> from >> to;
        std::string out;
        for (long long d = from; d <= to; ++d) {
            VARIANT_BOOL is = VARIANT_FALSE;
            com::check(m_calendar->IsHoliday(static_cast<DATE>(d), &is));
            com::Bstr name;
            com::check(m_calendar->HolidayName(static_cast<DATE>(d), name.put()));
            if (is != VARIANT_FALSE)
                out += std::to_string(d) + ':' + hex(std::u16string(name.view())) + ' ';
            else if (!name.empty())
                out += '!' + std::to_string(d) + ' ';
        }
        return out;
    }

    std::string occurrences(std::istringstream& in)
    {
        long long after = 0;
        long count = 0;
        std::string json;
        in >> after >> count;
        std::getline(in >> std::ws, json);
        com::Ptr<ICriterion> criterion =
            zelvane_edit::criterionFromJson(QByteArray::fromStdString(json));
        com::Ptr<IOccurrences> o;
        com::check(criterion->QueryInterface(IOccurrences::iid, o.putVoid()));
        com::check(o->putref_Holidays(m_calendar.get()));
        const auto day = after >= 0 ? after / 86400 : -((-after + 86399) / 86400);
        const DATE start =
            zelvane_edit::dateFromDaySecond({day, static_cast<int>(after - day * 86400)});
        com::Variant found;
        com::check(o->NextOccurrences(start, count, found.put()));
        LONG lower = 0, upper = -1;
        SafeArrayGetLBound(found.parray, 1, &lower);
        SafeArrayGetUBound(found.parray, 1, &upper);
        void* data = nullptr;
        SafeArrayAccessData(found.parray, &data);
        std::string out;
        for (LONG i = 0; i <= upper - lower; ++i) {
            const auto t = zelvane_edit::daySecond(static_cast<const DATE*>(data)[i]);
            out += std::to_string(t.day * 86400 + t.second) + ' ';
        }
        SafeArrayUnaccessData(found.parray);
        return out;
    }

    com::Ptr<IHolidayCalendar> m_calendar;
};

} // namespace

int main()
{
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"zelvane"}, &error)) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 0;
    {
        Probe probe;
        std::string line;
        while (status == 0 && std::getline(std::cin, line)) {
            std::istringstream in(line);
            try {
                const std::string out = probe.answer(in);
                if (!in) {
                    std::cerr << "probe: cannot read: " << line << "\n";
                    status = 2;
                }
                std::cout << out << std::endl;
            } catch (const std::exception& e) {
                std::cerr << "probe: " << line << ": " << e.what() << "\n";
                status = 2;
            }
        }
    }
    CoUninitialize();
    return status;
}
