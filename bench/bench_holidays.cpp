// SPDX-License-Identifier: MIT
// Holiday files as a user's host meets them, through the engine's LoadICalendar: how long a
// file takes to read or to be refused, and how much memory reading it needs at its peak
// against the file's own size (the goal: at most 8 times). Each file is read in a fresh child
// process, after the file was written and the engine loaded, so that the peak is the reading's
// own; the figures come from /proc/self/status (VmHWM, reset through /proc/self/clear_refs,
// against VmRSS before). A tiny file's ratio means little: its peak in MB is the figure. Names and
// days of the generated events come from a seeded generator and do not repeat.
//
// endless_rules: a file of a few lines with rules without end (every day, every Monday, every
// 25 December, from 2000): the bytes in use on the heap (malloc's own count, exact for a small
// file) after reading it, and again after asking IsHoliday of every day from 2000 to 9999 in order
// and of 65,536 scattered days and counting the list, with what the calendar keeps (through the
// engine's IHolidayStorage, when it answers it).
//
// Prints `figure NAME VALUE UNIT` and `ratio NAME VALUE` lines.
#include <testsupport/scratchregistry.h>

#include <com/api.h>
#include <com/bstr.h>
#include <com/ptr.h>
#include <zelvane/zelvane.h>

#include <holidaystorage.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace {

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
    return -1;
}

struct Reading
{
    double seconds = 0;
    double peakBytes = 0;
    double keptBytes = 0;
    HRESULT hr = E_FAIL;
};

// Runs `measure` in a child, so that what it takes is its own; the parent gets the figures
// through a pipe.
template <class Figures, class Measure> Figures inChild(Measure measure)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Figures r = measure();
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    Figures r;
    if (read(fds[0], &r, sizeof r) != sizeof r)
        r = {};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return r;
}

// The engine's calendar, or null when it cannot be created.
com::Ptr<IHolidayList> newHolidayList()
{
    CLSID clsid{};
    com::Ptr<IHolidayList> list;
    if (FAILED(CLSIDFromProgID(u"Zelvane.HolidayCalendar", &clsid)) ||
        FAILED(com::createInstance(clsid, list)))
        return nullptr;
    return list;
}

// Reads the file in a child.
Reading readInChild(const std::string& path)
{
    return inChild<Reading>([&] {
        Reading r;
        if (const com::Ptr<IHolidayList> list = newHolidayList()) {
            const com::Bstr name = com::Bstr::fromUtf8(path);
            // The peak so far is the parent's (generating the files): start it afresh.
            std::ofstream("/proc/self/clear_refs") << "5";
            const long before = statusKilobytes("VmRSS:");
            const auto start = std::chrono::steady_clock::now();
            r.hr = list->LoadICalendar(name.get());
            r.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            r.peakBytes = 1024.0 * (statusKilobytes("VmHWM:") - before);
            // What the calendar keeps of the file (it is still alive here).
            r.keptBytes = 1024.0 * (statusKilobytes("VmRSS:") - before);
        }
        return r;
    });
}

// What the endless rules take: the heap in use after reading and after the queries.
struct RulesMemory
{
    double loadedBytes = 0;
    double queriedBytes = 0;
    long holidays = 0;
    long count = 0;
    long storedDays = -1;
    long storedRules = -1;
    double querySeconds = 0;
    HRESULT hr = E_FAIL;
};

RulesMemory rulesInChild(const std::string& path)
{
    return inChild<RulesMemory>([&] {
        RulesMemory r;
        if (const com::Ptr<IHolidayList> list = newHolidayList()) {
            const com::Bstr name = com::Bstr::fromUtf8(path);
            const double before = static_cast<double>(mallinfo2().uordblks);
            r.hr = list->LoadICalendar(name.get());
            r.loadedBytes = static_cast<double>(mallinfo2().uordblks) - before;
            com::Ptr<IHolidayCalendar> calendar;
            list->QueryInterface(IHolidayCalendar::iid, calendar.putVoid());
            const auto start = std::chrono::steady_clock::now();
            const DATE first = 36526, last = 2958465; // 2000-01-01, 9999-12-31
            for (DATE d = first; d <= last; ++d) {
                VARIANT_BOOL is = VARIANT_FALSE;
                calendar->IsHoliday(d, &is);
                r.holidays += is != VARIANT_FALSE;
            }
            std::mt19937_64 random(7);
            for (int i = 0; i < 65536; ++i) {
                VARIANT_BOOL is = VARIANT_FALSE;
                calendar->IsHoliday(first + static_cast<DATE>(random() % 2921940), &is);
            }
            LONG count = 0;
            if (SUCCEEDED(list->get_Count(&count)))
                r.count = count;
            r.querySeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            r.queriedBytes = static_cast<double>(mallinfo2().uordblks) - before;
            com::Ptr<IHolidayStorage> storage;
            LONG days = 0, rules = 0;
            if (SUCCEEDED(list->QueryInterface(IHolidayStorage::iid, storage.putVoid())) &&
                storage && SUCCEEDED(storage->Stored(&days, &rules))) {
                r.storedDays = days;
                r.storedRules = rules;
            }
        }
        return r;
    });
}

