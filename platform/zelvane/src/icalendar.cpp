// SPDX-License-Identifier: MIT
// LoadICalendar: the all-day events of an iCalendar file. The file is checked like any outside
// input (a regular file within the size limit, its lines scanned and bounded by icalscan), the
// events read line by line as they end, so the file is never held as a tree; libical parses
// each RRULE, and the engine expands it on its own calendar (proleptic Gregorian, to 9999) with
// the work bounded. Nothing changes unless the whole file is read.
#include "holidaycalendar.h"
#include "icalendartext.h"
#include "icalscan.h"
#include "occurrences/recurrence.h"

#include <libical/ical.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace zelvane {

namespace {

// Work for the recurrence rules of one file: days looked at.
constexpr std::int64_t kExpansionSteps = 50000000;

// Throws out of the whole load before replace is reached, so the former list survives. Being
// noreturn, it lets callers use a checked value straight after.
[[noreturn]] void fail(const std::u16string& file, const std::u16string& what)
{
    throw com::Error(E_INVALIDARG, u"The iCalendar file \"" + file + u"\" " + what);
}

std::u16string lineText(std::size_t line)
{
    return u"line " + com::utf8ToUtf16(std::to_string(line));
}

std::u16string dayText(occ::Day d)
{
    const occ::Civil c = occ::civilFromDay(d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(c.year), c.month, c.day);
    return com::utf8ToUtf16(text);
}

// A file name as the bytes it stands for: U+DC80..U+DCFF carry bytes that are not UTF-8 (as
// hosts pass names that are not UTF-8), everything else is UTF-8.
std::string fileBytes(std::u16string_view name)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        const bool escaped = i < name.size() && name[i] >= 0xDC80 && name[i] <= 0xDCFF &&
                             (i == 0 || name[i - 1] < 0xD800 || name[i - 1] > 0xDBFF);
        if (i == name.size() || escaped) {
            out += com::utf16ToUtf8(name.substr(from, i - from));
            if (escaped)
                out.push_back(static_cast<char>(name[i] - 0xDC00));
            from = i + 1;
        }
    }
    return out;
}

// The whole file, when it is a regular file of at most the size limit. A FIFO or a device is
// refused without being waited on or read.
std::string readHolidayFile(const std::u16string& file)
{
    const std::string bytes = fileBytes(file);
    const int fd = ::open(bytes.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        fail(file, u"cannot be read.");
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        fail(file, u"cannot be read.");
    if (!S_ISREG(st.st_mode))
        fail(file, u"is not a regular file.");
    if (static_cast<std::uint64_t>(st.st_size) > ical::kMaxFileBytes)
        fail(file, u"is larger than 64 MiB.");
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(file, u"cannot be read.");
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got == text.size()) {
            // It grew while being read.
            if (text.size() > ical::kMaxFileBytes)
                fail(file, u"is larger than 64 MiB.");
            text.resize(std::min(text.size() * 2, ical::kMaxFileBytes + 1));
        }
    }
    text.resize(got);
    return text;
}

// Value text (RFC 5545, 3.3.11): \\, \;, \, and \n.
std::string unescapeText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out.push_back(c == 'n' || c == 'N' ? '\n' : c);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The date of a DATE or DATE-TIME value (YYYYMMDD, then "T..." for a time of day).
std::optional<occ::Day> dateOf(std::string_view value)
{
    if (value.size() < 8 || (value.size() > 8 && value[8] != 'T'))
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    std::size_t at = 0;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < widths[p]; ++i, ++at) {
            if (value[at] < '0' || value[at] > '9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (value[at] - '0');
        }
    const auto [y, m, d] = parts;
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > occ::daysInMonth(y, m))
        return std::nullopt;
    return occ::dayFromCivil(y, m, d);
}

std::vector<std::string_view> split(std::string_view value)
{
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = value.find(',', from);
        out.push_back(value.substr(from, comma - from));
        if (comma == std::string_view::npos)
            return out;
        from = comma + 1;
    }
}

