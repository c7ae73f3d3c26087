// SPDX-License-Identifier: MIT
// The engine's Validate and Description must cost time linear in the size of what they walk:
// a specific-days criterion with 1,000 day specifications against one with 100, and a day
// specification counted from a base chain 1,000 deep against one 100 deep. The figures are the
// time per day specification at the large size over the time per day specification at the
// small one (1 is perfectly linear).
//
// next_public_vs_core: the next occurrence through IOccurrences of criteria made through the
// registry (days of the month, the last day, n-th weekdays, every N days, some with times),
// against the engine's core answering the same rules on the same queries, which do not repeat.
//
// describe_translated: Description of the same rules in German over English. The engine takes
// its language from the process's locale once, so each language is measured in a child process
// of this run (this program with --describe-in-this-locale), both children alike.
#include "report.h"

#include <testsupport/scratchregistry.h>

#include <com/com.h>
#include <faultkit/faultkit.h>
#include <zelvane/zelvane.h>

#include <benchmark/benchmark.h>

#include "occurrences/numbers.h"
#include "occurrences/schedule.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kSmall = 100;
constexpr int kLarge = 1000;

template <class T> com::Ptr<T> create(const CLSID& clsid)
{
    com::Ptr<T> object;
    com::check(com::createInstance(clsid, object));
    return object;
}

com::Ptr<IDaySpecification> day(LONG kind, LONG months, LONG days, LONG weekdays, LONG offset,
                                LONG occurrence, IDaySpecification* base = nullptr)
{
    auto daySpec = create<IDaySpecification>(CLSID_DaySpecification);
    com::check(daySpec->put_Kind(kind));
    com::check(daySpec->put_FlagWordA(months));
    com::check(daySpec->put_EditMark(days));
    com::check(daySpec->put_FlagWordB(weekdays));
    com::check(daySpec->put_Offset(offset));
    com::check(daySpec->put_Occurrence(occurrence));
    com::check(daySpec->putref_Base(base));
    return daySpec;
}

// Day specifications of every kind; every fifth gives a warning, so findings are made too.
com::Ptr<IDayListCriterion> criterionWith(int count)
{
    auto criterion = create<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    com::check(criterion->get_DaySpecifications(specs.put()));
    for (int i = 0; i < count; ++i) {
        com::Ptr<IDaySpecification> daySpec;
        switch (i % 5) {
        case 0:
            daySpec = day(zelvane::KindDaysOfMonth, 0x041, 0x40004001, 0, 0, 1);
            break;
        case 1:
            daySpec = day(zelvane::KindWeekdays, 0xFFF, 0, 0x00A, 0, 1);
            break;
        case 2:
            daySpec = day(zelvane::KindFloating, 0x249, 0, 0x002, -2, 2);
            break;
        case 3:
            daySpec = day(zelvane::KindFloating, 0xFFF, 0, 0x020, 0, 1,
                          day(zelvane::KindEaster, 0xFFF, 0, 0, 3, 1).get());
            break;
        default:
            daySpec = day(zelvane::KindEndOfMonth, 0x924, 0, 0, 400, 1);
            break;
        }
        com::check(specs->Add(daySpec.get()));
    }
    return criterion;
}

// An n-th weekday counted from `depth` base days, the last of which gives a warning.
com::Ptr<IDaySpecification> chainOf(int depth)
{
    com::Ptr<IDaySpecification> daySpec = day(zelvane::KindEaster, 0xFFF, 0, 0, -400, 1);
    for (int i = 0; i < depth; ++i)
        daySpec = day(zelvane::KindFloating, 0xFFF, 0, 1u << (i % 11), i % 7 - 3, 1 + i % 32,
                      daySpec.get());
    return daySpec;
}

template <class Object>
void validate(benchmark::State& state, Object* object, ErrorItems* collection)
{
    auto validating = com::Ptr<Object>(object).template as<ISelfValidating>();
    for (auto _ : state) {
        com::check(collection->Clear());
        LONG added = 0;
        com::check(validating->Validate(collection, &added));
        benchmark::DoNotOptimize(added);
    }
}

