// SPDX-License-Identifier: MIT
// The Select Days dialog: opening it on a day specification (through the Add button of the
// Date and Time Selection dialog) against a plain dialog of the same widgets, and the cost of
// one nested dialog opened through "Select..." at depth 1 and at depth 20.
#include "bench_dialogs.h"

#include <com/com.h>
#include <zelvane_ui/zelvane_ui.h>

#include <testsupport/modaldriver.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Shown and idle: what showing posted (layout, expose, paint) is handled.
void settle()
{
    QCoreApplication::processEvents();
}

template <class T> T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return w;
}

// A driver that looks for the next window at every turn of the event loop, so that the time
// until a step runs is the time until its window is shown and active.
struct Driver : testsupport::ModalDriver
{
    Driver() : ModalDriver(bench_dialogs::kWindowTimeout, std::chrono::milliseconds(0)) {}
};

using InSelectDays =
    std::function<void(Driver&, QWidget* selectDays, Clock::time_point addClicked)>;

// Opens the criterion editor on an empty specific-days criterion and presses its Add button
// `tries` times; `inSelectDays` runs in each Select Days dialog that opens, `addClicked` being
// when Add was pressed, and must close it; `afterEach` runs when it has closed.
void withSelectDays(int tries, const InSelectDays& inSelectDays,
                    const std::function<void()>& afterEach = {})
{
    com::Ptr<_CriterionEditor> editor;
    com::Ptr<IDayListCriterion> criterion;
    if (FAILED(com::createInstance(CLSID_CriterionEditor, editor)) ||
        FAILED(com::createInstance(CLSID_DayListCriterion, criterion))) {
        std::fprintf(stderr, "cannot create a server object (is the registry set up?)\n");
        std::exit(1);
    }
    Clock::time_point addClicked;
    Driver driver;
    driver.whenModal([&](QWidget* dateType) {
        settle();
        for (int t = 0; t < tries; ++t) {
            driver.whenModal(
                [&](QWidget* selectDays) { inSelectDays(driver, selectDays, addClicked); });
            addClicked = Clock::now();
            child<QAbstractButton>(dateType, "daySpecAdd")->click();
            if (afterEach)
                afterEach();
        }
        dateType->close();
    });
    ICriterion* raw = criterion.get();
    raw->AddRef();
    LONG result = 0;
    editor->EditCriterion(&raw, &result);
    if (raw)
        raw->Release();
}

// Other work on the machine only ever adds time, so each figure is the best of many tries.
// The two figures of a ratio are taken in turns within the same run, so that the load of the
// machine weighs on both alike.
constexpr int kOpenTries = 100;
constexpr int kChains = 10;
constexpr int kTries = 5; // of each measured dialog, per chain

constexpr double kNone = std::numeric_limits<double>::infinity();

struct OpenFigures
{
    double selectDays = kNone;
    double plain = kNone;
};

// Select Days opened by Add, and right after each a plain dialog with the same number and kinds
// of widgets, shown over the same Date and Time Selection dialog.
const OpenFigures& openFigures()
{
    static const OpenFigures figures = [] {
        OpenFigures f;
        withSelectDays(
            kOpenTries,
            [&](Driver&, QWidget* selectDays, Clock::time_point clicked) {
                settle();
                f.selectDays = std::min(f.selectDays, seconds(Clock::now() - clicked));
                selectDays->close();
            },
            [&] {
                f.plain =
                    std::min(f.plain, bench_dialogs::timeDialogOf(bench_dialogs::selectDaysMix()));
            });
        return f;
    }();
    return figures;
}

