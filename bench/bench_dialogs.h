// SPDX-License-Identifier: MIT
// Shared parts of bench_dialogs: a registry of the freshly built servers, the time a modal
// window takes until it is shown and idle, a plain QDialog of the same widgets as a baseline,
// rounds in fresh processes for first-time figures, and the ratios printed at the end. Each figure
// lives in its own bench_dialogs_*.cpp file and registers its benchmarks and ratios statically.
#pragma once

#include "plaindialog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace bench_dialogs {

// How long a benchmark waits for a window it opened (a failure then ends the program).
inline constexpr std::chrono::milliseconds kWindowTimeout{30000};

// Time from calling `open` (which opens one modal window and returns when it has closed) until
// that window is shown, active, `ready` (when given) and its pending events are processed; the
// window is then closed with its close box. Seconds.
double timeUntilShownAndIdle(const std::function<void()>& open,
                             const std::function<bool(QWidget*)>& ready = {});

// Times one modal show of such a dialog.
double timeDialogOf(const WidgetMix& mix);

// A round run in a fresh copy of the program (started with `--child NAME`) instead of the
// benchmarks; it prints what it measured on standard output.
struct ChildRound
{
    ChildRound(std::string name, std::function<int()> run);
};
// Runs the round NAME in a fresh process and answers what it printed (empty on failure).
std::string runChild(const std::string& name);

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
