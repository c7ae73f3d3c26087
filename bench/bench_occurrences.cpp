// SPDX-License-Identifier: MIT
// When rules fire, measured on the engine's occurrence rules (the plain C++ core the COM
// objects wrap):
// - next_vs_libical: the next occurrence of rules both can express (days of the month, the
//   last day, the n-th weekday, every N days) against the libical that Debian ships, whose
//   date steps go through ICU: an iterator created once per rule and moved to each query's
//   day with icalrecur_iterator_set_start (which jumps there rather than walking from
//   DTSTART), and a fresh iterator started near the query;
// - next_vs_dateutil: the same rules and queries against python-dateutil's rrule, whose date
//   arithmetic is plain Python, in a child process that times itself, with dtstart at the
//   query day (for every N days, the first day of the rule's grid on or after it): its best
//   case;
// - horizon_growth: the next occurrence 400 years after the active start against one a day
//   after it;
// - never_vs_firing: rules that never fire (the 6th Monday, 30 February, a base day that never
//   occurs, an active range that has ended) against rules of the same shape that fire;
// - next_1m_s: building and asking 1,000,000 mixed criteria for their next occurrence;
// - zoned_next_vs_floating: the next instant of rules read in a time zone (the zone layer over
//   the same core) against the next occurrence of the same rules floating, on the same rules and
//   queries; zoned_next_1m_s: 1,000,000 next-instant queries over a mix of rules and zones;
// - export_ms, import_ms: iCalendar through the engine's COM objects (bench_icalendar.cpp).
// Queries come from a seeded generator and do not repeat within a run.
#include "bench_icalendar.h"
#include "occurrences/numbers.h"
#include "occurrences/schedule.h"
#include "occurrences/zoned.h"
#include "zonedata.h"

#include <benchmark/benchmark.h>
#include <libical/ical.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace zelvane::occ;

constexpr std::size_t kQueries = 1 << 16;
constexpr std::size_t kRules = 256;

struct Expressible
{
    std::string rrule;
    Day dtstart;
    Schedule schedule;
};

// A day rule from the numbers a host writes into a DaySpecification object.
DayRule dayRule(long kind, std::uint32_t months, std::uint32_t days, std::uint32_t weekdays,
                std::int64_t offset, long occurrence)
{
    return {numbers::dayKind(kind),         months, days, numbers::weekdayClasses(weekdays), offset,
            numbers::occurrence(occurrence)};
}

Schedule onDays(DayRule rule)
{
    Schedule s;
    s.days = Schedule::Days::List;
    s.activeStart = dayFromCivil(1900, 1, 1) * kSecondsPerDay;
    s.specifications.push_back(DayRules{{rule}, false, nullptr});
    return s;
}

std::uint32_t monthBits(const std::vector<int>& months)
{
    std::uint32_t b = 0;
    for (int m : months)
        b |= 1u << (m - 1);
    return b;
}

std::string monthList(const std::vector<int>& months)
{
    std::string s;
    for (int m : months)
        s += (s.empty() ? "" : ",") + std::to_string(m);
    return s;
}

