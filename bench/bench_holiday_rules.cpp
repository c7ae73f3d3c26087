// SPDX-License-Identifier: MIT
// Holidays kept as rules (as LoadICalendar keeps endless and large recurrence rules, worked out
// a month at a time when asked) against the same holidays expanded into a sorted list of days
// (what the engine kept before, and what a competent developer would write), on the engine's
// plain core:
// - is_holiday: whether a day is a holiday, on days spread over 2000 to 9999;
// - next: the next occurrence of a criterion that depends on every holiday (business days, or
//   only on holidays), after a moment spread over the same years.
// Two calendars: eight national holidays a year (fixed days and n-th weekdays, yearly rules
// without end from 2000) and every day from 2000 (one daily rule without end). Days and moments
// come from a seeded generator and do not repeat within a run; each query lands in another month
// than the one before, so the rules' cache of worked-out months does not help (cold).
//
// Prints `ratio NAME VALUE` lines: the time per query with rules over the time with the list.
#include "report.h"

#include "occurrences/recurringholidays.h"
#include "occurrences/schedule.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace zelvane::occ;

constexpr std::size_t kQueries = 1 << 16;

struct Calendar
{
    std::shared_ptr<const RecurringHolidays> rules;
    std::unique_ptr<HolidaySet> list;
};

Recurrence yearly(int month, std::vector<int> monthDays, std::vector<Recurrence::WeekdayN> days)
{
    Recurrence r;
    r.frequency = Recurrence::Frequency::Yearly;
    r.byMonth = {month};
    r.byMonthDay = std::move(monthDays);
    r.byDay = std::move(days);
    return r;
}

// The first day of the rule from 2000 on: its start.
Day firstOf(const Recurrence& r)
{
    std::optional<Day> first;
    ExpansionBudget budget{1 << 20};
    std::vector<Day> scratch;
    RecurrenceDays(r, dayFromCivil(2000, 1, 1))
        .between(dayFromCivil(2000, 1, 2), dayFromCivil(2000, 12, 31), budget, scratch, [&](Day d) {
            if (!first)
                first = d;
        });
    return *first;
}

Calendar makeCalendar(const std::vector<Recurrence>& rules)
{
    auto kept = std::make_shared<std::vector<RecurringHoliday>>();
    for (const Recurrence& r : rules)
        kept->push_back({r, r.frequency == Recurrence::Frequency::Daily ? dayFromCivil(2000, 1, 1)
                                                                        : firstOf(r)});
    Calendar c;
    c.rules = std::make_shared<RecurringHolidays>(
        kept, std::vector<std::int32_t>(), std::vector<std::uint32_t>(),
        std::vector<std::int32_t>(), dayFromCivil(2000, 1, 1), kLastDay);
    // The same days, listed: every month worked out once.
    std::vector<Day> days;
    std::vector<RecurringHolidays::Entry> month;
    ExpansionBudget budget{std::int64_t(1) << 60};
    for (std::int64_t m = 2000 * 12; m < 10000 * 12; ++m) {
        c.rules->month(m, budget, month);
        for (const auto& e : month)
            days.push_back(e.day);
    }
    c.list = std::make_unique<HolidaySet>(std::move(days), dayFromCivil(2000, 1, 1), kLastDay);
    return c;
}

struct Fixture
{
    Calendar national = makeCalendar({
        yearly(1, {1}, {}),       // New Year
        yearly(1, {}, {{1, 3}}),  // the 3rd Monday of January
        yearly(5, {}, {{1, -1}}), // the last Monday of May
        yearly(7, {4}, {}),       // 4 July
        yearly(9, {}, {{1, 1}}),  // the 1st Monday of September
        yearly(11, {}, {{4, 4}}), // the 4th Thursday of November
        yearly(12, {25}, {}),     // Christmas
        yearly(12, {26}, {}),     // the day after
    });
    Calendar everyDay = makeCalendar({[] {
        Recurrence r;
        r.frequency = Recurrence::Frequency::Daily;
        return r;
    }()});
    std::vector<Day> days; // each in another month than the one before
    Fixture()
    {
        std::mt19937_64 random(20270103);
        const Day first = dayFromCivil(2000, 1, 1);
        days.resize(kQueries);
        for (Day& d : days)
            d = first + static_cast<Day>(random() % static_cast<std::uint64_t>(kLastDay - first));
    }
};
const Fixture* g_fixture = nullptr;

const HolidayOracle& oracleOf(const Calendar& c, bool rules,
                              std::unique_ptr<RecurringHolidayView>& view)
{
    if (!rules)
        return *c.list;
    view = std::make_unique<RecurringHolidayView>(c.rules);
    return *view;
}

void isHoliday(benchmark::State& state, const Calendar& c, bool rules)
{
    std::unique_ptr<RecurringHolidayView> view;
    const HolidayOracle& h = oracleOf(c, rules, view);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(h.holiday(g_fixture->days[i++ & (kQueries - 1)]));
}

// Business days (Monday to Friday but holidays) for the national holidays; only on holidays
// for every day.
void next(benchmark::State& state, const Calendar& c, bool rules, bool businessDays)
{
    std::unique_ptr<RecurringHolidayView> view;
    const HolidayOracle& h = oracleOf(c, rules, view);
    Schedule s;
    s.activeStart = dayFromCivil(2000, 1, 1) * kSecondsPerDay;
    s.holidays = &h;
    s.time.kind = TimeRule::Kind::List;
    s.time.seconds = {8 * 3600};
    s.days = Schedule::Days::List;
    DayRule day;
    if (businessDays) {
        day.kind = DayKind::Weekdays;
        day.weekdays = kBusinessDays;
    } else {
        day.kind = DayKind::DaysOfMonth;
        day.days = 0x7FFFFFFF;
        s.holidayTreatment = HolidayTreatment::Only;
    }
    s.specifications.push_back(DayRules{{day}, false, &h});
    const Occurrences o(std::move(s));
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            o.next(g_fixture->days[i++ & (kQueries - 1)] * kSecondsPerDay + 43200));
}

} // namespace

int main(int argc, char** argv)
{
    const Fixture fixture;
    g_fixture = &fixture;
    struct Shape
    {
        const char* name;
        const Calendar* calendar;
        bool businessDays;
    };
    const Shape shapes[] = {{"national", &fixture.national, true},
                            {"every_day", &fixture.everyDay, false}};
    for (const Shape& shape : shapes)
        for (const bool rules : {false, true}) {
            const std::string kept = rules ? "rules" : "list";
            benchmark::RegisterBenchmark(
                ("is_holiday/" + std::string(shape.name) + "/" + kept).c_str(),
                [&shape, rules](benchmark::State& s) { isHoliday(s, *shape.calendar, rules); })
                ->Repetitions(5);
            benchmark::RegisterBenchmark(("next/" + std::string(shape.name) + "/" + kept).c_str(),
                                         [&shape, rules](benchmark::State& s) {
                                             next(s, *shape.calendar, rules, shape.businessDays);
                                         })
                ->Repetitions(5);
        }
    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const Shape& shape : shapes)
        for (const char* what : {"is_holiday", "next"}) {
            const std::string base = std::string(what) + "/" + shape.name + "/";
            std::printf("ratio holiday_rules/%s_%s_vs_list %.3f\n", what, shape.name,
                        reporter.best(base + "rules") / reporter.best(base + "list"));
        }
    return 0;
}