template <class Object> void describe(benchmark::State& state, Object* object)
{
    for (auto _ : state) {
        com::Bstr text;
        com::check(object->get_Description(text.put()));
        benchmark::DoNotOptimize(text.get());
    }
}

std::string nameOf(const char* benchmark, int size)
{
    std::string name(benchmark);
    name += '/';
    name += std::to_string(size);
    return name;
}

// One rule in both forms: a criterion made through the registry and the core's schedule.
struct Rule
{
    com::Ptr<IOccurrences> object;
    zelvane::occ::Occurrences core;
};

// The core's rule from the numbers written into the DaySpecification object.
zelvane::occ::DayRule coreDay(int kind, std::uint32_t months, std::uint32_t days,
                              std::uint32_t weekdays, int occurrence)
{
    namespace numbers = zelvane::occ::numbers;
    zelvane::occ::DayRule r;
    r.kind = numbers::dayKind(kind);
    r.months = months;
    r.days = days;
    r.weekdays = numbers::weekdayClasses(weekdays);
    r.occurrence = numbers::occurrence(occurrence);
    return r;
}

std::vector<Rule> publicAndCoreRules()
{
    namespace occ = zelvane::occ;
    std::mt19937 rnd(5150);
    std::vector<Rule> rules;
    const DATE start = 366; // 1 January 1901
    for (int i = 0; i < 64; ++i) {
        occ::Schedule s;
        s.activeStart = occ::secondsFromDate(start);
        com::Ptr<IOccurrences> object;
        if (i % 4 == 3) {
            auto criterion = create<IDayIntervalCriterion>(CLSID_DayIntervalCriterion);
            const LONG n = 1 + static_cast<LONG>(rnd() % 30);
            com::check(criterion->put_DayInterval(n));
            s.days = occ::Schedule::Days::Interval;
            s.dayInterval = n;
            object = criterion.as<IOccurrences>();
            com::check(criterion->put_ActiveStart(com::Variant::fromDate(start)));
        } else {
            const std::uint32_t months = 1 + rnd() % 0xFFF;
            const std::uint32_t days = 1u << (rnd() % 31);
            const std::uint32_t weekday = 1u << (rnd() % 7);
            const LONG occurrence = 2 + static_cast<LONG>(rnd() % 4);
            auto criterion = create<IDayListCriterion>(CLSID_DayListCriterion);
            com::Ptr<IDaySpecifications> specs;
            com::check(criterion->get_DaySpecifications(specs.put()));
            occ::DayRule rule;
            if (i % 4 == 0) {
                com::check(specs->Add(day(zelvane::KindDaysOfMonth, months, days, 0, 0, 1).get()));
                rule = coreDay(1, months, days, 0, 1);
            } else if (i % 4 == 1) {
                com::check(specs->Add(day(zelvane::KindEndOfMonth, months, 0, 0, 0, 1).get()));
                rule = coreDay(4, months, 0, 0, 1);
            } else {
                com::check(specs->Add(
                    day(zelvane::KindFloating, months, 0, weekday, 0, occurrence).get()));
                rule = coreDay(3, months, 0, weekday, occurrence);
            }
            s.days = occ::Schedule::Days::List;
            s.specifications.push_back(occ::DayRules{{rule}, false, nullptr});
            object = criterion.as<IOccurrences>();
            com::check(criterion->put_ActiveStart(com::Variant::fromDate(start)));
        }
        if (i % 3 == 0) {
            auto times = create<ITimeList>(CLSID_TimeListSpecification);
            for (int minute : {9 * 60, 12 * 60 + 30, 18 * 60})
                com::check(times->Add(com::Variant::fromDate(minute / 1440.0)));
            com::check(object.as<IDateTimeCriterion>()->putref_TimePart(
                times.as<ITimeSpecification>().get()));
            s.time.kind = occ::TimeRule::Kind::List;
            s.time.seconds = {9 * 3600, 12 * 3600 + 1800, 18 * 3600};
        }
        rules.push_back({object, occ::Occurrences(std::move(s))});
    }
    return rules;
}