std::vector<Expressible> expressibleRules(std::mt19937& rnd)
{
    static const char* const days[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    std::vector<Expressible> rules;
    for (std::size_t i = 0; i < kRules; ++i) {
        std::vector<int> months;
        for (int m = 1; m <= 12; ++m)
            if (rnd() % 3 != 0)
                months.push_back(m);
        if (months.empty())
            months.push_back(1 + static_cast<int>(rnd() % 12));
        const std::uint32_t mb = monthBits(months);
        const Day start = dayFromCivil(1900, 1, 1);
        switch (i % 4) {
        case 0: {
            const int d = 1 + static_cast<int>(rnd() % 28);
            rules.push_back(
                {"FREQ=MONTHLY;BYMONTH=" + monthList(months) + ";BYMONTHDAY=" + std::to_string(d),
                 start, onDays(dayRule(1, mb, 1u << (d - 1), 0, 0, 1))});
            break;
        }
        case 1:
            rules.push_back({"FREQ=MONTHLY;BYMONTH=" + monthList(months) + ";BYMONTHDAY=-1", start,
                             onDays(dayRule(1, mb, 1u << 30, 0, 0, 1))});
            break;
        case 2: {
            const int k = 1 + static_cast<int>(rnd() % 5); // 5 = the last
            const int w = static_cast<int>(rnd() % 7);
            rules.push_back({"FREQ=MONTHLY;BYMONTH=" + monthList(months) +
                                 ";BYDAY=" + (k == 5 ? "-1" : std::to_string(k)) + days[w],
                             start, onDays(dayRule(3, mb, 0, 1u << w, 0, k == 5 ? 32 : k + 1))});
            break;
        }
        default: {
            const int n = 1 + static_cast<int>(rnd() % 30);
            const Day anchor = start + static_cast<Day>(rnd() % 365);
            Schedule s;
            s.days = Schedule::Days::Interval;
            s.dayInterval = n;
            s.activeStart = anchor * kSecondsPerDay;
            rules.push_back({"FREQ=DAILY;INTERVAL=" + std::to_string(n), anchor, std::move(s)});
            break;
        }
        }
    }
    return rules;
}

struct Query
{
    std::uint32_t rule;
    Day from;
};

std::vector<Query> queries(std::mt19937& rnd, Day first, Day span)
{
    std::vector<Query> q(kQueries);
    for (Query& x : q)
        x = {static_cast<std::uint32_t>(rnd() % kRules), first + static_cast<Day>(rnd() % span)};
    return q;
}

icaltimetype icalDay(Day d)
{
    const Civil c = civilFromDay(d);
    // A date with its time fields at zero: icaltime_null_date() leaves them at -1, which
    // libical's DAILY stepping then misreads.
    icaltimetype t = icaltime_null_time();
    t.year = static_cast<int>(c.year);
    t.month = c.month;
    t.day = c.day;
    t.is_date = 1;
    return t;
}

struct Fixture
{
    std::vector<Expressible> rules;
    std::vector<Occurrences> ours;
    std::vector<icalrecur_iterator*> theirs;
    std::vector<Query> near;
    std::vector<Query> far;
    std::vector<Query> tomorrow;
    std::vector<Query> in400Years;
    long checks = 0;
    long mismatches = 0;

    Fixture()
    {
        std::mt19937 rnd(20241225);
        rules = expressibleRules(rnd);
        for (const Expressible& r : rules) {
            ours.emplace_back(r.schedule);
            const icalrecurrencetype recurrence = icalrecurrencetype_from_string(r.rrule.c_str());
            theirs.push_back(icalrecur_iterator_new(recurrence, icalDay(r.dtstart)));
        }
        near = queries(rnd, dayFromCivil(1990, 1, 1), 365 * 60);
        far = queries(rnd, dayFromCivil(1901, 1, 1), 365 * 190);
        for (std::size_t i = 0; i < kQueries; ++i) {
            const auto rule = static_cast<std::uint32_t>(rnd() % kRules);
            const Day start = dayOfSeconds(rules[rule].schedule.activeStart);
            const Day jitter = static_cast<Day>(rnd() % 28);
            tomorrow.push_back({rule, start + 1 + jitter});
            in400Years.push_back({rule, start + kCycle + 1 + jitter});
        }
        // Both must agree, or the comparison means nothing.
        for (std::size_t i = 0; i < 2000; ++i) {
            const Query& q = near[i];
            const auto mine = ours[q.rule].next(q.from * kSecondsPerDay - 1);
            icalrecur_iterator_set_start(theirs[q.rule], icalDay(q.from));
            const icaltimetype t = icalrecur_iterator_next(theirs[q.rule]);
            const Day their = dayFromCivil(t.year, t.month, t.day);
            ++checks;
            if (!mine || dayOfSeconds(*mine) != their)
                ++mismatches;
        }
    }
    ~Fixture()
    {
        for (icalrecur_iterator* it : theirs)
            icalrecur_iterator_free(it);
    }
};

Fixture* g_fixture = nullptr;

void nextOurs(benchmark::State& state, const std::vector<Query>& q)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = q[i++ & (kQueries - 1)];
        benchmark::DoNotOptimize(g_fixture->ours[x.rule].next(x.from * kSecondsPerDay - 1));
    }
}

void nextLibical(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = g_fixture->near[i++ & (kQueries - 1)];
        icalrecur_iterator* it = g_fixture->theirs[x.rule];
        icalrecur_iterator_set_start(it, icalDay(x.from));
        benchmark::DoNotOptimize(icalrecur_iterator_next(it));
    }
}