// The length in days of a DURATION (RFC 5545, 3.3.6: P3D, P1W, P1DT12H, PT5H; a part of a day
// counts as none). Lengths beyond a year are cut later, so large numbers saturate.
std::optional<occ::Day> durationDays(std::string_view v)
{
    if (!v.empty() && v[0] == '+')
        v.remove_prefix(1);
    if (v.size() < 3 || v[0] != 'P')
        return std::nullopt;
    std::size_t i = 1;
    // Digits, then one of `units`; the number, or nullopt.
    auto part = [&](std::string_view units) -> std::optional<std::int64_t> {
        std::int64_t n = 0;
        const std::size_t from = i;
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
            n = std::min<std::int64_t>(n * 10 + (v[i] - '0'), 1000000);
        if (i == from || i == v.size() || units.find(v[i]) == std::string_view::npos)
            return std::nullopt;
        return n;
    };
    // "T" and hours, minutes and seconds in that order, each at most once.
    auto timePart = [&]() {
        if (i == v.size() || v[i] != 'T' || ++i == v.size())
            return false;
        std::string_view units = "HMS";
        while (i < v.size()) {
            if (!part(units))
                return false;
            units = units.substr(units.find(v[i]) + 1);
            ++i;
        }
        return true;
    };
    if (v[i] == 'T')
        return timePart() ? std::optional<occ::Day>(0) : std::nullopt;
    const auto n = part("DW");
    if (!n)
        return std::nullopt;
    if (v[i++] == 'W')
        return i == v.size() ? std::optional<occ::Day>(*n * 7) : std::nullopt;
    if (i < v.size() && !timePart())
        return std::nullopt;
    return *n;
}

// libical's parsed rule, in the engine's terms.
occ::Recurrence recurrenceOf(const icalrecurrencetype& r, const std::u16string& where,
                             const std::u16string& file)
{
    using F = occ::Recurrence::Frequency;
    occ::Recurrence out;
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
        out.frequency = F::Daily;
        break;
    case ICAL_WEEKLY_RECURRENCE:
        out.frequency = F::Weekly;
        break;
    case ICAL_MONTHLY_RECURRENCE:
        out.frequency = F::Monthly;
        break;
    case ICAL_YEARLY_RECURRENCE:
        out.frequency = F::Yearly;
        break;
    case ICAL_SECONDLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_HOURLY_RECURRENCE:
        fail(file, where + u"its RRULE repeats more often than daily; a holiday is a day.");
    default:
        fail(file, where + u"its RRULE cannot be read.");
    }
    if (r.rscale && ical::upper(r.rscale) != "GREGORIAN")
        fail(file, where + u"its RRULE counts in the calendar " + com::utf8ToUtf16(r.rscale) +
                       u"; holidays are counted in the Gregorian calendar only.");
    // SKIP (RFC 7529) would move the days a month lacks, which the expansion never gives.
    if (r.skip == ICAL_SKIP_FORWARD || r.skip == ICAL_SKIP_BACKWARD)
        fail(file, where + u"its RRULE moves the days a month lacks (SKIP=" +
                       (r.skip == ICAL_SKIP_FORWARD ? u"FORWARD" : u"BACKWARD") +
                       u"); holidays are read with SKIP=OMIT only.");
    out.interval = r.interval > 0 ? r.interval : 1;
    if (r.count > 0)
        out.count = r.count;
    if (!icaltime_is_null_time(r.until)) {
        if (r.until.year < 100 || r.until.month < 1 || r.until.month > 12 || r.until.day < 1 ||
            r.until.day > occ::daysInMonth(r.until.year, r.until.month))
            fail(file, where + u"its RRULE has an UNTIL that is not a day.");
        out.until = r.until.year > 9999
                        ? occ::kLastDay
                        : occ::dayFromCivil(r.until.year, r.until.month, r.until.day);
    }
    if (r.week_start >= ICAL_SUNDAY_WEEKDAY && r.week_start <= ICAL_SATURDAY_WEEKDAY)
        out.weekStart = static_cast<int>(r.week_start) - 1;
    auto list = [](const short* values, std::size_t size, std::vector<int>& into) {
        for (std::size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
            into.push_back(values[i]);
    };
    for (std::size_t i = 0; i < ICAL_BY_DAY_SIZE && r.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i) {
        const int wd = static_cast<int>(icalrecurrencetype_day_day_of_week(r.by_day[i])) - 1;
        if (wd < 0 || wd > 6)
            fail(file, where + u"its RRULE cannot be read.");
        out.byDay.push_back({wd, icalrecurrencetype_day_position(r.by_day[i])});
    }
    for (std::size_t i = 0; i < ICAL_BY_MONTH_SIZE && r.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX;
         ++i) {
        const int m = icalrecurrencetype_month_month(r.by_month[i]);
        if (icalrecurrencetype_month_is_leap(r.by_month[i]) || m < 1 || m > 12)
            fail(file, where + u"its RRULE names a month the Gregorian calendar does not have.");
        out.byMonth.push_back(m);
    }
    list(r.by_month_day, ICAL_BY_MONTHDAY_SIZE, out.byMonthDay);
    list(r.by_year_day, ICAL_BY_YEARDAY_SIZE, out.byYearDay);
    list(r.by_week_no, ICAL_BY_WEEKNO_SIZE, out.byWeekNo);
    list(r.by_set_pos, ICAL_BY_SETPOS_SIZE, out.bySetPos);
    return out;
}

