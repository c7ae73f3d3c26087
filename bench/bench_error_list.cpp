// Loading the error list: the window's grid filled from a collection with every row fitted to
// its wrapped message, against a QTableWidget filled with the same texts and pictures and sized
// with resizeRowsToContents().
//
// Prints `ratio load_10k` (ours / baseline at 10,000 errors), `ratio load_growth` (time per
// error at 100,000 / time per error at 10,000) and `figure bytes_per_error` (peak memory growth
// while loading, per error, less the message text's own UTF-16 bytes).
#include "errorlist.h"
#include "resources_p.h"

#include <faultkit/faultkit.h>

#include <com/bstr.h>
#include <com/object.h>

#include <ui/grid.h>
#include <ui/twips.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTableWidget>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// One error as the list reads it: message and severity; the rest answers empty or 0.
class BenchError final : public com::Object<BenchError, ErrorItem>
{
public:
    BenchError(QString message, LONG severity) : m_message(std::move(message)), m_severity(severity)
    {
    }

    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT get_AdditionalCode(LONG* v) override { return number(v, 0); }
    HRESULT put_AdditionalCode(LONG) override { return E_NOTIMPL; }
    HRESULT get_Message(BSTR* v) override
    {
        if (!v)
            return E_POINTER;
        *v = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(m_message.utf16()),
                               static_cast<UINT>(m_message.size()));
        return S_OK;
    }
    HRESULT put_Message(BSTR) override { return E_NOTIMPL; }
    HRESULT get_HelpContext(LONG* v) override { return number(v, 0); }
    HRESULT put_HelpContext(LONG) override { return E_NOTIMPL; }
    HRESULT get_HelpFile(BSTR* v) override { return empty(v); }
    HRESULT put_HelpFile(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Severity(LONG* v) override { return number(v, m_severity); }
    HRESULT put_Severity(LONG) override { return E_NOTIMPL; }
    HRESULT get_ErrorCode(LONG* v) override { return number(v, 0); }
    HRESULT put_ErrorCode(LONG) override { return E_NOTIMPL; }
    HRESULT get_Source(BSTR* v) override { return empty(v); }
    HRESULT put_Source(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Tag(BSTR* v) override { return empty(v); }
    HRESULT put_Tag(BSTR) override { return E_NOTIMPL; }
    HRESULT get_AppliesTo(BSTR* v) override { return empty(v); }
    HRESULT put_AppliesTo(BSTR) override { return E_NOTIMPL; }
    HRESULT Clone(ErrorItem**) override { return E_NOTIMPL; }
    HRESULT get_AdditionalInformation(BSTR* v) override { return empty(v); }
    HRESULT put_AdditionalInformation(BSTR) override { return E_NOTIMPL; }
    HRESULT get_SeverityText(BSTR* v) override { return empty(v); }
    HRESULT get_AppliesToDetail(BSTR* v) override { return empty(v); }
    HRESULT put_AppliesToDetail(BSTR) override { return E_NOTIMPL; }

    const QString& message() const { return m_message; }
    LONG severity() const { return m_severity; }

private:
    static HRESULT number(LONG* v, LONG value) { return v ? (*v = value, S_OK) : E_POINTER; }
    static HRESULT empty(BSTR* v) { return v ? (*v = nullptr, S_OK) : E_POINTER; }

    QString m_message;
    LONG m_severity;
};

class BenchErrors final : public com::Object<BenchErrors, ErrorItems>
{
public:
    HRESULT GetTypeInfoCount(UINT* n) override { return n ? (*n = 0, S_OK) : E_POINTER; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Clear() override
    {
        m_items.clear();
        return S_OK;
    }
    HRESULT get_Item(LONG index, ErrorItem** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (index < 1 || index > static_cast<LONG>(m_items.size()))
            return DISP_E_BADINDEX;
        return com::giveOut<ErrorItem>(m_items[static_cast<std::size_t>(index - 1)].get(), item);
    }
    HRESULT get_Count(LONG* count) override
    {
        return count ? (*count = static_cast<LONG>(m_items.size()), S_OK) : E_POINTER;
    }
    HRESULT Add(ErrorItem*) override { return E_NOTIMPL; }

    void append(com::Ptr<BenchError> e) { m_items.push_back(std::move(e)); }
    const BenchError& at(std::size_t i) const { return *m_items[i]; }
    std::size_t size() const { return m_items.size(); }

private:
    std::vector<com::Ptr<BenchError>> m_items;
};

// Deterministic generator, so that every run measures the same texts.
class Random
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 2862933555777941757ULL + 3037000493ULL;
        return static_cast<std::uint32_t>(m_state >> 32);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t m_state;
};

// A sentence or two of validation-message vocabulary, some with a line break.
QString makeMessage(Random& random)
{
    static const QStringList words =
        QStringLiteral(
            "the criterion day interval must be a positive number time list entry selected "
            "specification never triggers because February has no 30th day warning holidays are "
            "treated as normal days start date lies after end of active range every weekday "
            "Monday Tuesday Wednesday Thursday Friday Saturday Sunday month January April July "
            "October first second third last before after Easter offset value minutes hours "
            "could not be saved check settings and try again the base day refers to itself")
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString text;
    const int sentences = 1 + random.below(2);
    for (int s = 0; s < sentences; ++s) {
        if (s > 0)
            text += random.below(4) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
        const int length = 6 + random.below(18);
        for (int w = 0; w < length; ++w) {
            QString word = random.below(12) == 0 ? QString::number(random.below(10000))
                                                 : words[random.below(int(words.size()))];
            if (w == 0)
                word[0] = word[0].toUpper();
            else
                text += QLatin1Char(' ');
            text += word;
        }
        text += QLatin1Char('.');
    }
    return text;
}

com::Ptr<BenchErrors> makeErrors(int count)
{
    static const LONG severities[] = {0, 1, 2, 4, 8, 16};
    Random random(20240611);
    auto errors = BenchErrors::create();
    for (int i = 0; i < count; ++i)
        errors->append(BenchError::create(makeMessage(random), severities[random.below(6)]));
    return errors;
}

std::map<std::string, double>& bestSeconds()
{
    static std::map<std::string, double> best;
    return best;
}

void record(const std::string& name, double seconds)
{
    auto [it, inserted] = bestSeconds().emplace(name, seconds);
    if (!inserted)
        it->second = std::min(it->second, seconds);
}

using Clock = std::chrono::steady_clock;

// Seconds to load `errors` into a new error list window (fitting every row).
double loadOurs(BenchErrors* errors)
{
    const auto start = Clock::now();
    auto* window = new faultlens::ErrorList;
    window->setErrors(errors);
    window->ensureLoaded();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(window->grid()->rowHeight(window->grid()->rows() - 1));
    delete window;
    return seconds;
}

// Seconds to fill a QTableWidget like the error list's grid (same size, font, column widths,
// pictures and texts) and size its rows with resizeRowsToContents().
double loadBaseline(BenchErrors* errors)
{
    faultlens::ErrorList reference;
    reference.setErrors(makeErrors(0).get());
    ui::Grid* grid = reference.grid();
    const QFont font = grid->font();
    const QSize size = grid->size();
    const int pictureWidth = ui::twipsToPixels(grid->colWidth(0));
    const int messageWidth = ui::twipsToPixels(grid->colWidth(1));
    const int count = static_cast<int>(errors->size());

    const auto start = Clock::now();
    auto* table = new QTableWidget(count, 2);
    table->resize(size);
    table->setFont(font);
    table->setWordWrap(true);
    table->setColumnWidth(0, pictureWidth);
    table->setColumnWidth(1, messageWidth);
    for (int i = 0; i < count; ++i) {
        const BenchError& e = errors->at(static_cast<std::size_t>(i));
        auto* picture = new QTableWidgetItem;
        picture->setData(Qt::DecorationRole,
                         faultlens::loadBitmap(faultlens::severityBitmapName(e.severity())));
        table->setItem(i, 0, picture);
        table->setItem(i, 1, new QTableWidgetItem(e.message()));
    }
    table->resizeRowsToContents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(table->rowHeight(count - 1));
    delete table;
    return seconds;
}

// One round loads 10,000 errors into both and 100,000 into ours, back to back, so that the
// three see the same machine; the figures take each one's best round.
void BM_LoadRound(benchmark::State& state)
{
    const com::Ptr<BenchErrors> small = makeErrors(10000);
    const com::Ptr<BenchErrors> large = makeErrors(100000);
    for (auto _ : state) {
        const double ours10k = loadOurs(small.get());
        const double baseline10k = loadBaseline(small.get());
        const double ours100k = loadOurs(large.get());
        record("ours_10000", ours10k);
        record("baseline_10000", baseline10k);
        record("ours_100000", ours100k);
        state.SetIterationTime(ours10k);
        state.counters["baseline_10k_ms"] = baseline10k * 1000.0;
        state.counters["ours_100k_ms"] = ours100k * 1000.0;
    }
}

BENCHMARK(BM_LoadRound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Peak resident memory (kB) since the last reset.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long currentResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Memory the loading of `count` errors adds at its peak, per error, beyond the messages'
// UTF-16 text; measured before anything else has grown the heap.
double bytesPerError(int count)
{
    const com::Ptr<BenchErrors> errors = makeErrors(count);
    double textBytes = 0;
    for (std::size_t i = 0; i < errors->size(); ++i)
        textBytes += 2.0 * double(errors->at(i).message().size());
    // Warm up what every window needs once (fonts, pictures, styles).
    {
        faultlens::ErrorList warm;
        warm.setErrors(makeErrors(10).get());
        warm.ensureLoaded();
    }
    malloc_trim(0);
    if (!resetPeakResident())
        return -1;
    const long before = currentResidentKb();
    auto* window = new faultlens::ErrorList;
    window->setErrors(errors.get());
    window->ensureLoaded();
    const long peak = peakResidentKb();
    delete window;
    if (before < 0 || peak < 0)
        return -1;
    return (double(peak - before) * 1024.0 - textBytes) / count;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double memory = bytesPerError(100000);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto& best = bestSeconds();
    auto value = [&](const char* name) {
        auto it = best.find(name);
        return it == best.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
    };
    const double ours10k = value("ours_10000");
    const double ours100k = value("ours_100000");
    const double baseline10k = value("baseline_10000");
    std::printf("ratio load_10k %.4f\n", ours10k / baseline10k);
    std::printf("ratio load_growth %.4f\n", (ours100k / 100000.0) / (ours10k / 10000.0));
    std::printf("figure bytes_per_error %.0f bytes\n", memory);
    std::printf("figure load_10k_ms %.1f ms\n", ours10k * 1000.0);
    std::printf("figure load_100k_ms %.1f ms\n", ours100k * 1000.0);
    std::printf("figure baseline_10k_ms %.1f ms\n", baseline10k * 1000.0);
    return 0;
}