std::string day(std::mt19937_64& random)
{
    // Any day of the years 100 to 9999.
    const int y = 100 + static_cast<int>(random() % 9900);
    const int m = 1 + static_cast<int>(random() % 12);
    const int d = 1 + static_cast<int>(random() % 28);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
    return text;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"faultkit", "zelvane"}, &error)) {
        std::fprintf(stderr, "bench_holidays: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bench-holidays-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::mt19937_64 random(20270103);

    // Each file is made, written and let go before it is read: the child starts small.
    auto measure = [&](const char* name, const std::function<std::string()>& make) {
        const std::string path = (dir / (std::string(name) + ".ics")).string();
        double size = 0;
        {
            const std::string content = make();
            size = static_cast<double>(content.size());
            writeFile(path, content);
        }
        const Reading r = readInChild(path);
        std::printf("figure holidays/%s/read_s %.3f s (0x%08X)\n", name, r.seconds,
                    static_cast<unsigned>(r.hr));
        std::printf("figure holidays/%s/peak_mb %.1f MB (file %.1f MB)\n", name, r.peakBytes / 1e6,
                    size / 1e6);
        std::printf("figure holidays/%s/kept_mb %.1f MB\n", name, r.keptBytes / 1e6);
        std::printf("ratio holidays/%s/peak_per_file_byte %.2f\n", name, r.peakBytes / size);
        std::filesystem::remove(path);
    };
    measure("million_events", [&] {
        // A million events, each its own name and a day of its own.
        std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
        text.reserve(67000000);
        for (int i = 0; i < 1000000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
            text += "BEGIN:VEVENT\nDTSTART;VALUE=DATE:" + day(random) + "\nSUMMARY:" + name +
                    "\nEND:VEVENT\n";
        }
        return text + "END:VCALENDAR\n";
    });
    measure("two_million_rdates", [&] {
        // Two million RDATEs, 100,000 to a line.
        std::string text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20000101\n";
        for (int line = 0; line < 20; ++line) {
            text += "RDATE;VALUE=DATE:";
            for (int i = 0; i < 100000; ++i)
                text += (i ? "," : "") + day(random);
            text += "\n";
        }
        return text + "SUMMARY:Dates\nEND:VEVENT\nEND:VCALENDAR\n";
    });
    measure("single_line_30mb", [] {
        return "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:" + std::string(30000000, 'x') +
               "\nEND:VEVENT\nEND:VCALENDAR\n";
    });
    measure("parameters_24mb", [] {
        std::string text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY";
        while (text.size() < 24000000)
            text += ";X-P=1";
        return text + ":x\nEND:VEVENT\nEND:VCALENDAR\n";
    });
    measure("endless_daily_rule", [] {
        return std::string("BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:01000101\n"
                           "RRULE:FREQ=DAILY\nEND:VEVENT\nEND:VCALENDAR\n");
    });
    measure("nested_300000", [] {
        std::string text = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240101\n";
        for (int i = 0; i < 300000; ++i)
            text += "BEGIN:VALARM\n";
        return text;
    });
    {
        const std::string path = (dir / "endless_rules.ics").string();
        writeFile(path, "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20000101\n"
                        "RRULE:FREQ=DAILY\nSUMMARY:Day\nEND:VEVENT\nBEGIN:VEVENT\n"
                        "DTSTART;VALUE=DATE:20000103\nRRULE:FREQ=WEEKLY\nSUMMARY:Monday\n"
                        "END:VEVENT\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20001225\n"
                        "RRULE:FREQ=YEARLY\nSUMMARY:Christmas\nEND:VEVENT\nEND:VCALENDAR\n");
        const RulesMemory r = rulesInChild(path);
        std::printf("figure holidays/endless_rules/heap_after_load_kb %.1f kB (0x%08X)\n",
                    r.loadedBytes / 1e3, static_cast<unsigned>(r.hr));
        std::printf("figure holidays/endless_rules/heap_after_queries_kb %.1f kB\n",
                    r.queriedBytes / 1e3);
        std::printf("figure holidays/endless_rules/holidays_2000_9999 %ld days (listed %ld)\n",
                    r.holidays, r.count);
        std::printf("figure holidays/endless_rules/query_s %.3f s\n", r.querySeconds);
        if (r.storedRules >= 0)
            std::printf("figure holidays/endless_rules/kept %ld days, %ld rules\n", r.storedDays,
                        r.storedRules);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