// A second, kinder baseline: a fresh iterator per query whose DTSTART is the query's month (or,
// every N days, the first day of the rule on or after the query day), so that libical does not
// walk from the rule's first day; the rules are the same.
void nextLibicalFresh(benchmark::State& state)
{
    std::vector<icalrecurrencetype> recurrences;
    for (const Expressible& r : g_fixture->rules)
        recurrences.push_back(icalrecurrencetype_from_string(r.rrule.c_str()));
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& x = g_fixture->near[i++ & (kQueries - 1)];
        const Expressible& r = g_fixture->rules[x.rule];
        Day start;
        if (r.schedule.days == Schedule::Days::Interval) {
            const Day n = r.schedule.dayInterval;
            start = r.dtstart + (x.from - r.dtstart + n - 1) / n * n;
        } else {
            const Civil c = civilFromDay(x.from);
            start = dayFromCivil(c.year, c.month, 1);
        }
        icalrecur_iterator* it = icalrecur_iterator_new(recurrences[x.rule], icalDay(start));
        icaltimetype t = icalrecur_iterator_next(it);
        while (!icaltime_is_null_time(t) && dayFromCivil(t.year, t.month, t.day) < x.from)
            t = icalrecur_iterator_next(it);
        benchmark::DoNotOptimize(t);
        icalrecur_iterator_free(it);
    }
}

// Rules that never fire and rules of the same shape that do.
std::vector<Occurrences> neverOrFiring(bool never)
{
    std::vector<Occurrences> out;
    const std::uint32_t all = 0xFFF;
    // The 6th Monday / the 1st Monday.
    out.emplace_back(onDays(dayRule(3, all, 0, 1u << 1, 0, never ? 7 : 2)));
    // 30 February / 28 February.
    out.emplace_back(onDays(dayRule(1, 1u << 1, 1u << (never ? 29 : 27), 0, 0, 1)));
    // The 1st Monday counted from 30 February / from 28 February.
    Schedule chained = onDays(dayRule(3, all, 0, 1u << 1, 0, 2));
    chained.specifications[0].chain.push_back(
        dayRule(1, 1u << 1, 1u << (never ? 29 : 27), 0, 0, 1));
    out.emplace_back(std::move(chained));
    // Day 1 of every month in a range that ended in 1950 / that has no end.
    Schedule ended = onDays(dayRule(1, all, 1u, 0, 0, 1));
    if (never)
        ended.activeEnd = dayFromCivil(1950, 1, 1) * kSecondsPerDay;
    out.emplace_back(std::move(ended));
    return out;
}

void nextOf(benchmark::State& state, const std::vector<Occurrences>& rules)
{
    std::mt19937 rnd(7);
    std::vector<Seconds> after(kQueries);
    for (Seconds& a : after)
        a = (dayFromCivil(1990, 1, 1) + static_cast<Day>(rnd() % (365 * 60))) * kSecondsPerDay;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++;
        benchmark::DoNotOptimize(rules[k % rules.size()].next(after[k & (kQueries - 1)]));
    }
}

