// The Select Days dialog: opening it on a day specification (through the Add button of the
// Date and Time Selection dialog) against a plain dialog with as many widgets, and the cost of
// one nested dialog opened through "Select..." at depth 1 and at depth 20 (the template
// arguments below).
#include "bench_dialogs.h"

#include <com/com.h>
#include <zelvane_ui/zelvane_ui.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// Named controls of the Select Days dialog, and the entries of its longest list.
constexpr int kSelectDaysWidgets = 42;
constexpr int kLongestList = 31;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Calls `f` with the next modal window that is shown over `current`, from inside that
// window's own loop.
void whenShownOver(QWidget* current, std::function<void(QWidget*)> f)
{
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, current, f = std::move(f)] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window == current || !window->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        f(window);
    });
    poll->start();
}

// Shown and idle: what showing posted (layout, expose, paint) is handled.
void settle()
{
    QCoreApplication::processEvents();
}

template <class T>
T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return w;
}

// Opens the criterion editor on an empty specific-days criterion and runs `inSelectDays`
// in the Select Days dialog its Add button opens, `addClicked` being when Add was pressed.
void withSelectDays(const std::function<void(QWidget*, Clock::time_point addClicked)>& inSelectDays)
{
    com::Ptr<_CriterionEditor> editor;
    com::Ptr<IDayListCriterion> criterion;
    if (FAILED(com::createInstance(CLSID_CriterionEditor, editor))
        || FAILED(com::createInstance(CLSID_DayListCriterion, criterion))) {
        std::fprintf(stderr, "cannot create a server object (is the registry set up?)\n");
        std::exit(1);
    }
    Clock::time_point addClicked;
    whenShownOver(nullptr, [&](QWidget* dateType) {
        settle();
        whenShownOver(dateType,
                      [&](QWidget* selectDays) { inSelectDays(selectDays, addClicked); });
        addClicked = Clock::now();
        child<QAbstractButton>(dateType, "daySpecAdd")->click();
        dateType->close();
    });
    ICriterion* raw = criterion.get();
    raw->AddRef();
    LONG result = 0;
    editor->EditCriterion(&raw, &result);
    if (raw)
        raw->Release();
}

void open_select_days(benchmark::State& state)
{
    for (auto _ : state) {
        double cost = 0;
        withSelectDays([&](QWidget* selectDays, Clock::time_point clicked) {
            settle();
            cost = seconds(Clock::now() - clicked);
            selectDays->close();
        });
        state.SetIterationTime(cost);
    }
}
BENCHMARK(open_select_days)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void open_select_days_baseline(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(bench_dialogs::timePlainDialog(kSelectDaysWidgets, kLongestList));
}
BENCHMARK(open_select_days_baseline)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Nests Select Days dialogs `depth` deep, each counting its n-th weekday from a base edited in
// the next, and answers what opening and closing the deepest one took.
double nestedCost(int depth)
{
    double cost = 0;
    Clock::time_point closing;
    std::function<void(QWidget*, int)> atLevel = [&](QWidget* window, int level) {
        settle();
        if (level < depth) {
            // The n-th weekday row, counted from a specified day, enables "Select...".
            child<QAbstractButton>(window, "specificationType_2")->click();
            child<QComboBox>(window, "offsetFrom")->setCurrentIndex(1);
            const auto opened = Clock::now();
            whenShownOver(window, [&, level, opened](QWidget* nested) {
                settle();
                if (level + 1 == depth)
                    cost += seconds(Clock::now() - opened);
                atLevel(nested, level + 1);
            });
            child<QAbstractButton>(window, "selectOffsetBase")->click();
            if (level + 1 == depth)
                cost += seconds(Clock::now() - closing);
        } else {
            closing = Clock::now();
        }
        child<QAbstractButton>(window, "Cancel")->click();
    };
    withSelectDays([&](QWidget* selectDays, Clock::time_point) { atLevel(selectDays, 0); });
    return cost;
}

template <int Depth>
void nested_level(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(nestedCost(Depth));
}
BENCHMARK_TEMPLATE(nested_level, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_TEMPLATE(nested_level, 20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

const bench_dialogs::Ratio openRatio("open_select_days", "open_select_days",
                                     "open_select_days_baseline");
const bench_dialogs::Ratio nestedRatio("nested_growth", "nested_level<20>", "nested_level<1>");
const bench_dialogs::Figure openFigure("open_select_days", "open_select_days");
const bench_dialogs::Figure firstFigure("nested_level_1", "nested_level<1>");
const bench_dialogs::Figure deepestFigure("nested_level_20", "nested_level<20>");

} // namespace
