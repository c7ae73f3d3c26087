// EditCriterion on a specific-days criterion with ten day specifications, until the Date and
// Time Selection dialog is shown and idle, against a plain dialog of as many widgets.
#include "bench_dialogs.h"

#include <com/com.h>
#include <zelvane_ui/zelvane_ui.h>

#include <cstdlib>

namespace {

// Controls of the Date and Time Selection dialog, and the entries its day list shows here.
constexpr int kDateTimeWidgets = 36;
constexpr int kDaySpecifications = 10;

template <class T> com::Ptr<T> make(REFCLSID clsid)
{
    com::Ptr<T> object;
    if (FAILED(com::createInstance(clsid, object)) || !object) {
        std::fprintf(stderr, "cannot create a server object (is the registry set up?)\n");
        std::exit(1);
    }
    return object;
}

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

void open_date_time(benchmark::State& state)
{
    auto editor = make<_CriterionEditor>(CLSID_CriterionEditor);
    com::Ptr<ICriterion> criterion = dayListWithSpecifications(kDaySpecifications);
    for (auto _ : state) {
        ICriterion* raw = criterion.get();
        raw->AddRef();
        LONG result = 0;
        const double seconds =
            bench_dialogs::timeUntilShownAndIdle([&] { editor->EditCriterion(&raw, &result); });
        if (raw)
            raw->Release();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(open_date_time)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void open_date_time_baseline(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(
            bench_dialogs::timePlainDialog(kDateTimeWidgets, kDaySpecifications));
}
BENCHMARK(open_date_time_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bench_dialogs::Ratio ratio("open_date_time", "open_date_time", "open_date_time_baseline");
const bench_dialogs::Figure figure("open_date_time", "open_date_time");

} // namespace
