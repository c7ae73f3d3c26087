// SPDX-License-Identifier: MIT
// Opening the criterion editor's dialogs against a plain QDialog with the same number of
// widgets, built in code and shown in the same run. Figures of one dialog live in their own
// bench_dialogs_*.cpp file; this one holds main() and the shared parts.
#include "bench_dialogs.h"
#include "report.h"

#include <com/com.h>

#include <testsupport/failure.h>
#include <testsupport/modaldriver.h>
#include <testsupport/scratchregistry.h>
#include <testsupport/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace bench_dialogs {

namespace {

struct RatioSpec
{
    std::string name, ours, baseline;
};
struct FigureSpec
{
    std::string name, benchmark;
};
// The list is a local static so that it exists at the first call. Ratio objects in other source
// files register during static initialisation, whose order across files is unspecified, and a
// plain global might not be constructed yet.
std::vector<RatioSpec>& ratios()
{
    static std::vector<RatioSpec> list;
    return list;
}
std::vector<FigureSpec>& figures()
{
    static std::vector<FigureSpec> list;
    return list;
}

// Keyed by the name given after --child. Registering a second round under the same name replaces
// the first.
std::map<std::string, std::function<int()>>& childRounds()
{
    static std::map<std::string, std::function<int()>> rounds;
    return rounds;
}

} // namespace

ChildRound::ChildRound(std::string name, std::function<int()> run)
{
    childRounds()[std::move(name)] = std::move(run);
}

// Starts this same executable again and captures its standard output as the result. Standard error
// is forwarded, so a child's messages still reach the console and never mix with the text the
// caller parses.
std::string runChild(const std::string& name)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--child"), QString::fromStdString(name)});
    // A child that does not start, runs longer than 120 seconds, crashes or exits non-zero counts
    // as failed. Its partial output is dropped, so callers see either a complete round or an empty
    // string.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_dialogs: the round %s failed\n", name.c_str());
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

Ratio::Ratio(std::string name, std::string ours, std::string baseline)
{
    ratios().push_back({std::move(name), std::move(ours), std::move(baseline)});
}

Figure::Figure(std::string name, std::string benchmark)
{
    figures().push_back({std::move(name), std::move(benchmark)});
}

double timeUntilShownAndIdle(const std::function<void()>& open,
                             const std::function<bool(QWidget*)>& ready)
{
    QElapsedTimer clock;
    // Stays -1 until the window has been shown and its events handled.
    qint64 shownAt = -1;
    testsupport::ModalDriver driver(kWindowTimeout, std::chrono::milliseconds(0));
    // Registered before open() is called, because open() blocks in the window's own event loop and
    // the handler has to run inside it.
    driver.whenModal([&](QWidget* window) {
        if (ready &&
            !testsupport::waitFor([&] { return ready(window); }, int(kWindowTimeout.count()))) {
            testsupport::reportFailure("the window '" + window->windowTitle().toStdString() +
                                       "' was not ready in time");
            return;
        }
        // What showing posted (layout, expose, paint) belongs to the cost of opening.
        QCoreApplication::processEvents();
        // Read before close(), so the cost of closing is left out of the figure.
        shownAt = clock.nsecsElapsed();
        window->close();
    });
    clock.start();
    open();
    // If the handler never took its reading, the whole duration of open() is returned instead.
    return shownAt < 0 ? clock.nsecsElapsed() / 1e9 : shownAt / 1e9;
}

double timeDialogOf(const WidgetMix& mix)
{
    // Declared outside the lambda so that the dialog is destroyed after the time is taken.
    // Building it happens inside and is counted.
    std::unique_ptr<QDialog> dialog;
    return timeUntilShownAndIdle([&] {
        dialog.reset(buildDialogOf(mix));
        dialog->exec();
    });
}

} // namespace bench_dialogs

int main(int argc, char** argv)
{
    // Has to precede QApplication, which picks its platform plugin on construction. A platform
    // already set in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        // A fresh process for one first-time figure; the registry is the parent's.
        auto it = bench_dialogs::childRounds().find(argv[2]);
        // An unknown round exits with 2, which runChild() in the parent treats as a failure.
        const int status = it == bench_dialogs::childRounds().end() ? 2 : it->second();
        CoUninitialize();
        return status;
    }
    // Every server of the build, in a registry of this run's own.
    testsupport::ScratchRegistry registry;
    std::string error;
    if (!registry.addAll(testsupport::ScratchRegistry::builtServers(), &error)) {
        std::fprintf(stderr, "bench_dialogs: %s\n", error.c_str());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto& r : bench_dialogs::ratios())
        bench::printRatio(r.name, reporter.mean(r.ours), reporter.mean(r.baseline));
    for (const auto& f : bench_dialogs::figures()) {
        // A benchmark without a positive mean prints no figure. Otherwise seconds become
        // milliseconds: 0.0125 prints as 12.5 ms.
        const double seconds = reporter.mean(f.benchmark);
        if (seconds > 0)
            bench::printFigure(f.name, seconds * 1e3, "ms");
    }
    CoUninitialize();
    return 0;
}
