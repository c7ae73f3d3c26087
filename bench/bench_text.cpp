// SPDX-License-Identifier: MIT
// Line counting for row heights: ui::TextMeasure against QFontMetrics::boundingRect with word
// wrap (Qt's word-wrapped measurement), on three corpora (repeating vocabulary, never-repeating
// words, realistic messages). Every round runs in a fresh child process, so that each starts
// from cold caches and nothing measured earlier warms what is measured later; Qt's font is
// loaded in both before the clock starts. The agreement is checked against Qt's own layout of
// a multi-line text box (QTextLayout per paragraph, wrapping at word boundaries or anywhere).
//
// Prints `ratio line_count[_unique|_realistic]`, `figure agreement_percent` (all corpora) and
// per corpus `figure agreement_percent_<corpus>` and `figure declined_percent_<corpus>` (the
// share of paragraphs the fast path leaves to QTextLayout).
#include "corpus.h"
#include "report.h"

#include <ui/textmeasure.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QProcess>
#include <QTextLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kMessages = 10000;
constexpr std::uint64_t kSeed = 20010608;
constexpr int kRounds = 5;
// The message column of the error list at 96 dpi, less the cell's margins.
constexpr int kWrapWidth = 496;

QFont benchFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    return font;
}

int baselineLines(const QFontMetrics& fm, int spacing, const QString& text)
{
    const QRect r = fm.boundingRect(QRect(0, 0, kWrapWidth, 1 << 24), Qt::TextWordWrap, text);
    return qMax(1, qRound(double(r.height()) / spacing));
}

// Qt's own layout, as a QPlainTextEdit lays out each of its paragraphs.
int qtLayoutLines(const QFont& font, qreal tabStop, const QString& text)
{
    int lines = 0;
    qsizetype i = 0;
    for (;;) {
        qsizetype end = i;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end == i) {
            ++lines;
        } else {
            QTextLayout layout(text.mid(i, end - i), font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTabStopDistance(tabStop);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(kWrapWidth);
                ++lines;
            }
            layout.endLayout();
        }
        if (end >= text.size())
            break;
        i = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? end + 2
                                                                                  : end + 1;
    }
    return lines;
}

// The child: one cold round of `what` ("ours", "baseline" or "agreement") on one corpus.
int runRound(int argc, char** argv, bench::Corpus corpus, const std::string& what)
{
    QApplication app(argc, argv);
    const std::vector<QString> messages = bench::makeMessages(corpus, kMessages, kSeed);
    const QFont font = benchFont();
    // Qt's font loading, which both sides share, before the clock starts.
    const QFontMetrics fm(font);
    const int spacing =
        fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("X")).height();

    using Clock = std::chrono::steady_clock;
    long total = 0;
    if (what == "agreement") {
        ui::TextMeasure measure(font);
        int same = 0;
        for (const QString& m : messages)
            same += measure.lineCount(m, kWrapWidth) ==
                    qtLayoutLines(font, measure.tabStopDistance(), m);
        std::printf("same %d of %d fast %lld declined %lld\n", same, int(messages.size()),
                    static_cast<long long>(measure.counts().fast),
                    static_cast<long long>(measure.counts().declined));
        return 0;
    }
    const auto start = Clock::now();
    if (what == "ours") {
        ui::TextMeasure measure(font);
        for (const QString& m : messages)
            total += measure.lineCount(m, kWrapWidth);
    } else {
        for (const QString& m : messages)
            total += baselineLines(fm, spacing, m);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("seconds %.9f lines %ld\n", seconds, total);
    return 0;
}

// Runs one round in a fresh copy of this program and answers its output.
QByteArray child(bench::Corpus corpus, const char* what)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--round"), QString::fromLatin1(bench::corpusName(corpus)),
             QString::fromLatin1(what)});
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_text: a round failed\n");
        return {};
    }
    return p.readAllStandardOutput();
}

void timedRound(benchmark::State& state, bench::Corpus corpus, const char* what)
{
    for (auto _ : state) {
        const QByteArray out = child(corpus, what);
        double seconds = 0;
        long lines = 0;
        if (std::sscanf(out.constData(), "seconds %lf lines %ld", &seconds, &lines) != 2) {
            state.SkipWithError("the round printed nothing");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::Corpus corpus;
    if (argc == 4 && std::strcmp(argv[1], "--round") == 0 &&
        bench::corpusFromName(argv[2], &corpus))
        return runRound(argc, argv, corpus, argv[3]);

    QCoreApplication app(argc, argv);
    for (bench::Corpus c : bench::allCorpora) {
        const std::string name = bench::corpusName(c);
        benchmark::RegisterBenchmark(("line_count/ours/" + name).c_str(),
                                     [c](benchmark::State& s) { timedRound(s, c, "ours"); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRounds);
        benchmark::RegisterBenchmark(("line_count/baseline/" + name).c_str(),
                                     [c](benchmark::State& s) { timedRound(s, c, "baseline"); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(kRounds);
    }
    benchmark::Initialize(&argc, argv);
    bench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    long sameAll = 0, totalAll = 0;
    std::map<std::string, std::string> lines;
    for (bench::Corpus c : bench::allCorpora) {
        const std::string name = bench::corpusName(c);
        const std::string suffix = bench::corpusSuffix(c);
        bench::printRatio("line_count" + suffix, reporter.best("line_count/ours/" + name),
                          reporter.best("line_count/baseline/" + name));
        const QByteArray out = child(c, "agreement");
        int same = 0, total = 0;
        long long fast = 0, declined = 0;
        if (std::sscanf(out.constData(), "same %d of %d fast %lld declined %lld", &same, &total,
                        &fast, &declined) == 4 &&
            total > 0) {
            sameAll += same;
            totalAll += total;
            bench::printFigure("agreement_percent_" + name, 100.0 * same / total, "percent", 2);
            bench::printFigure("declined_percent_" + name,
                               fast + declined > 0 ? 100.0 * declined / double(fast + declined) : 0,
                               "percent", 2);
        }
    }
    if (totalAll > 0)
        bench::printFigure("agreement_percent", 100.0 * sameAll / totalAll, "percent", 2);
    return 0;
}
