// SPDX-License-Identifier: MIT
// LoadICalendar: the all-day events of an iCalendar file, read through libical. The lines are
// checked first, so that a damaged file is reported by its line; libical then reads the
// events and expands their recurrences. Nothing changes unless the whole file is read.
#include "holidaycalendar.h"

#include <libical/ical.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zelvane {

namespace {

constexpr std::size_t kMostHolidays = 1000000;

[[noreturn]] void fail(const std::u16string& file, const std::u16string& what)
{
    throw com::Error(E_INVALIDARG, u"The iCalendar file \"" + file + u"\" " + what);
}

std::u16string lineText(std::size_t line)
{
    return u"line " + com::utf8ToUtf16(std::to_string(line));
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Checks the content lines (name, parameters, ':' and value; BEGIN and END in pairs) and
// answers the line of each VEVENT's BEGIN, in order.
std::vector<std::size_t> checkLines(const std::string& text, const std::u16string& file)
{
    std::vector<std::size_t> events;
    std::vector<std::pair<std::string, std::size_t>> open;
    std::istringstream in(text);
    std::string raw;
    std::string logical;
    std::size_t lineNo = 0, logicalLine = 0;
    bool first = true;
    auto check = [&](const std::string& line, std::size_t at) {
        if (line.empty())
            return;
        if (first && upper(line) != "BEGIN:VCALENDAR")
            fail(file, u"is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.");
        std::size_t i = 0;
        while (i < line.size() && isNameChar(line[i]))
            ++i;
        if (i == 0 || i == line.size() || (line[i] != ':' && line[i] != ';'))
            fail(file, u"is damaged at " + lineText(at) + u": it is not a property (NAME:value).");
        // Parameters may quote ':' and ';'.
        bool quoted = false;
        std::size_t colon = std::string::npos;
        for (std::size_t j = i; j < line.size(); ++j) {
            if (line[j] == '"')
                quoted = !quoted;
            else if (line[j] == ':' && !quoted) {
                colon = j;
                break;
            }
        }
        if (colon == std::string::npos)
            fail(file, u"is damaged at " + lineText(at) + u": the property has no value.");
        const std::string name = upper(line.substr(0, i));
        const std::string value = upper(line.substr(colon + 1));
        first = false;
        if (name == "BEGIN") {
            open.emplace_back(value, at);
            if (value == "VEVENT")
                events.push_back(at);
        } else if (name == "END") {
            if (open.empty() || open.back().first != value)
                fail(file, u"is damaged at " + lineText(at) + u": END:" + com::utf8ToUtf16(value) +
                               u" does not close what was begun.");
            open.pop_back();
        }
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            raw.erase(0, 3);
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t') && !logical.empty()) {
            logical += raw.substr(1); // a folded line continues the one before
            continue;
        }
        check(logical, logicalLine);
        logical = raw;
        logicalLine = lineNo;
    }
    check(logical, logicalLine);
    if (first)
        fail(file, u"is not an iCalendar file: it does not begin with BEGIN:VCALENDAR.");
    if (!open.empty())
        fail(file, u"is damaged at " + lineText(open.back().second) + u": BEGIN:" +
                       com::utf8ToUtf16(open.back().first) + u" is never ended.");
    return events;
}

struct ComponentDeleter
{
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
struct IteratorDeleter
{
    void operator()(icalrecur_iterator* i) const { icalrecur_iterator_free(i); }
};

std::optional<occ::Day> dayOf(const icaltimetype& t)
{
    if (icaltime_is_null_time(t) || t.year < 100 || t.year > 9999 || t.month < 1 || t.month > 12 ||
        t.day < 1 || t.day > occ::daysInMonth(t.year, t.month))
        return std::nullopt;
    return occ::dayFromCivil(t.year, t.month, t.day);
}

struct Loaded
{
    std::map<occ::Day, std::u16string> days;
    std::optional<occ::Day> firstYearStart;
    occ::Day lastDay = occ::kFirstDay - 1;
    bool unbounded = false;
};

void readEvent(icalcomponent* event, std::size_t line, const std::u16string& file, Loaded& out)
{
    const std::u16string where = u"is damaged at " + lineText(line) + u" (the event there): ";
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY))
        fail(file, where + com::utf8ToUtf16(icalproperty_get_xlicerror(p)) + u".");

    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!start)
        fail(file, where + u"it has no DTSTART.");
    const icaltimetype dtstart = icalproperty_get_dtstart(start);
    if (!dtstart.is_date)
        return; // an event at a time of day is no holiday
    const auto first = dayOf(dtstart);
    if (!first)
        fail(file, where + u"its DTSTART is not a day between the years 100 and 9999.");
    occ::Day length = 1;
    if (icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const auto last = dayOf(icalproperty_get_dtend(end));
        if (last && *last > *first)
            length = std::min<occ::Day>(*last - *first, 366);
    }
    std::u16string name;
    if (icalproperty* summary = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY))
        if (const char* s = icalproperty_get_summary(summary))
            name = com::utf8ToUtf16(s);

    std::vector<occ::Day> starts{*first};
    if (icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY)) {
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        if (recurrence.freq == ICAL_NO_RECURRENCE)
            fail(file, where + u"its RRULE cannot be read.");
        if (recurrence.count == 0 && icaltime_is_null_time(recurrence.until))
            out.unbounded = true;
        std::unique_ptr<icalrecur_iterator, IteratorDeleter> it(
            icalrecur_iterator_new(recurrence, dtstart));
        if (!it)
            fail(file, where + u"its RRULE cannot be expanded.");
        starts.clear();
        for (icaltimetype t = icalrecur_iterator_next(it.get()); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it.get())) {
            const auto d = dayOf(t);
            if (!d)
                break;
            starts.push_back(*d);
            if (starts.size() > kMostHolidays)
                fail(file, u"describes more than 1,000,000 holidays.");
        }
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const auto d = dayOf(icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time);
        if (!d)
            fail(file, where + u"an RDATE is not a day between the years 100 and 9999.");
        starts.push_back(*d);
    }
    std::vector<occ::Day> excluded;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        if (const auto d = dayOf(icalproperty_get_exdate(p)))
            excluded.push_back(*d);

    const occ::Day yearStart = occ::dayFromCivil(occ::civilFromDay(*first).year, 1, 1);
    out.firstYearStart = out.firstYearStart ? std::min(*out.firstYearStart, yearStart) : yearStart;
    for (occ::Day s : starts) {
        if (std::find(excluded.begin(), excluded.end(), s) != excluded.end())
            continue;
        for (occ::Day d = s; d < s + length && d <= occ::kLastDay; ++d) {
            out.days.emplace(d, name); // the first event of a day names it
            out.lastDay = std::max(out.lastDay, d);
        }
        if (out.days.size() > kMostHolidays)
            fail(file, u"describes more than 1,000,000 holidays.");
    }
}

} // namespace

