// Line counting for row heights: ui::TextMeasure against QFontMetrics::boundingRect with word
// wrap, on 100,000 generated messages of typical length.
#include <ui/textmeasure.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int messageCount = 100000;
// The message column of the error list at 96 dpi, less the cell's margins.
constexpr int wrapWidth = 496;

// Deterministic generator (64-bit LCG), so every run measures the same texts.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(m_state >> 33);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t m_state;
};

const QStringList& vocabulary()
{
    static const QStringList words = QString::fromLatin1(
        "you must specify a positive number for the day interval time selection criterion "
        "is not valid because it has no days selected and will never trigger please check "
        "settings of this item which are active beginning on date until end range holidays "
        "do trigger only on these days week month January February March April May June July "
        "August September October November December Monday Tuesday Wednesday Thursday Friday "
        "Saturday Sunday first second third fourth last before after Easter specification "
        "could be found in list error warning information message details code additional "
        "applies to object property value cannot empty when selected option requires at least "
        "one entry between start and must come earlier than minutes hours every weekday "
        "weekend holiday treatment file help context was opened database connection failed "
        "server returned an unexpected result while reading record field contains characters "
        "that are allowed here limit of exceeded maximum minimum length should changed saved "
        "user account permission denied access configuration missing default used instead")
                                           .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

QString makeMessage(Random& rnd)
{
    const QStringList& words = vocabulary();
    const int target = 20 + rnd.below(281);
    QString text;
    bool sentenceStart = true;
    while (text.size() < target) {
        QString word;
        switch (rnd.below(20)) {
        case 0:
            word = QString::number(rnd.below(100000));
            break;
        case 1:
            word = QLatin1Char('"') + words[rnd.below(words.size())] + QLatin1Char('"');
            break;
        default:
            word = words[rnd.below(words.size())];
        }
        if (sentenceStart)
            word[0] = word[0].toUpper();
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += word;
        sentenceStart = false;
        const int punct = rnd.below(14);
        if (punct == 0) {
            text += QLatin1Char(',');
        } else if (punct == 1 && text.size() < target - 10) {
            text += QLatin1Char('.');
            sentenceStart = true;
        }
    }
    text += QLatin1Char('.');
    // A few messages carry a line break of their own.
    if (rnd.below(25) == 0) {
        const int at = static_cast<int>(text.indexOf(QLatin1Char(' '), text.size() / 2));
        if (at > 0)
            text[at] = QLatin1Char('\n');
    }
    return text;
}

struct Corpus
{
    QFont font;
    std::vector<QString> messages;
};

Corpus& corpus()
{
    static Corpus c = [] {
        Corpus k;
        k.font = QFont(QStringLiteral("DejaVu Sans"));
        k.font.setPointSizeF(8.25);
        Random rnd(20010608);
        k.messages.reserve(messageCount);
        for (int i = 0; i < messageCount; ++i)
            k.messages.push_back(makeMessage(rnd));
        return k;
    }();
    return c;
}

int oneLineHeight(const QFontMetrics& fm)
{
    return fm.boundingRect(QRect(0, 0, 1000, 1000), Qt::TextWordWrap, QStringLiteral("X")).height();
}

// `spacing` is the height of one line of the baseline's layout.
int baselineLines(const QFontMetrics& fm, int spacing, const QString& text)
{
    const QRect r = fm.boundingRect(QRect(0, 0, wrapWidth, 1 << 24), Qt::TextWordWrap, text);
    return qMax(1, qRound(double(r.height()) / spacing));
}

void lineCountOurs(benchmark::State& state)
{
    const Corpus& c = corpus();
    for (auto _ : state) {
        ui::TextMeasure measure(c.font); // cold cache each time, as for one loading
        long total = 0;
        for (const QString& m : c.messages)
            total += measure.lineCount(m, wrapWidth);
        benchmark::DoNotOptimize(total);
    }
}

void lineCountBaseline(benchmark::State& state)
{
    const Corpus& c = corpus();
    const QFontMetrics fm(c.font);
    const int spacing = oneLineHeight(fm);
    for (auto _ : state) {
        long total = 0;
        for (const QString& m : c.messages)
            total += baselineLines(fm, spacing, m);
        benchmark::DoNotOptimize(total);
    }
}

class CapturingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> realTime;
    // Real time per iteration of the benchmark whose name starts with `prefix`.
    double timeOf(const std::string& prefix) const
    {
        for (const auto& [name, time] : realTime)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0;
    }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration)
                realTime[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const Corpus& c = corpus();
    const QFontMetrics fm(c.font);
    const int spacing = oneLineHeight(fm);
    ui::TextMeasure measure(c.font);
    int same = 0;
    for (const QString& m : c.messages)
        same += measure.lineCount(m, wrapWidth) == baselineLines(fm, spacing, m);

    benchmark::RegisterBenchmark("line_count/ours", lineCountOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("line_count/baseline", lineCountBaseline)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double ours = reporter.timeOf("line_count/ours");
    const double baseline = reporter.timeOf("line_count/baseline");
    if (baseline > 0)
        std::printf("ratio line_count %.4f\n", ours / baseline);
    std::printf("figure agreement_percent %.2f percent\n", 100.0 * same / c.messages.size());
    return 0;
}