// The holidays read so far: days with the number of their name, names shared. Only days up to
// `complete` are kept: beyond it the file holds more than the list may (or its rules took more
// work than they may), and the coverage ends there.
class Loaded
{
public:
    struct Entry
    {
        std::int32_t day;
        std::uint32_t name;
    };

    std::uint32_t name(std::u16string text)
    {
        const auto [it, added] =
            m_nameIndex.try_emplace(std::move(text), static_cast<std::uint32_t>(names.size()));
        if (added)
            names.push_back(it->first);
        return it->second;
    }
    void add(occ::Day d, std::uint32_t name)
    {
        first = std::min(first, d);
        if (d > complete)
            return;
        entries.push_back({static_cast<std::int32_t>(d), name});
        if (entries.size() >= 2 * kMostHolidays)
            compact();
    }
    // Sorts by day, the first entry of a day naming it; keeps at most kMostHolidays days.
    void compact()
    {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.day < b.day; });
        entries.erase(std::unique(entries.begin(), entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.day == b.day; }),
                      entries.end());
        std::erase_if(entries, [&](const Entry& e) { return e.day > complete; });
        if (entries.size() > kMostHolidays) {
            entries.resize(kMostHolidays);
            complete = entries.back().day;
            cutByCount = true;
        }
    }

    static constexpr std::size_t kMostHolidays = 1000000;
    std::vector<Entry> entries;
    std::vector<std::u16string> names;
    occ::Day first = occ::kLastDay + 1; // the first day listed, kept or not
    occ::Day last = occ::kFirstDay - 1; // the last day listed, up to `complete`
    occ::Day complete = occ::kLastDay;
    bool unbounded = false;
    bool cutByCount = false;
    bool cutByWork = false;
    bool anyEvent = false;
    occ::ExpansionBudget budget{kExpansionSteps};

private:
    std::unordered_map<std::u16string, std::uint32_t> m_nameIndex;
};

struct Event
{
    std::size_t line = 0;
    std::vector<ical::ContentLine> properties;
};

void readEvent(const Event& event, const std::u16string& file, Loaded& out)
{
    const std::u16string where = u"is damaged at " + lineText(event.line) + u" (the event there): ";
    const ical::ContentLine* start = nullptr;
    const ical::ContentLine* end = nullptr;
    const ical::ContentLine* duration = nullptr;
    const ical::ContentLine* summary = nullptr;
    for (const ical::ContentLine& p : event.properties) {
        if (p.name == "DTSTART" && !start)
            start = &p;
        else if (p.name == "DTEND" && !end)
            end = &p;
        else if (p.name == "DURATION" && !duration)
            duration = &p;
        else if (p.name == "SUMMARY" && !summary)
            summary = &p;
    }
    if (!start)
        fail(file, where + u"it has no DTSTART.");
    const std::string type = start->parameter("VALUE");
    const auto first = dateOf(start->value);
    if (!first || occ::civilFromDay(*first).year > 9999)
        fail(file, where + u"its DTSTART is not a day between the years 100 and 9999.");
    if (type == "DATE-TIME" || start->value.size() > 8)
        return; // an event at a time of day is no holiday
    out.anyEvent = true;
    occ::Day length = 1;
    if (end) {
        const auto last = dateOf(end->value);
        if (!last)
            fail(file, where + u"its DTEND is not a day.");
        if (*last > *first)
            length = std::min<occ::Day>(*last - *first, 366);
    } else if (duration) {
        const auto days = durationDays(duration->value);
        if (!days)
            fail(file, where + u"its DURATION cannot be read.");
        length = std::clamp<occ::Day>(*days, 1, 366);
    }
    const std::uint32_t name =
        out.name(summary ? com::utf8ToUtf16(unescapeText(summary->value)) : std::u16string());

    std::vector<occ::Day> excluded;
    for (const ical::ContentLine& p : event.properties)
        if (p.name == "EXDATE")
            for (std::string_view v : split(p.value)) {
                const auto d = dateOf(v);
                if (!d)
                    fail(file, where + u"an EXDATE is not a day.");
                excluded.push_back(*d);
            }
    std::sort(excluded.begin(), excluded.end());
    auto give = [&](occ::Day s) {
        if (std::binary_search(excluded.begin(), excluded.end(), s))
            return;
        out.first = std::min(out.first, s);
        for (occ::Day d = s; d < s + length && d <= occ::kLastDay; ++d) {
            out.add(d, name);
            if (d <= out.complete)
                out.last = std::max(out.last, d);
        }
    };

    bool ruled = false;
    for (const ical::ContentLine& p : event.properties) {
        if (p.name != "RRULE")
            continue;
        ruled = true;
        const icalrecurrencetype parsed = icalrecurrencetype_from_string(p.value.c_str());
        // libical hands over the calendar's name (RSCALE) to be freed.
        const std::unique_ptr<char, decltype(&std::free)> rscale(parsed.rscale, &std::free);
        if (parsed.freq == ICAL_NO_RECURRENCE)
            fail(file, where + u"its RRULE cannot be read.");
        const occ::Recurrence rule = recurrenceOf(parsed, where, file);
        if (!rule.count && !rule.until)
            out.unbounded = true;
        const occ::Expanded e =
            occ::expand(rule, *first, out.complete, out.budget, [&](occ::Day d) {
                if (d > out.complete)
                    return false;
                give(d);
                return true;
            });
        if (e.end == occ::ExpansionEnd::OutOfBudget && e.reached < out.complete) {
            out.complete = e.reached;
            out.cutByWork = true;
        }
    }
    if (!ruled)
        give(*first);
    for (const ical::ContentLine& p : event.properties) {
        if (p.name != "RDATE")
            continue;
        const bool period = p.parameter("VALUE") == "PERIOD";
        for (std::string_view v : split(p.value)) {
            const auto d = dateOf(period ? v.substr(0, v.find('/')) : v);
            if (!d || occ::civilFromDay(*d).year > 9999)
                fail(file, where + u"an RDATE is not a day between the years 100 and 9999.");
            give(*d);
        }
    }
}

} // namespace