// 1,000,000 criteria of every kind (every N days and the five DaySpecification kinds with
// random fields, about a tenth of which never fire), no time part, a time interval or a
// time list, holiday treatment 0 (70 %), 1 (20 %) or 2 (10 %) with a calendar of about 900
// holidays over 2000-2099; each is built from compact seeds inside the measured loop and asked
// for its next occurrence after a random day within 50 years of its start.
double millionCriteria(long* fired)
{
    struct Seed
    {
        std::uint32_t kind, months, days, weekday, occurrence, interval, times, treatment;
        std::int32_t offset;
        Day start, after;
    };
    std::mt19937 rnd(99);
    std::vector<Day> holidayDays;
    for (Day d = dayFromCivil(2000, 1, 1); d < dayFromCivil(2100, 1, 1); d += 17 + rnd() % 40)
        holidayDays.push_back(d);
    const HolidaySet holidays(holidayDays, dayFromCivil(2000, 1, 1), dayFromCivil(2099, 12, 31));
    std::vector<Seed> seeds(1000000);
    for (Seed& s : seeds) {
        s.kind = rnd() % 6; // 0 every N days, 1..5 the DaySpecification kinds
        s.months = 1 + rnd() % 0xFFF;
        s.days = 1u << (rnd() % 31);
        s.weekday = 1u << (rnd() % 11);
        s.occurrence = 1 + rnd() % 32;
        s.interval = 1 + rnd() % 30;
        s.times = rnd() % 3;
        // Most criteria treat holidays like other days; "only on holidays" is the rarest.
        const std::uint32_t t = rnd() % 10;
        s.treatment = t < 7 ? 0 : t < 9 ? 1 : 2;
        s.offset = static_cast<std::int32_t>(rnd() % 61) - 30;
        s.start = dayFromCivil(1950, 1, 1) + static_cast<Day>(rnd() % (365 * 100));
        s.after = s.start + static_cast<Day>(rnd() % (365 * 50));
    }
    const auto begin = std::chrono::steady_clock::now();
    long count = 0;
    for (const Seed& s : seeds) {
        Schedule sc;
        sc.activeStart = s.start * kSecondsPerDay;
        sc.holidayTreatment = numbers::holidayTreatment(s.treatment);
        sc.holidays = &holidays;
        if (s.kind == 0) {
            sc.days = Schedule::Days::Interval;
            sc.dayInterval = s.interval;
        } else {
            sc.days = Schedule::Days::List;
            DayRule r = dayRule(s.kind, s.months, s.days, s.weekday, s.offset, s.occurrence);
            if (s.kind == 2)
                r.weekdays = s.weekday | (s.weekday << 1 & 0x7FF);
            sc.specifications.push_back(DayRules{{r}, false, &holidays});
        }
        if (s.times == 1) {
            sc.time.kind = TimeRule::Kind::Interval;
            sc.time.unit = numbers::timeUnit(2);
            sc.time.interval = 15;
            sc.time.startSecond = 8 * 3600;
            sc.time.endSecond = 17 * 3600;
        } else if (s.times == 2) {
            sc.time.kind = TimeRule::Kind::List;
            sc.time.seconds = {9 * 3600, 12 * 3600 + 30 * 60, 18 * 3600};
        }
        const Occurrences o(std::move(sc));
        count += o.next(s.after * kSecondsPerDay + 43200).has_value();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    *fired = count;
    return took.count();
}

// The first day of a rule's own grid on or after `from`, or `from` itself for rules with no
// grid: a baseline started there answers with its first occurrence.
Day baselineStart(const Expressible& r, Day from)
{
    if (r.schedule.days != Schedule::Days::Interval)
        return from;
    const Day n = r.schedule.dayInterval;
    return r.dtstart + (from - r.dtstart + n - 1) / n * n;
}

std::string ymd(Day d)
{
    const Civil c = civilFromDay(d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", static_cast<int>(c.year), c.month, c.day);
    return text;
}

// python-dateutil on the first kDateutilQueries of the near queries, in a child process that
// times itself: nanoseconds per query, or a negative number when the child could not run.
// Every answer is checked against ours; *mismatches counts those that differ.
constexpr std::size_t kDateutilQueries = 20000;

double dateutilNanoseconds(long* mismatches)
{
    char input[] = "/tmp/bench_occurrences_in_XXXXXX";
    char output[] = "/tmp/bench_occurrences_out_XXXXXX";
    const int in = mkstemp(input), out = mkstemp(output);
    double ns = -1;
    if (in >= 0 && out >= 0) {
        std::string text;
        for (const Expressible& r : g_fixture->rules)
            text += "R " + r.rrule + "\n";
        for (std::size_t i = 0; i < kDateutilQueries; ++i) {
            const Query& q = g_fixture->near[i];
            text += "Q " + std::to_string(q.rule) + " " +
                    ymd(baselineStart(g_fixture->rules[q.rule], q.from)) + "\n";
        }
        const bool written = write(in, text.data(), text.size()) == ssize_t(text.size()) &&
                             lseek(in, 0, SEEK_SET) == 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in, 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        char python[] = "/usr/bin/python3";
        char script[] = ZELVANE_BENCH_SOURCE_DIR "/dateutil_next.py";
        char* args[] = {python, script, nullptr};
        pid_t pid = 0;
        int status = 0;
        if (written && posix_spawn(&pid, python, &actions, nullptr, args, environ) == 0 &&
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            FILE* answers = std::fopen(output, "r");
            char line[64];
            std::size_t i = 0;
            while (answers && std::fgets(line, sizeof line, answers)) {
                if (std::strncmp(line, "ns_per_query ", 13) == 0) {
                    ns = std::strtod(line + 13, nullptr);
                    break;
                }
                if (i >= kDateutilQueries)
                    break;
                const Query& q = g_fixture->near[i++];
                const auto mine = g_fixture->ours[q.rule].next(q.from * kSecondsPerDay - 1);
                if (!mine || ymd(dayOfSeconds(*mine)) != std::string(line, 8))
                    ++*mismatches;
            }
            if (answers)
                std::fclose(answers);
            if (i != kDateutilQueries)
                ns = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    for (const auto& [fd, name] : {std::pair{in, input}, std::pair{out, output}})
        if (fd >= 0) {
            close(fd);
            unlink(name);
        }
    return ns;
}

// Zones with every kind of change: one and two per year, 30 minutes (Lord Howe), a skipped
// day (Apia), an odd offset (Kathmandu), the southern hemisphere, a rule changed in 2023 (Nuuk).
const char16_t* const kZones[] = {
    u"America/New_York", u"Europe/Berlin",       u"Australia/Lord_Howe", u"Pacific/Apia",
    u"Asia/Kathmandu",   u"Australia/Sydney",    u"America/Nuuk",        u"America/Sao_Paulo",
    u"Europe/London",    u"America/Los_Angeles", u"Asia/Tokyo",          u"UTC"};

// The day rules of the fixture with times of day: a list around the night's clock changes,
// every 15 minutes from 1:00 to 4:00, every hour, or 00:00 alone.
struct ZonedFixture
{
    std::vector<Occurrences> rules;
    std::vector<ZonedOccurrences> zoned;
    // UTC instants and the same numbers read as wall-clock times; 1970 to 2100, no repeats.
    std::vector<std::pair<std::uint32_t, Seconds>> queries;

    explicit ZonedFixture(const std::vector<Expressible>& days)
    {
        std::mt19937 rnd(2023);
        rules.reserve(days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            Schedule s = days[i].schedule;
            switch (i % 4) {
            case 0:
                s.time.kind = TimeRule::Kind::List;
                s.time.seconds = {1 * 3600 + 30 * 60, 2 * 3600 + 30 * 60, 9 * 3600, 17 * 3600};
                break;
            case 1:
                s.time = {TimeRule::Kind::Interval, numbers::timeUnit(2), 15, 3600, 4 * 3600, {}};
                break;
            case 2:
                s.time = {TimeRule::Kind::Interval, numbers::timeUnit(3), 1, 0, 86399, {}};
                break;
            default:
                break;
            }
            rules.emplace_back(std::move(s));
        }
        std::vector<std::shared_ptr<const ZoneTable>> tables;
        for (const char16_t* name : kZones) {
            tables.push_back(zelvane::zoneTable(name));
            if (!tables.back())
                std::fprintf(
                    stderr, "bench_occurrences: no zone %s in this tz database\n",
                    std::string(name, name + std::char_traits<char16_t>::length(name)).c_str());
        }
        zoned.reserve(rules.size());
        for (std::size_t i = 0; i < rules.size(); ++i) {
            auto table = tables[i % tables.size()];
            zoned.emplace_back(rules[i], table ? table : tables.back(),
                               i % 3 == 0 ? ClockChanges::Skip : ClockChanges::Move);
        }
        const Seconds first = dayFromCivil(1970, 1, 1) * kSecondsPerDay;
        const Seconds span = Seconds(365 * 130) * kSecondsPerDay;
        queries.resize(kQueries);
        for (auto& [rule, at] : queries) {
            rule = static_cast<std::uint32_t>(rnd() % rules.size());
            at = first + static_cast<Seconds>((std::uint64_t(rnd()) << 32 | rnd()) % span);
        }
    }
};

ZonedFixture* g_zoned = nullptr;

void nextFloating(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [rule, at] = g_zoned->queries[i++ & (kQueries - 1)];
        benchmark::DoNotOptimize(g_zoned->rules[rule].next(at));
    }
}

void nextZoned(benchmark::State& state)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [rule, at] = g_zoned->queries[i++ & (kQueries - 1)];
        benchmark::DoNotOptimize(g_zoned->zoned[rule].next(at));
    }
}

// 1,000,000 next-instant queries, each rule in its zone, after instants that do not repeat.
double millionInstants(long* found)
{
    std::mt19937 rnd(31);
    const Seconds first = dayFromCivil(1970, 1, 1) * kSecondsPerDay;
    const Seconds span = Seconds(365 * 130) * kSecondsPerDay;
    std::vector<std::pair<std::uint32_t, Seconds>> asked(1000000);
    for (auto& [rule, at] : asked) {
        rule = static_cast<std::uint32_t>(rnd() % g_zoned->zoned.size());
        at = first + static_cast<Seconds>((std::uint64_t(rnd()) << 32 | rnd()) % span);
    }
    const auto begin = std::chrono::steady_clock::now();
    long count = 0;
    for (const auto& [rule, at] : asked)
        count += g_zoned->zoned[rule].next(at).has_value();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    *found = count;
    return took.count();
}

// The best time per iteration of each benchmark over its repetitions.
class CapturingReporter : public benchmark::ConsoleReporter
{
public:
    CapturingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> best;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto [it, added] = best.emplace(r.run_name.function_name, t);
            if (!added)
                it->second = std::min(it->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double ratio(const std::string& a, const std::string& b) const
    {
        const auto x = best.find(a), y = best.find(b);
        return x == best.end() || y == best.end() || y->second <= 0 ? 0 : x->second / y->second;
    }
};

} // namespace

int main(int argc, char** argv)
{
    Fixture fixture;
    g_fixture = &fixture;
    if (fixture.mismatches)
        std::fprintf(stderr, "bench_occurrences: %ld of %ld answers differ from libical's\n",
                     fixture.mismatches, fixture.checks);
    ZonedFixture zoned(fixture.rules);
    g_zoned = &zoned;
    const std::vector<Occurrences> never = neverOrFiring(true);
    const std::vector<Occurrences> firing = neverOrFiring(false);

    benchmark::RegisterBenchmark("next/ours", [](benchmark::State& s) {
        nextOurs(s, g_fixture->near);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("next/libical", nextLibical)->Repetitions(5);
    benchmark::RegisterBenchmark("next/libical_fresh", nextLibicalFresh)->Repetitions(5);
    benchmark::RegisterBenchmark("horizon/tomorrow", [](benchmark::State& s) {
        nextOurs(s, g_fixture->tomorrow);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("horizon/400_years", [](benchmark::State& s) {
        nextOurs(s, g_fixture->in400Years);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("rules/never", [&](benchmark::State& s) {
        nextOf(s, never);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("rules/firing", [&](benchmark::State& s) {
        nextOf(s, firing);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("zoned/floating", nextFloating)->Repetitions(5);
    benchmark::RegisterBenchmark("zoned/zoned", nextZoned)->Repetitions(5);
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    long fired = 0;
    double seconds = millionCriteria(&fired);
    seconds = std::min(seconds, millionCriteria(&fired));
    long instantsFound = 0;
    double zonedSeconds = millionInstants(&instantsFound);
    zonedSeconds = std::min(zonedSeconds, millionInstants(&instantsFound));

    long dateutilMismatches = 0;
    const double dateutilNs = dateutilNanoseconds(&dateutilMismatches);
    if (dateutilMismatches)
        std::fprintf(stderr, "bench_occurrences: %ld of %zu answers differ from dateutil's\n",
                     dateutilMismatches, kDateutilQueries);

    std::printf("figure libical_agreement %ld of %ld answers\n",
                fixture.checks - fixture.mismatches, fixture.checks);
    std::printf("ratio next_vs_libical %.3f (Debian's libical, date steps through ICU)\n",
                reporter.ratio("next/ours", "next/libical"));
    std::printf("ratio next_vs_libical_fresh_iterator %.3f\n",
                reporter.ratio("next/ours", "next/libical_fresh"));
    const auto ours = reporter.best.find("next/ours");
    if (dateutilNs > 0 && ours != reporter.best.end()) {
        std::printf("ratio next_vs_dateutil %.4f (python-dateutil's rrule, no ICU)\n",
                    ours->second * 1e9 / dateutilNs);
        std::printf("figure dateutil_agreement %ld of %zu answers\n",
                    static_cast<long>(kDateutilQueries) - dateutilMismatches, kDateutilQueries);
    } else {
        std::fprintf(stderr, "bench_occurrences: next_vs_dateutil not measured: /usr/bin/python3 "
                             "with python3-dateutil did not run\n");
    }
    std::printf("ratio horizon_growth %.3f\n",
                reporter.ratio("horizon/400_years", "horizon/tomorrow"));
    std::printf("ratio never_vs_firing %.3f\n", reporter.ratio("rules/never", "rules/firing"));
    std::printf("figure next_1m_s %.3f s\n", seconds);
    std::printf("figure next_1m_fired %ld criteria\n", fired);
    std::printf("ratio zoned_next_vs_floating %.3f\n",
                reporter.ratio("zoned/zoned", "zoned/floating"));
    std::printf("figure zoned_next_1m_s %.3f s\n", zonedSeconds);
    std::printf("figure zoned_next_1m_found %ld instants\n", instantsFound);
    printICalendarFigures();
    return fixture.mismatches || dateutilMismatches ? 1 : 0;
}
