// SPDX-License-Identifier: MIT
// EditCriterion on a specific-days criterion with ten day specifications, until the Date and
// Time Selection dialog is shown and idle, against a plain dialog of the same widgets.
#include "bench_dialogs.h"

#include <com/com.h>
#include <zelvane_ui/zelvane_ui.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The entries its day list shows here.
constexpr int kDaySpecifications = 10;

// Ends the process on failure instead of returning null, so callers use the result unchecked.
template <class T> com::Ptr<T> make(REFCLSID clsid)
{
    com::Ptr<T> object;
    if (FAILED(com::createInstance(clsid, object)) || !object) {
        std::fprintf(stderr, "cannot create a server object (is the registry set up?)\n");
        std::exit(1);
    }
    return object;
}

// Each entry gets its own day and month: with a count of 10, the first has day 1 and month 1, the
// last day 10 and month 10. Months wrap after 12 but days do not, so a count above 31 would ask
// for days no month has.
com::Ptr<ICriterion> dayListWithSpecifications(int count)
{
    auto criterion = make<IDayListCriterion>(CLSID_DayListCriterion);
    com::Ptr<IDaySpecifications> specs;
    criterion->get_DaySpecifications(specs.put());
    for (int i = 0; i < count; ++i) {
        auto daySpec = make<IDaySpecification>(CLSID_DaySpecification);
        daySpec->put_Kind(zelvane::KindDaysOfMonth);
        daySpec->put_DayOfMonth(1 + i, VARIANT_TRUE);
        daySpec->put_Month(1 + i % 12, VARIANT_TRUE);
        specs->Add(daySpec.get());
    }
    return com::Ptr<ICriterion>(criterion.get());
}

// The editor and the criterion are created once, outside the loop, so their creation is not timed
// and each iteration opens the same ten entries.
void open_date_time(benchmark::State& state)
{
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    com::Ptr<ICriterion> criterion = dayListWithSpecifications(kDaySpecifications);
    for (auto _ : state) {
        ICriterion* raw = criterion.get();
        // EditCriterion takes the address of raw and may change it. The extra reference is the one
        // released below; without it that release would use up the reference criterion holds.
        raw->AddRef();
        LONG result = 0;
        const double seconds =
            bench_dialogs::timeUntilShownAndIdle([&] { editor->EditCriterion(&raw, &result); });
        if (raw)
            raw->Release();
        // Only the time until the dialog was idle is reported, not the closing or the release.
        state.SetIterationTime(seconds);
    }
}
// With manual time, the one-second minimum is measured on the reported seconds: openings of 20 ms
// would need about 50 iterations.
BENCHMARK(open_date_time)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void open_date_time_baseline(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(bench_dialogs::timeDialogOf(bench_dialogs::dateTimeMix()));
}
BENCHMARK(open_date_time_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first EditCriterion in a fresh process (the editor object made before the clock starts)
// against the first plain dialog of the same widgets in a fresh process.
const bench_dialogs::ChildRound firstOpen("first_open_date_time", [] {
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    com::Ptr<ICriterion> criterion = dayListWithSpecifications(kDaySpecifications);
    ICriterion* raw = criterion.get();
    raw->AddRef();
    LONG result = 0;
    const double seconds =
        bench_dialogs::timeUntilShownAndIdle([&] { editor->EditCriterion(&raw, &result); });
    if (raw)
        raw->Release();
    // The word and the number must match the sscanf pattern in inFreshProcess. Nine decimals keep
    // the nanoseconds.
    std::printf("seconds %.9f\n", seconds);
    return 0;
});
const bench_dialogs::ChildRound firstOpenPlain("first_open_date_time_baseline", [] {
    std::printf("seconds %.9f\n", bench_dialogs::timeDialogOf(bench_dialogs::dateTimeMix()));
    return 0;
});

// Each iteration costs one child process. A failed round comes back as an empty string, from which
// sscanf converts nothing, so the benchmark is skipped with an error rather than recorded as zero.
void inFreshProcess(benchmark::State& state, const char* round)
{
    for (auto _ : state) {
        double seconds = 0;
        if (std::sscanf(bench_dialogs::runChild(round).c_str(), "seconds %lf", &seconds) != 1) {
            state.SkipWithError("the round printed nothing");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
// The string is the name of the ChildRound to run. One iteration repeated five times starts five
// processes, so each sample is a true first opening; with no fixed count the library would choose
// how many to start.
BENCHMARK_CAPTURE(inFreshProcess, first_open_date_time, "first_open_date_time")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(inFreshProcess, first_open_date_time_baseline, "first_open_date_time_baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// These names have to equal the registered ones exactly, as results are looked up by them.
// BENCHMARK_CAPTURE joins function and case name with a slash, hence the inFreshProcess/ prefix
// below.
const bench_dialogs::Ratio ratio("open_date_time", "open_date_time", "open_date_time_baseline");
const bench_dialogs::Ratio firstRatio("first_open_date_time", "inFreshProcess/first_open_date_time",
                                      "inFreshProcess/first_open_date_time_baseline");
const bench_dialogs::Figure firstFigure("first_open_date_time",
                                        "inFreshProcess/first_open_date_time");
const bench_dialogs::Figure figure("open_date_time", "open_date_time");

} // namespace
