// SPDX-License-Identifier: MIT
// Answers the oracle script: one question per line, the answer on one line each.
//
//   D from count holidays rules            the next days of a day specification
//   S after count holidays treatment activeStart times (second...) I interval
//   S after count holidays treatment activeStart times (second...) L specifications (rules)...
//                                          the next occurrences (in seconds) of a criterion
//   Z zone policy S-question                the next instants (UTC seconds) of that criterion in
//                                          a zone of the tz database, with a ClockChanges policy
//
// holidays is 0, or 1 coverageStart coverageEnd n day...; rules is n, then n times kind months
// days weekdays offset occurrence (rules[0] the day specification, rules[i + 1] its base day).
// Days are day numbers (0 = 1899-12-30), times seconds from 1899-12-30 00:00.
#include "occurrences/numbers.h"
#include "occurrences/schedule.h"
#include "zonedata.h"

#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace zelvane::occ;

std::optional<HolidaySet> readHolidays(std::istream& in)
{
    int has = 0;
    in >> has;
    if (!has)
        return std::nullopt;
    Day start = 0, end = 0;
    std::size_t n = 0;
    in >> start >> end >> n;
    std::vector<Day> days(n);
    for (Day& d : days)
        in >> d;
    return HolidaySet(std::move(days), start, end);
}

DayRules readRules(std::istream& in, const HolidayOracle* holidays)
{
    std::size_t n = 0;
    in >> n;
    DayRules r;
    r.holidays = holidays;
    for (std::size_t i = 0; i < n && in; ++i) {
        // The numbers of a day specification's fields.
        long kind = 0, occurrence = 0;
        unsigned long weekdays = 0;
        DayRule rule;
        in >> kind >> rule.months >> rule.days >> weekdays >> rule.offset >> occurrence;
        rule.kind = numbers::dayKind(kind);
        rule.weekdays = numbers::weekdayClasses(weekdays);
        rule.occurrence = numbers::occurrence(occurrence);
        r.chain.push_back(rule);
    }
    return r;
}

std::string answer(std::istream& in)
{
    std::string mode;
    in >> mode;
    std::string out;
    std::shared_ptr<const ZoneTable> zone;
    int policy = 0;
    if (mode == "Z") {
        std::string name;
        in >> name >> policy >> mode;
        zone = zelvane::zoneTable(std::u16string(name.begin(), name.end()));
        if (!zone) {
            in.setstate(std::ios::failbit);
            return out;
        }
    }
    if (mode == "D") {
        Day from = 0;
        std::size_t count = 0;
        in >> from >> count;
        const auto holidays = readHolidays(in);
        const DayFinder finder(readRules(in, holidays ? &*holidays : nullptr));
        std::size_t found = 0;
        for (auto d = finder.next(from); d && found < count; d = finder.next(*d + 1), ++found)
            out += std::to_string(*d) + ' ';
    } else if (mode == "S") {
        Seconds after = 0;
        std::size_t count = 0;
        in >> after >> count;
        const auto holidays = readHolidays(in);
        Schedule s;
        s.holidays = holidays ? &*holidays : nullptr;
        std::size_t times = 0;
        long treatment = 0;
        in >> treatment >> s.activeStart >> times;
        s.holidayTreatment = numbers::holidayTreatment(treatment);
        if (times > 0) {
            s.time.kind = TimeRule::Kind::List;
            s.time.seconds.resize(times);
            for (int& t : s.time.seconds)
                in >> t;
        }
        std::string days;
        in >> days;
        if (days == "I") {
            s.days = Schedule::Days::Interval;
            in >> s.dayInterval;
        } else {
            s.days = Schedule::Days::List;
            std::size_t n = 0;
            in >> n;
            for (std::size_t i = 0; i < n && in; ++i)
                s.specifications.push_back(readRules(in, s.holidays));
        }
        const Occurrences o(std::move(s));
        const std::vector<Seconds> found =
            zone ? ZonedOccurrences(o, zone, static_cast<ClockChanges>(policy)).next(after, count)
                 : o.next(after, count);
        for (Seconds t : found)
            out += std::to_string(t) + ' ';
    } else {
        in.setstate(std::ios::failbit);
    }
    return out;
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        const std::string out = answer(in);
        if (!in) {
            std::cerr << "probe: cannot read: " << line << "\n";
            return 2;
        }
        std::cout << out << '\n';
    }
    return 0;
}