struct NextQuery
{
    std::uint32_t rule;
    DATE after;
};

std::vector<NextQuery> nextQueries(std::size_t rules)
{
    std::mt19937 rnd(77);
    std::vector<NextQuery> q(1 << 16);
    for (NextQuery& x : q)
        x = {static_cast<std::uint32_t>(rnd() % rules),
             // 1990 to 2050, at any second of the day
             32874 + static_cast<double>(rnd() % (365 * 60)) + (rnd() % 86400) / 86400.0};
    return q;
}

void nextPublic(benchmark::State& state, const std::vector<Rule>& rules,
                const std::vector<NextQuery>& q)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const NextQuery& x = q[i++ & (q.size() - 1)];
        VARIANT v;
        rules[x.rule].object->NextOccurrence(x.after, &v);
        benchmark::DoNotOptimize(v.date);
    }
}

void nextCore(benchmark::State& state, const std::vector<Rule>& rules,
              const std::vector<NextQuery>& q)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const NextQuery& x = q[i++ & (q.size() - 1)];
        benchmark::DoNotOptimize(rules[x.rule].core.next(zelvane::occ::secondsFromDate(x.after)));
    }
}

// Both forms must give the same answers, or the comparison means nothing.
long disagreements(const std::vector<Rule>& rules, const std::vector<NextQuery>& q)
{
    long differ = 0;
    for (std::size_t i = 0; i < 2000; ++i) {
        const NextQuery& x = q[i];
        com::Variant v;
        com::check(rules[x.rule].object->NextOccurrence(x.after, v.put()));
        const auto core = rules[x.rule].core.next(zelvane::occ::secondsFromDate(x.after));
        const bool same = core ? v.vt == VT_DATE && zelvane::occ::secondsFromDate(v.date) == *core
                               : v.vt == VT_NULL;
        differ += same ? 0 : 1;
    }
    return differ;
}

// Keeps the best time per iteration of each benchmark over its repetitions: other work on the
// machine only ever adds time.
class CapturingReporter : public bench::Reporter
{
public:
    std::map<std::string, double> bestTime; // seconds per iteration
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            const double t = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto [it, added] = bestTime.emplace(r.run_name.function_name, t);
            if (!added)
                it->second = std::min(it->second, t);
        }
        bench::Reporter::ReportRuns(runs);
    }
    double perItem(const std::string& name, int size) const
    {
        auto it = bestTime.find(nameOf(name.c_str(), size));
        return it == bestTime.end() ? 0 : it->second / size;
    }
    // Time per item at the large size over time per item at the small size.
    double growth(const std::string& name) const
    {
        const double small = perItem(name, kSmall);
        return small > 0 ? perItem(name, kLarge) / small : 0;
    }
};

// 500 DaySpecification objects that do not repeat: every kind, with months, days, weekday classes,
// offsets and occurrences drawn from a fixed sequence, some counted from a base day.
com::Ptr<IDayListCriterion> variedCriterion()
{
    auto criterion = create<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    com::check(criterion->get_DaySpecifications(specs.put()));
    unsigned seed = 12345;
    auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    };
    for (int i = 0; i < 500; ++i) {
        const LONG months = static_cast<LONG>(next(0xFFF) + 1);
        const LONG days = static_cast<LONG>(next(0x7FFFFFFF) | 1);
        const LONG weekday = 1 << next(11);
        const LONG offset = static_cast<LONG>(next(21)) - 10;
        const LONG occurrence = static_cast<LONG>(next(32)) + 1;
        const LONG kind = static_cast<LONG>(i % 5) + 1;
        com::Ptr<IDaySpecification> base;
        if (kind == zelvane::KindFloating && next(2) == 0)
            base = day(zelvane::KindEaster, 0xFFF, 0, 0, offset, 1);
        com::check(specs->Add(day(kind, months, kind == zelvane::KindDaysOfMonth ? days : 0,
                                  kind == zelvane::KindWeekdays ? weekday | 0x40 : weekday, offset,
                                  occurrence, base.get())
                                  .get()));
    }
    auto times = create<ITimeList>(CLSID_TimeListSpecification);
    for (int minute : {480, 750, 1035})
        com::check(times->Add(com::Variant::fromDate(minute / 1440.0)));
    com::check(criterion->putref_TimePart(times.as<ITimeSpecification>().get()));
    com::check(criterion->put_ActiveEnd(com::Variant::fromDate(47848.75)));
    return criterion;
}