HRESULT HolidayCalendar::LoadICalendar(BSTR path)
{
    return call([&] {
        const std::u16string file(com::view(path));
        if (file.empty())
            throw com::Error(E_INVALIDARG, u"No iCalendar file is named.");
        std::ifstream in(com::utf16ToUtf8(file), std::ios::binary);
        if (!in)
            throw com::Error(E_INVALIDARG, u"The iCalendar file \"" + file + u"\" cannot be read.");
        std::ostringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        if (text.find('\0') != std::string::npos)
            fail(file, u"is not an iCalendar file: it holds binary data.");
        const std::vector<std::size_t> eventLines = checkLines(text, file);

        std::unique_ptr<icalcomponent, ComponentDeleter> root(
            icalparser_parse_string(text.c_str()));
        if (!root)
            fail(file, u"cannot be read as iCalendar.");
        icalcomponent* calendar = root.get();
        if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT)
            calendar = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT);
        if (!calendar)
            fail(file, u"is not an iCalendar file: it holds no VCALENDAR.");

        Loaded loaded;
        std::size_t index = 0;
        for (icalcomponent* event =
                 icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT);
             event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++index)
            readEvent(event, index < eventLines.size() ? eventLines[index] : 0, file, loaded);

        if (loaded.days.empty() && !loaded.firstYearStart) {
            replace({}, 1, 0);
            return;
        }
        const occ::Day end =
            loaded.unbounded
                ? occ::kLastDay
                : occ::dayFromCivil(
                      occ::civilFromDay(std::max(loaded.lastDay, *loaded.firstYearStart)).year, 12,
                      31);
        replace(std::move(loaded.days), *loaded.firstYearStart, end);
    });
}

} // namespace zelvane