void open_select_days(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(openFigures().selectDays);
}
BENCHMARK(open_select_days)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void open_select_days_baseline(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(openFigures().plain);
}
BENCHMARK(open_select_days_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kDeepest = 20;

struct NestedFigures
{
    double first = kNone;   // opening and closing the dialog of depth 1
    double deepest = kNone; // the same at depth kDeepest
};

// Nests Select Days dialogs kDeepest deep, each counting its n-th weekday from a base edited in
// the next, and keeps the best time of opening and closing a dialog at depth 1 and at the
// deepest depth.
void nestedChain(NestedFigures& f)
{
    bool measuring = false;
    double openCost = 0;
    Clock::time_point opened, closing;
    Driver* driver = nullptr;
    std::function<void(QWidget*, int)> atLevel;
    // Opens the next dialog through "Select..."; a measured one is only shown and closed.
    // Answers what that took.
    const auto openNext = [&](QWidget* window, int level, bool measure) {
        measuring = measure;
        driver->whenModal([&, level](QWidget* nested) {
            if (!measuring) {
                atLevel(nested, level + 1);
                return;
            }
            settle();
            openCost = seconds(Clock::now() - opened);
            closing = Clock::now();
            child<QAbstractButton>(nested, "Cancel")->click();
        });
        opened = Clock::now();
        child<QAbstractButton>(window, "selectOffsetBase")->click();
        return openCost + seconds(Clock::now() - closing);
    };
    atLevel = [&](QWidget* window, int level) {
        // The n-th weekday row, counted from a specified day, enables "Select...".
        child<QAbstractButton>(window, "specificationType_2")->click();
        child<QComboBox>(window, "offsetFrom")->setCurrentIndex(1);
        if (level == 0 || level + 1 == kDeepest) {
            double& best = level == 0 ? f.first : f.deepest;
            for (int t = 0; t < kTries; ++t)
                best = std::min(best, openNext(window, level, true));
        }
        if (level + 1 < kDeepest)
            openNext(window, level, false);
        child<QAbstractButton>(window, "Cancel")->click();
    };
    withSelectDays(1, [&](Driver& d, QWidget* selectDays, Clock::time_point) {
        driver = &d;
        atLevel(selectDays, 0);
    });
}

const NestedFigures& nestedFigures()
{
    static const NestedFigures figures = [] {
        NestedFigures f;
        for (int chain = 0; chain < kChains; ++chain)
            nestedChain(f);
        return f;
    }();
    return figures;
}

void nested_level_1(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(nestedFigures().first);
}
BENCHMARK(nested_level_1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void nested_level_20(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(nestedFigures().deepest);
}
BENCHMARK(nested_level_20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The first Select Days dialog in a fresh process, opened by Add over the Date and Time
// Selection dialog, against the first plain dialog of its widgets in a fresh process, shown
// over a plain dialog of the Date and Time Selection dialog's widgets.
const bench_dialogs::ChildRound firstOpen("first_open_select_days", [] {
    double seconds = kNone;
    withSelectDays(1, [&](Driver&, QWidget* selectDays, Clock::time_point clicked) {
        settle();
        seconds = std::chrono::duration<double>(Clock::now() - clicked).count();
        selectDays->close();
    });
    std::printf("seconds %.9f\n", seconds);
    return 0;
});
const bench_dialogs::ChildRound firstOpenPlain("first_open_select_days_baseline", [] {
    double seconds = kNone;
    std::unique_ptr<QDialog> outer(bench_dialogs::buildDialogOf(bench_dialogs::dateTimeMix()));
    Driver driver;
    driver.whenModal([&](QWidget* shown) {
        settle();
        seconds = bench_dialogs::timeDialogOf(bench_dialogs::selectDaysMix());
        shown->close();
    });
    outer->exec();
    std::printf("seconds %.9f\n", seconds);
    return 0;
});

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
BENCHMARK_CAPTURE(inFreshProcess, first_open_select_days, "first_open_select_days")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK_CAPTURE(inFreshProcess, first_open_select_days_baseline,
                  "first_open_select_days_baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

const bench_dialogs::Ratio firstRatio("first_open_select_days",
                                      "inFreshProcess/first_open_select_days",
                                      "inFreshProcess/first_open_select_days_baseline");
const bench_dialogs::Figure firstOpenFigure("first_open_select_days",
                                            "inFreshProcess/first_open_select_days");

const bench_dialogs::Ratio openRatio("open_select_days", "open_select_days",
                                     "open_select_days_baseline");
const bench_dialogs::Ratio nestedRatio("nested_growth", "nested_level_20", "nested_level_1");
const bench_dialogs::Figure openFigure("open_select_days", "open_select_days");
const bench_dialogs::Figure firstFigure("nested_level_1", "nested_level_1");
const bench_dialogs::Figure deepestFigure("nested_level_20", "nested_level_20");

} // namespace