HRESULT HolidayCalendar::LoadICalendar(BSTR path)
{
    return call([&]() -> HRESULT {
        const std::u16string file(com::view(path));
        if (file.empty())
            throw com::Error(E_INVALIDARG, u"No iCalendar file is named.");
        const std::string text = readHolidayFile(file);

        Loaded loaded;
        std::optional<Event> event;
        try {
            ical::scan(text, [&](const ical::ContentLine& line) {
                // Only the events of the calendar itself: depth 2 is inside a VEVENT there.
                if (line.depth != 2)
                    return;
                if (line.name == "BEGIN") {
                    if (ical::upper(line.value) == "VEVENT")
                        event = Event{line.line, {}};
                } else if (line.name == "END") {
                    if (event)
                        readEvent(*event, file, loaded);
                    event.reset();
                } else if (event) {
                    event->properties.push_back(line);
                }
            });
        } catch (const ical::ScanFault& fault) {
            if (fault.line() == 0)
                fail(file, fault.text());
            fail(file, u"is damaged at " + lineText(fault.line()) + u": " + fault.text());
        }
        loaded.compact();

        // No all-day event, or none that gives a day (all excluded): nothing is covered.
        if (!loaded.anyEvent || loaded.first > occ::kLastDay) {
            replace({}, {}, 1, 0);
            return S_OK;
        }
        const occ::Day start = occ::dayFromCivil(occ::civilFromDay(loaded.first).year, 1, 1);
        occ::Day end =
            loaded.unbounded
                ? occ::kLastDay
                : occ::dayFromCivil(occ::civilFromDay(std::max(loaded.last, loaded.first)).year, 12,
                                    31);
        const bool cut = end > loaded.complete;
        end = std::min(end, loaded.complete);
        std::vector<HolidayEntry> days;
        days.reserve(loaded.entries.size());
        for (const Loaded::Entry& e : loaded.entries)
            days.push_back({e.day, e.name});
        replace(std::move(days), std::move(loaded.names), start, end);
        if (!cut)
            return S_OK;
        // Read, but known only up to a day: said, never cut silently.
        return com::setError(
            S_FALSE,
            u"The iCalendar file \"" + file + u"\" is read up to " + dayText(end) +
                (loaded.cutByWork ? u": its recurrence rules take too much work to expand further."
                                  : u": it describes more than 1,000,000 holidays.") +
                u" Its holidays cover no day after that.");
    });
}

void checkCalendarText(const std::string& text)
{
    constexpr std::size_t kLargest = std::size_t(16) << 20;
    if (text.size() > kLargest)
        throw com::Error(E_INVALIDARG, u"The iCalendar text is larger than 16 MB.");
    try {
        ical::scan(text, [](const ical::ContentLine&) {});
    } catch (const ical::ScanFault& fault) {
        // The scanner's sentences end a sentence that names the text.
        const std::u16string what = fault.text();
        if (fault.line() == 0)
            throw com::Error(E_INVALIDARG, u"The iCalendar text " + what);
        throw com::Error(E_INVALIDARG, u"The iCalendar text is damaged at " +
                                           lineText(fault.line()) + u": " + what);
    }
}

} // namespace zelvane
