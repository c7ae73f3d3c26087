// SPDX-License-Identifier: MIT
// Starting zelvane-edit until its dialog is shown and idle, against a minimal Qt program that
// shows a plain dialog of the same widgets: as zelvane-edit opens by default, with its preview,
// against the plain dialog with a preview of stock widgets (`startup`), and with --no-preview
// against the plain dialog alone (`startup_no_preview`). Each round is a fresh process, timed from
// its start until it reports that its window is shown and idle (zelvane-edit's measuring aid,
// ZELVANE_EDIT_EXIT_WHEN_SHOWN), with the registry of this run.
#include "bench_dialogs.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Seconds from starting `program` until it prints "shown"; negative on failure.
double untilShown(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELVANE_EDIT_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    double seconds = -1;
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        if (p.canReadLine() || p.waitForReadyRead(20000)) {
            if (p.readLine().startsWith("shown")) {
                seconds = clock.nsecsElapsed() / 1e9;
                break;
            }
        } else if (clock.elapsed() > 20000) {
            break;
        }
    }
    if (!p.waitForFinished(20000))
        p.kill();
    return seconds;
}

void startup(benchmark::State& state, const char* program, bool preview)
{
    const QString path = QStringLiteral(ZELVANE_BENCH_BIN_DIR "/") + QString::fromLatin1(program);
    QStringList args;
    if (std::string(program) == "zelvane-edit" && !preview)
        args << QStringLiteral("--no-preview");
    else if (std::string(program) != "zelvane-edit" && preview)
        args << QStringLiteral("--preview");
    for (auto _ : state) {
        const double seconds = untilShown(path, args);
        if (seconds < 0) {
            state.SkipWithError("the program did not show its window");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK_CAPTURE(startup, zelvane_edit, "zelvane-edit", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK_CAPTURE(startup, zelvane_edit_preview, "zelvane-edit", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK_CAPTURE(startup, baseline, "plain-dialog-startup", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);
BENCHMARK_CAPTURE(startup, baseline_preview, "plain-dialog-startup", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7);

const bench_dialogs::Ratio ratio("startup", "startup/zelvane_edit_preview",
                                 "startup/baseline_preview");
const bench_dialogs::Ratio noPreviewRatio("startup_no_preview", "startup/zelvane_edit",
                                          "startup/baseline");
const bench_dialogs::Figure figure("startup_ms", "startup/zelvane_edit");
const bench_dialogs::Figure previewFigure("startup_preview_ms", "startup/zelvane_edit_preview");

} // namespace