// The child's part: the best time of one Description of the varied rules, in seconds.
int describeInThisLocale(int argc, char** argv)
{
    com::Ptr<IDayListCriterion> criterion;
    try {
        criterion = variedCriterion();
    } catch (const com::Error& e) {
        std::fprintf(stderr, "cannot build the objects: 0x%08X\n", static_cast<unsigned>(e.code()));
        return 1;
    }
    IDayListCriterion* c = criterion.get();
    // The first description of the process: the catalog, the locale's names and ICU's rules
    // are read now.
    const auto start = std::chrono::steady_clock::now();
    {
        com::Bstr text;
        com::check(c->get_Description(text.put()));
    }
    const std::chrono::duration<double> first = std::chrono::steady_clock::now() - start;
    benchmark::RegisterBenchmark("describe/varied", [c](benchmark::State& st) { describe(st, c); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(9);
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("describe_seconds %.9f\n", reporter.bestTime["describe/varied"]);
    std::printf("describe_first_seconds %.9f\n", first.count());
    return 0;
}

// Runs this program in a locale for describeInThisLocale() and reads its figure; 0 on failure.
double describeTimeIn(const char* self, const char* locale, double* first)
{
    const std::string command = std::string("LC_ALL=") + locale + " '" + self +
                                "' --describe-in-this-locale --benchmark_color=false";
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return 0;
    double seconds = 0;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        std::fputs(line, stdout);
        std::sscanf(line, "describe_seconds %lf", &seconds);
        std::sscanf(line, "describe_first_seconds %lf", first);
    }
    return pclose(child) == 0 ? seconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // A child for describeInThisLocale() reads the parent's registry.
    if (argc > 1 && std::string(argv[1]) == "--describe-in-this-locale") {
        argv[1] = argv[0];
        return describeInThisLocale(argc - 1, argv + 1);
    }
    // A registry of this run's own with the freshly built engine and error library.
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll({"faultkit", "zelvane"}, &error)) {
        std::fprintf(stderr, "bench_engine: %s\n", error.c_str());
        return 1;
    }

    std::map<int, com::Ptr<IDayListCriterion>> criteria;
    std::map<int, com::Ptr<IDaySpecification>> chains;
    com::Ptr<ErrorItems> collection;
    try {
        collection = create<ErrorItems>(CLSID_ErrorItems);
        for (int size : {kSmall, kLarge}) {
            criteria[size] = criterionWith(size);
            chains[size] = chainOf(size);
        }
    } catch (const com::Error& e) {
        std::fprintf(stderr, "cannot build the objects: 0x%08X\n", static_cast<unsigned>(e.code()));
        return 1;
    }
    std::vector<Rule> rules;
    try {
        rules = publicAndCoreRules();
    } catch (const com::Error& e) {
        std::fprintf(stderr, "cannot build the rules: 0x%08X\n", static_cast<unsigned>(e.code()));
        return 1;
    }
    const std::vector<NextQuery> queries = nextQueries(rules.size());
    const long differ = disagreements(rules, queries);
    if (differ)
        std::fprintf(stderr, "bench_engine: %ld of 2000 public answers differ from the core's\n",
                     differ);
    benchmark::RegisterBenchmark("next/public", [&](benchmark::State& st) {
        nextPublic(st, rules, queries);
    })->Repetitions(5);
    benchmark::RegisterBenchmark("next/core", [&](benchmark::State& st) {
        nextCore(st, rules, queries);
    })->Repetitions(5);
    for (int size : {kSmall, kLarge}) {
        IDayListCriterion* c = criteria[size].get();
        IDaySpecification* s = chains[size].get();
        ErrorItems* e = collection.get();
        benchmark::RegisterBenchmark(nameOf("specs/validate", size).c_str(),
                                     [c, e](benchmark::State& st) { validate(st, c, e); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9);
        benchmark::RegisterBenchmark(nameOf("specs/describe", size).c_str(),
                                     [c](benchmark::State& st) { describe(st, c); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9);
        benchmark::RegisterBenchmark(nameOf("chain/validate", size).c_str(),
                                     [s, e](benchmark::State& st) { validate(st, s, e); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9);
        benchmark::RegisterBenchmark(nameOf("chain/describe", size).c_str(),
                                     [s](benchmark::State& st) { describe(st, s); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(9);
    }
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Turn about, the best of three each: other work on the machine only ever adds time.
    double english = 0, german = 0, englishFirst = 0, germanFirst = 0;
    for (int round = 0; round < 3; ++round) {
        const double e = describeTimeIn(argv[0], "C", &englishFirst);
        const double g = describeTimeIn(argv[0], "de_DE.UTF-8", &germanFirst);
        english = english > 0 && (e <= 0 || english < e) ? english : e;
        german = german > 0 && (g <= 0 || german < g) ? german : g;
    }

    const double specsValidate = reporter.growth("specs/validate");
    const double specsDescribe = reporter.growth("specs/describe");
    const double chainValidate = reporter.growth("chain/validate");
    const double chainDescribe = reporter.growth("chain/describe");
    std::printf("ratio per_spec_growth %.3f\n", std::max(specsValidate, specsDescribe));
    std::printf("ratio chain_growth %.3f\n", std::max(chainValidate, chainDescribe));
    std::printf("ratio per_spec_growth_validate %.3f\n", specsValidate);
    std::printf("ratio per_spec_growth_description %.3f\n", specsDescribe);
    std::printf("ratio chain_growth_validate %.3f\n", chainValidate);
    std::printf("ratio chain_growth_description %.3f\n", chainDescribe);
    std::printf("figure validate_per_spec_1000 %.3f us\n",
                1e6 * reporter.perItem("specs/validate", kLarge));
    std::printf("figure describe_per_spec_1000 %.3f us\n",
                1e6 * reporter.perItem("specs/describe", kLarge));
    std::printf("figure validate_per_base_day_1000 %.3f us\n",
                1e6 * reporter.perItem("chain/validate", kLarge));
    std::printf("figure describe_per_base_day_1000 %.3f us\n",
                1e6 * reporter.perItem("chain/describe", kLarge));
    std::printf("ratio describe_translated %.3f\n", english > 0 ? german / english : 0);
    const double core = reporter.bestTime["next/core"];
    if (core > 0)
        std::printf("ratio next_public_vs_core %.3f\n", reporter.bestTime["next/public"] / core);
    std::printf("figure next_public_ns %.1f ns\n", 1e9 * reporter.bestTime["next/public"]);
    std::printf("figure next_core_ns %.1f ns\n", 1e9 * core);
    std::printf("figure describe_varied_english %.3f ms\n", 1e3 * english);
    std::printf("figure describe_varied_german %.3f ms\n", 1e3 * german);
    std::printf("figure describe_first_english %.3f ms\n", 1e3 * englishFirst);
    std::printf("figure describe_first_german %.3f ms\n", 1e3 * germanFirst);

    rules.clear();
    criteria.clear();
    chains.clear();
    collection.reset();
    CoUninitialize();
    return differ ? 1 : 0;
}
