// Answers the oracle script: one question per line, the days it asks for on one line each.
//
//   from count holidays [coverageStart coverageEnd n day...] rules (kind months days weekdays
//   offset occurrence)...
//
// Days are day numbers (0 = 1899-12-30); rules[0] is the day specification, rules[i + 1] its
// base day.
#include "occurrences/days.h"

#include <iostream>
#include <sstream>
#include <string>

int main()
{
    using namespace zelvane::occ;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        Day from = 0;
        std::size_t count = 0;
        int hasHolidays = 0;
        in >> from >> count >> hasHolidays;
        std::optional<HolidaySet> holidays;
        if (hasHolidays) {
            Day start = 0, end = 0;
            std::size_t n = 0;
            in >> start >> end >> n;
            std::vector<Day> days(n);
            for (Day& d : days)
                in >> d;
            holidays.emplace(std::move(days), start, end);
        }
        std::size_t rules = 0;
        in >> rules;
        DayRules r;
        r.holidays = holidays ? &*holidays : nullptr;
        for (std::size_t i = 0; i < rules; ++i) {
            DayRule rule;
            in >> rule.kind >> rule.months >> rule.days >> rule.weekdays >> rule.offset >>
                rule.occurrence;
            r.chain.push_back(rule);
        }
        if (!in) {
            std::cerr << "probe: cannot read: " << line << "\n";
            return 2;
        }
        const DayFinder finder(std::move(r));
        std::string out;
        std::size_t found = 0;
        for (auto d = finder.next(from); d && found < count; d = finder.next(*d + 1), ++found)
            out += std::to_string(*d) + ' ';
        std::cout << out << '\n';
    }
    return 0;
}
