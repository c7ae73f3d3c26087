// Shared parts of bench_dialogs: a registry of the freshly built servers, the time a modal
// window takes until it is shown and idle, a plain QDialog of the same size as a baseline, and
// the ratios printed at the end. Each figure lives in its own bench_dialogs_*.cpp file and
// registers its benchmarks and ratios statically.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

class QDialog;

namespace bench_dialogs {

// Time from calling `open` (which opens one modal window and returns when it has closed) until
// that window is shown and its pending events are processed; the window is then closed with
// its close box. Seconds.
double timeUntilShownAndIdle(const std::function<void()>& open);

// Builds a plain QDialog in code with `widgets` controls of the kinds the dialogs use (group
// boxes, buttons, option buttons, check boxes, text boxes, labels, lists with `listItems`
// entries, a combo box, date-time editors), laid out at fixed positions.
QDialog* buildPlainDialog(int widgets, int listItems);

// Times one modal show of a plain dialog (the baseline of a window with that many controls).
double timePlainDialog(int widgets, int listItems);

// Prints `ratio NAME ours/baseline` after the run, from the mean real time of the two
// benchmarks (names as registered, without arguments).
struct Ratio
{
    Ratio(std::string name, std::string ours, std::string baseline);
};

// Prints `figure NAME value unit` after the run, from the mean real time of a benchmark in
// milliseconds.
struct Figure
{
    Figure(std::string name, std::string benchmark);
};

} // namespace bench_dialogs
